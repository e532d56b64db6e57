/*
 * Hands a step to the thread owning the dispatcher and blocks on a condition variable until the
 * step has run or shutdown sets closed_, a flag both sides read under the mutex. UiClock waits
 * without freezing the window.
 */
#include "platform/forms/QtDispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <memory>

namespace kova {

bool QtDispatcher::runOnUi(const std::function<void()>& step)
{
    // On the owning thread the step runs at once; posting and then waiting there would never
    // return, since the queued lambda could not run.
    if (QThread::currentThread() == thread()) {
        step();
        return true;
    }
    struct Job {
        std::function<void()> step;
        bool done = false;
    };
    // Shared ownership keeps the done flag alive for the queued lambda even after the worker has
    // returned because of shutdown.
    auto job = std::make_shared<Job>(Job{step, false});
    {
        std::lock_guard lock(mu_);
        if (closed_)
            return false;
    }
    QMetaObject::invokeMethod(
        this,
        [this, job] {
            {
                std::lock_guard lock(mu_);
                if (closed_)
                    return; // the worker has gone on; its step's references may be gone too
            }
            job->step();
            {
                std::lock_guard lock(mu_);
                job->done = true;
            }
            cv_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return job->done || closed_; });
    return job->done;
}

void QtDispatcher::shutdown()
{
    {
        std::lock_guard lock(mu_);
        closed_ = true;
    }
    cv_.notify_all();
}

void UiClock::sleep(std::int64_t ms)
{
    if (ms <= 0)
        return;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        SystemClock::instance().sleep(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kova
