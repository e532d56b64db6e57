#pragma once
#include <functional>

namespace kova {

// Runs a worker's step on the user-interface thread and waits for it (the
// blocking hand-over). After shutdown a hand-over returns at once without
// running, so closing the window never waits on a worker that waits on it.
class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    // True when the step ran.
    virtual bool runOnUi(const std::function<void()>& step) = 0;
};

// For code that has no separate user-interface thread (tests, kova).
class DirectDispatcher final : public UiDispatcher {
public:
    bool runOnUi(const std::function<void()>& step) override
    {
        step();
        return true;
    }
};

} // namespace kova
