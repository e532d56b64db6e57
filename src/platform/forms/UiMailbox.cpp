/*
 * Lets any thread hand steps to the user-interface thread through a QObject made on the thread
 * that builds the mailbox. post queues a step as a queued call on that object, and runOnUi runs
 * the step at once when already on its thread, or else queues it and blocks on the shared
 * condition variable until it has run or the mailbox has closed. The mutex, condition variable and
 * target sit in a block every Handle shares, so handles can outlive the mailbox.
 */
#include "platform/forms/UiMailbox.h"

#include <QObject>
#include <QThread>

namespace kova {

struct UiMailbox::Handle::Shared {
    std::mutex mu;
    std::condition_variable cv;
    QObject* target = nullptr; // null once the mailbox has gone
};

UiMailbox::UiMailbox() : handle_(std::make_shared<Handle::Shared>())
{
    handle_.shared_->target = new QObject;
}

UiMailbox::~UiMailbox()
{
    close();
}

void UiMailbox::close()
{
    QObject* target = nullptr;
    {
        std::lock_guard lock(handle_.shared_->mu);
        // Swapped out under the lock, so post and runOnUi see null before the object is deleted
        // outside it.
        std::swap(target, handle_.shared_->target);
    }
    handle_.shared_->cv.notify_all();
    // Steps still queued for it go with it.
    delete target;
}

void UiMailbox::Handle::post(std::function<void()> step) const
{
    if (!shared_)
        return;
    std::lock_guard lock(shared_->mu);
    if (shared_->target == nullptr)
        return;
    // Queued under the lock, so the target can't go while it is being used.
    QMetaObject::invokeMethod(shared_->target, std::move(step), Qt::QueuedConnection);
}

bool UiMailbox::Handle::runOnUi(const std::function<void()>& step) const
{
    if (!shared_)
        return false;
    bool here = false;
    {
        std::lock_guard lock(shared_->mu);
        if (shared_->target == nullptr)
            return false;
        here = QThread::currentThread() == shared_->target->thread();
    }
    if (here) {
        step();
        return true;
    }
    auto done = std::make_shared<bool>(false);
    auto shared = shared_;
    post([shared, done, &step] {
        step();
        {
            std::lock_guard lock(shared->mu);
            *done = true;
        }
        shared->cv.notify_all();
    });
    std::unique_lock lock(shared_->mu);
    // Woken either by the step's notify or by close; after close, done stays false and the caller
    // learns the step did not run.
    shared_->cv.wait(lock, [&] { return *done || shared_->target == nullptr; });
    return *done;
}

} // namespace kova
