#pragma once
// A serial device on a ManualClock: the test decides how fast the line runs,
// when the printer stalls, what it answers and when it goes away.
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "link/LinkSpec.h"
#include "link/SerialPort.h"
#include "platform/Clock.h"

namespace kova::test {

struct FakeLine {
    explicit FakeLine(ManualClock& c) : clock(c) {}
    ManualClock& clock;
    // Held by every call of the port, which a link's worker makes from its
    // own thread; a test looks at the fields once that thread is idle.
    std::recursive_mutex mu;
    // Line side
    double bytesPerMs = 0; // 0: output leaves at once
    bool stalled = false;  // printer takes nothing (XOFF, CTS low)
    std::size_t driverBuffer = 4096;
    bool gone = false;
    // The printer goes away once this many bytes have reached it.
    std::size_t goneAfter = static_cast<std::size_t>(-1);
    int openError = 0;
    // What happened
    std::string wire;   // bytes that reached the printer
    std::string queued; // taken by the driver, not yet on the wire
    std::vector<std::pair<std::string, LineSettings>> opens;
    int closes = 0;
    // Printer's side: input arriving at a given time
    std::deque<std::pair<std::int64_t, std::string>> arrivals;
    std::string input;

    void arrive(std::string bytes, std::int64_t atMs = 0)
    {
        std::lock_guard lock(mu);
        arrivals.emplace_back(atMs, std::move(bytes));
    }
    // The printer answers the next write afterMs after it went out, whenever
    // that is: for a printer on a thread of its own.
    void answerNextWrite(std::string bytes, std::int64_t afterMs)
    {
        std::lock_guard lock(mu);
        answers.emplace_back(afterMs, std::move(bytes));
    }
    std::deque<std::pair<std::int64_t, std::string>> answers;
    void update(); // moves time-dependent state to clock.now()

private:
    std::int64_t lastMs_ = 0;
    double carry_ = 0;
};

// COM1 stands for /dev/ttyS0, which the fake driver opens whatever is there.
inline SerialSpec FakeSpec(BaudRate baud = BaudRate::Bps115200)
{
    SerialSpec spec;
    spec.port = "COM1";
    spec.baud = baud;
    return spec;
}

class FakeSerialDriver final : public SerialDriver {
public:
    explicit FakeSerialDriver(FakeLine& line) : line_(line) {}
    std::unique_ptr<SerialPort> open(const std::string& path, const LineSettings& settings,
                                     OsError& err) override;

private:
    FakeLine& line_;
};

} // namespace kova::test
