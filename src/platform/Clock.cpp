/*
 * Real-time Clock: milliseconds from the monotonic steady_clock, and a blocking sleep.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace kova {

std::int64_t SystemClock::now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep(std::int64_t ms)
{
    // Zero or negative waits return at once, as in ManualClock.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

SystemClock& SystemClock::instance()
{
    // One shared instance, built on first use.
    static SystemClock clock;
    return clock;
}

} // namespace kova
