/*
 * A Prompt for tests that records each call in shown, in call order, and answers from queues
 * filled beforehand. Confirmations take the next queued answer or OK, and both file dialogs take
 * the next queued FileChoice or a cancel. For file dialogs the filter is recorded as the text.
 */
#pragma once
// A Prompt for tests: records every question and gives scripted answers.
#include <deque>
#include <vector>

#include "platform/Prompt.h"

namespace kova {

class RecordingPrompt : public Prompt {
public:
    struct Shown {
        std::string kind; // "message", "confirm", "open", "save"
        std::string text;
        std::string caption;
        Icon icon = Icon::None;
        Choices choices = Choices::OkCancel;
    };

    std::vector<Shown> shown;
    // Answers are used front first, one per confirm call.
    std::deque<bool> confirmAnswers;             // default: OK
    // One queue serves both openFile and saveFile, in call order.
    std::deque<std::optional<FileChoice>> files; // default: cancel

    void message(const std::string& text, const std::string& caption, Icon icon) override
    {
        shown.push_back({"message", text, caption, icon});
    }
    bool confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices) override
    {
        shown.push_back({"confirm", text, caption, icon, choices});
        return next(confirmAnswers, true);
    }
    std::optional<FileChoice> openFile(const std::string& filter) override
    {
        shown.push_back({"open", filter, {}, Icon::None});
        return next(files, std::optional<FileChoice>{});
    }
    std::optional<FileChoice> saveFile(const std::string& filter) override
    {
        shown.push_back({"save", filter, {}, Icon::None});
        return next(files, std::optional<FileChoice>{});
    }

    // Texts of the messages shown, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const Shown& s : shown)
            if (s.kind == "message")
                out.push_back(s.text);
        return out;
    }

private:
    // Pops the front answer, or gives fallback once the queue is empty, so unscripted calls get
    // the defaults.
    template <typename T> static T next(std::deque<T>& q, T fallback)
    {
        if (q.empty())
            return fallback;
        T v = std::move(q.front());
        q.pop_front();
        return v;
    }
};

} // namespace kova
