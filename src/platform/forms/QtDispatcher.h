#pragma once
#include <QObject>
#include <condition_variable>
#include <mutex>

#include "platform/Clock.h"
#include "platform/UiDispatcher.h"

namespace kova {

// The blocking hand-over onto the thread that owns this object (the
// user-interface thread). shutdown() releases every waiting worker.
class QtDispatcher final : public QObject, public UiDispatcher {
    Q_OBJECT
public:
    bool runOnUi(const std::function<void()>& step) override;
    void shutdown();

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool closed_ = false;
};

// Fixed waits on the user-interface thread keep the window painting (user
// input waits until the pause is over); elsewhere they simply sleep.
class UiClock final : public Clock {
public:
    std::int64_t now() override { return SystemClock::instance().now(); }
    void sleep(std::int64_t ms) override;
};

} // namespace kova
