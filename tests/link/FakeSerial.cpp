/*
 * Simulates a serial line on a ManualClock. Bytes a port writes wait in FakeLine::queued until
 * update moves them to wire at bytesPerMs, and timed arrivals become readable input. Every
 * FakePort call takes the line's recursive mutex and runs update first, so the line is brought up
 * to the clock's time before any answer. The wait calls advance the clock themselves, one
 * millisecond per check. FakeSerialDriver::open hands out ports that all share one FakeLine.
 */
#include "link/FakeSerial.h"

#include <algorithm>
#include <cmath>

namespace kova::test {

void FakeLine::update()
{
    // The recursive mutex lets update lock again when it is called from a port method that already
    // holds it.
    std::lock_guard lock(mu);
    const std::int64_t now = clock.now();
    if (!stalled && !queued.empty()) {
        std::size_t n = queued.size();
        if (bytesPerMs > 0) {
            // Allowance earned since the last update: at 11.52 bytes/ms over 10 ms carry grows by
            // 115.2, so at most 115 queued bytes move and 0.2 is kept for next time.
            carry_ += bytesPerMs * double(now - lastMs_);
            n = std::min(n, static_cast<std::size_t>(carry_));
            carry_ -= double(n);
        }
        wire += queued.substr(0, n);
        queued.erase(0, n);
    }
    // Once the queue drains the allowance is dropped, so idle time never lets a later burst out
    // faster than the rate.
    if (queued.empty())
        carry_ = 0;
    // Set even while stalled, so a stall earns no allowance.
    lastMs_ = now;
    // Sticky: nothing here clears gone once the printer has taken goneAfter bytes.
    if (wire.size() >= goneAfter)
        gone = true;
    // Only the front is checked, so arrivals must be queued in time order; a later entry holds
    // back any behind it.
    while (!arrivals.empty() && arrivals.front().first <= now) {
        input += arrivals.front().second;
        arrivals.pop_front();
    }
}

namespace {

class FakePort final : public SerialPort {
public:
    explicit FakePort(FakeLine& line) : line_(line) {}
    // Each port that is destroyed counts once in closes, under the line's lock.
    ~FakePort() override
    {
        std::lock_guard lock(line_.mu);
        ++line_.closes;
    }

    IoStatus writeSome(std::string_view bytes, std::size_t& taken) override
    {
        std::lock_guard lock(line_.mu);
        line_.update();
        taken = 0;
        if (line_.gone)
            return IoStatus::Gone;
        // min keeps room at zero rather than wrapping when queued already exceeds driverBuffer.
        std::size_t room = line_.driverBuffer - std::min(line_.driverBuffer, line_.queued.size());
        taken = std::min(room, bytes.size());
        line_.queued.append(bytes.substr(0, taken));
        // Only a write that took bytes consumes an answer, which is timed from the clock now and
        // goes to the back of arrivals.
        if (taken > 0 && !line_.answers.empty()) {
            line_.arrivals.emplace_back(line_.clock.now() + line_.answers.front().first,
                                        std::move(line_.answers.front().second));
            line_.answers.pop_front();
        }
        // The second update moves the new bytes to the wire at once when bytesPerMs is 0, and
        // checks goneAfter.
        line_.update();
        return IoStatus::Ok;
    }

    IoStatus readSome(std::size_t max, std::string& out) override
    {
        std::lock_guard lock(line_.mu);
        line_.update();
        if (line_.gone)
            return IoStatus::Gone;
        std::size_t n = std::min(max, line_.input.size());
        out += line_.input.substr(0, n);
        line_.input.erase(0, n);
        return IoStatus::Ok;
    }

    IoStatus waitWritable(int timeoutMs) override
    {
        std::lock_guard lock(line_.mu);
        // Waits in virtual time: each failed check advances the shared clock 1 ms, so timeoutMs 0
        // checks once and timeoutMs 5 checks six times.
        for (int waited = 0;; ++waited) {
            line_.update();
            if (line_.gone)
                return IoStatus::Gone;
            // Ok means there is room for at least one more byte.
            if (line_.queued.size() < line_.driverBuffer)
                return IoStatus::Ok;
            if (waited >= timeoutMs)
                return IoStatus::TimedOut;
            line_.clock.advance(1);
        }
    }

    IoStatus waitReadable(int timeoutMs) override
    {
        std::lock_guard lock(line_.mu);
        for (int waited = 0;; ++waited) {
            line_.update();
            if (line_.gone)
                return IoStatus::Gone;
            if (!line_.input.empty())
                return IoStatus::Ok;
            if (waited >= timeoutMs)
                return IoStatus::TimedOut;
            line_.clock.advance(1);
        }
    }

    std::size_t outputQueued() override
    {
        std::lock_guard lock(line_.mu);
        line_.update();
        return line_.queued.size();
    }
    std::size_t inputPending() override
    {
        std::lock_guard lock(line_.mu);
        line_.update();
        return line_.input.size();
    }
    void discardInput() override
    {
        std::lock_guard lock(line_.mu);
        line_.update();
        line_.input.clear();
    }
    int handle() const override { return 7; }

private:
    FakeLine& line_;
};

} // namespace

std::unique_ptr<SerialPort> FakeSerialDriver::open(const std::string& path, const LineSettings& settings,
                                                   OsError& err)
{
    std::lock_guard lock(line_.mu);
    // err is set on every call, carrying openError (0 on success) and the path.
    err = OsError{line_.openError, path};
    if (line_.openError)
        return nullptr;
    line_.opens.emplace_back(path, settings);
    return std::make_unique<FakePort>(line_);
}

} // namespace kova::test
