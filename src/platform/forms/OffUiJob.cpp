/*
 * Runs a job on a worker thread under a local event loop and passes the worker's dialogs to the
 * user-interface thread, the worker waiting for each answer.
 */
#include "platform/forms/OffUiJob.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <thread>

namespace kova {

void HandedOverPrompt::message(const std::string& text, const std::string& caption, Icon icon)
{
    ui_.runOnUi([&] { inner_.message(text, caption, icon); });
}

bool HandedOverPrompt::confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices)
{
    bool ok = false;
    // A hand-over that does not run, as after shutdown, leaves ok false, so the worker reads a
    // refusal.
    ui_.runOnUi([&] { ok = inner_.confirm(text, caption, icon, choices); });
    return ok;
}

std::optional<FileChoice> HandedOverPrompt::openFile(const std::string& filter)
{
    std::optional<FileChoice> choice;
    ui_.runOnUi([&] { choice = inner_.openFile(filter); });
    return choice;
}

std::optional<FileChoice> HandedOverPrompt::saveFile(const std::string& filter)
{
    std::optional<FileChoice> choice;
    ui_.runOnUi([&] { choice = inner_.saveFile(filter); });
    return choice;
}

void OffUiJob::run(const std::function<void()>& job)
{
    QEventLoop busy;
    std::thread worker([&] {
        job();
        QMetaObject::invokeMethod(
            &busy, [&busy] { busy.quit(); }, Qt::QueuedConnection);
    });
    // The quit is queued, so it takes effect inside exec even when the job ends before exec
    // starts.
    busy.exec();
    worker.join();
    // The job's last hand-overs (a final progress step) show before the caller goes on.
    QCoreApplication::processEvents();
}

} // namespace kova
