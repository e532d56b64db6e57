#pragma once
// A long job (a configuration read, a download) on a worker thread while the
// window's event loop goes on: it paints, shows the job's progress and
// answers Esc and its close box. The caller disables what must not be
// clicked meanwhile.
#include <QObject>

#include <functional>

#include "platform/Prompt.h"
#include "platform/forms/QtDispatcher.h"

namespace kova {

// A prompt for the worker: every question and message is shown by the
// user-interface thread, and the worker waits for it.
class HandedOverPrompt final : public Prompt {
public:
    HandedOverPrompt(Prompt& inner, UiDispatcher& ui) : inner_(inner), ui_(ui) {}
    void message(const std::string& text, const std::string& caption, Icon icon) override;
    bool confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices) override;
    std::optional<FileChoice> openFile(const std::string& filter) override;
    std::optional<FileChoice> saveFile(const std::string& filter) override;

private:
    Prompt& inner_;
    UiDispatcher& ui_;
};

class OffUiJob {
public:
    explicit OffUiJob(Prompt& prompt) : prompt_(prompt, ui_) {}
    OffUiJob(const OffUiJob&) = delete;
    OffUiJob& operator=(const OffUiJob&) = delete;

    // What the job talks through.
    Prompt& prompt() { return prompt_; }
    // Hands a step (a progress update) over to the user-interface thread and
    // waits for it, so the step may look at what the worker is filling.
    void onUi(const std::function<void()>& step) { ui_.runOnUi(step); }
    // Returns once the job has ended; events are handled meanwhile.
    void run(const std::function<void()>& job);

private:
    QtDispatcher ui_;
    HandedOverPrompt prompt_;
};

} // namespace kova
