/*
 * Sends a form's jobs to the link worker and brings their ends back through the form's mailbox.
 * Each job gets a prompt whose dialogs appear on the form's thread. Messages are posted without
 * waiting, while questions and file choices hold the worker until the answer comes back.
 */
#include "link/forms/LinkJobs.h"

namespace kova {

void QueuedPrompt::message(const std::string& text, const std::string& caption, Icon icon)
{
    // text and caption are captured by value because the job may have moved on before the form's
    // thread shows the message.
    ui_.post([&inner = inner_, text, caption, icon] { inner.message(text, caption, icon); });
}

bool QueuedPrompt::confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices)
{
    bool ok = false;
    // ok starts false. If the lambda never runs, the job sees that false as its answer.
    ui_.runOnUi([&] { ok = inner_.confirm(text, caption, icon, choices); });
    return ok;
}

std::optional<FileChoice> QueuedPrompt::openFile(const std::string& filter)
{
    std::optional<FileChoice> choice;
    ui_.runOnUi([&] { choice = inner_.openFile(filter); });
    return choice;
}

std::optional<FileChoice> QueuedPrompt::saveFile(const std::string& filter)
{
    std::optional<FileChoice> choice;
    ui_.runOnUi([&] { choice = inner_.saveFile(filter); });
    return choice;
}

LinkJobs::LinkJobs(LinkWorker& worker, Prompt& prompt)
    : worker_(worker), prompt_(std::make_shared<QueuedPrompt>(prompt, mailbox_.handle()))
{
}

void LinkJobs::run(std::function<void(PortIO&, Prompt&)> job, std::function<void()> done)
{
    // Counted on the form's thread before the job leaves. Only the completion posted back to the
    // form's thread counts it down.
    ++pending_;
    // The job and its answer reach this object only through the mailbox,
    // which drops them once the form has gone.
    UiMailbox::Handle ui = mailbox_.handle();
    // Each job holds its own reference to the prompt, so the prompt outlives this object while the
    // job is still running.
    std::shared_ptr<QueuedPrompt> prompt = prompt_;
    int* pending = &pending_;
    worker_.post([ui, prompt, pending, job = std::move(job), done = std::move(done)](PortIO& io) mutable {
        job(io, *prompt);
        ui.post([pending, done = std::move(done)] {
            --*pending;
            if (done)
                done();
        });
    });
}

} // namespace kova
