#pragma once
// A form's work on the printer link: each job runs on the link's worker,
// and what it shows and returns comes back to the form on the form's own
// thread, so the form never waits for the link. What comes back after the
// form has gone is dropped; a form does not close while its jobs run.
#include <functional>
#include <memory>

#include "link/LinkWorker.h"
#include "platform/Prompt.h"
#include "platform/forms/UiMailbox.h"

namespace kova {

// The prompt of a job: messages are shown later on the form's thread, in
// order, while the job goes on; a question waits for its answer.
class QueuedPrompt final : public Prompt {
public:
    QueuedPrompt(Prompt& inner, UiMailbox::Handle ui) : inner_(inner), ui_(std::move(ui)) {}
    void message(const std::string& text, const std::string& caption, Icon icon) override;
    bool confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices) override;
    std::optional<FileChoice> openFile(const std::string& filter) override;
    std::optional<FileChoice> saveFile(const std::string& filter) override;

private:
    Prompt& inner_;
    UiMailbox::Handle ui_;
};

class LinkJobs {
public:
    // prompt: the form's, used on its thread.
    LinkJobs(LinkWorker& worker, Prompt& prompt);
    LinkJobs(const LinkJobs&) = delete;
    LinkJobs& operator=(const LinkJobs&) = delete;

    // job runs on the worker with the job prompt; done, if any, runs on the
    // form's thread once it has ended.
    void run(std::function<void(PortIO&, Prompt&)> job, std::function<void()> done = {});
    template <typename R>
    void run(std::function<R(PortIO&, Prompt&)> job, std::function<void(const R&)> done)
    {
        auto result = std::make_shared<R>();
        run([job = std::move(job), result](PortIO& io, Prompt& p) { *result = job(io, p); },
            [done = std::move(done), result] { done(*result); });
    }
    // For a job's steps on the form's thread (progress as it goes).
    UiMailbox::Handle ui() const { return mailbox_.handle(); }
    // A job started here has not come back yet.
    bool busy() const { return pending_ > 0; }
    LinkWorker& worker() { return worker_; }
    // What jobs still send back is dropped, and a job waiting for an answer
    // is let go: for closing the window.
    void close() { mailbox_.close(); }

private:
    LinkWorker& worker_;
    UiMailbox mailbox_;
    std::shared_ptr<QueuedPrompt> prompt_; // held by jobs still under way
    int pending_ = 0; // the form's thread's own
};

} // namespace kova
