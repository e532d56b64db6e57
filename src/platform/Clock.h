#pragma once
#include <atomic>
#include <cstdint>

namespace kova {

// Every fixed wait of the program goes through a Clock, so unit tests can
// run the waits instantly while the program and end-to-end runs wait for real.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() = 0; // milliseconds, monotonic
    virtual void sleep(std::int64_t ms) = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t now() override;
    void sleep(std::int64_t ms) override;
    static SystemClock& instance();
};

// Time moves only when someone sleeps or advances it.
class ManualClock final : public Clock {
public:
    std::int64_t now() override { return now_.load(); }
    void sleep(std::int64_t ms) override
    {
        if (ms > 0)
            now_ += ms;
    }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::atomic<std::int64_t> now_{0};
};

} // namespace kova
