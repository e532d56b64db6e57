#pragma once
// Steps handed from any thread to the user-interface thread, for as long as
// the mailbox lives: a step that arrives after it has gone is dropped, and a
// thread waiting for one is let go.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace kova {

class UiMailbox {
public:
    // What other threads keep: safe to use after the mailbox has gone.
    class Handle {
    public:
        Handle() = default;
        // Runs step later on the user-interface thread; never waits.
        void post(std::function<void()> step) const;
        // Runs step on the user-interface thread and waits for it (at once
        // when called there); false when it did not run (the mailbox went).
        bool runOnUi(const std::function<void()>& step) const;

    private:
        friend class UiMailbox;
        struct Shared;
        explicit Handle(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };

    // Made on the user-interface thread.
    UiMailbox();
    ~UiMailbox();
    UiMailbox(const UiMailbox&) = delete;
    UiMailbox& operator=(const UiMailbox&) = delete;

    // From now on steps are dropped and waiting threads let go, as when it
    // goes: for closing while a worker may wait for this thread.
    void close();

    Handle handle() const { return handle_; }
    void post(std::function<void()> step) const { handle_.post(std::move(step)); }
    bool runOnUi(const std::function<void()>& step) const { return handle_.runOnUi(step); }

private:
    Handle handle_;
};

} // namespace kova
