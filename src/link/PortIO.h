#pragma once
// The system's names for the link's operations, as the commands call them:
// a thin front over the Link, used on the thread that does the link's I/O
// (a job of the link's worker, or a command-line run).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "link/Link.h"

namespace kova {

inline constexpr std::size_t kReadPortMax = 450;
// A reply is over once the printer is quiet this long.
inline constexpr std::int64_t kReplyQuietMs = 100;
// How long a late reply is waited for after the fixed wait.
inline constexpr std::int64_t kReplyLateMs = 1000;
// No reply is taken for longer than this, nor beyond this size.
inline constexpr std::int64_t kReplyBoundMs = 10000;
inline constexpr std::size_t kReplyMaxBytes = 1 << 20;

// What the printer said to the version query.
struct VersionAnswer {
    bool sent = false;   // the query went out
    std::string version; // the reply as it came
    std::string problem; // why it is no answer, as a message; empty when it is one
    bool answered() const { return problem.empty(); }
};

class PortIO {
public:
    // stale hears what FlushReply moves aside (the worker publishes it).
    explicit PortIO(Link& link, std::function<void(const std::string&)> stale = {})
        : link_(link), stale_(std::move(stale))
    {
    }

    bool PortOpened() const { return link_.opened(); }
    int PortType() const { return link_.kind(); }
    bool Lost() const { return link_.lost(); }
    OsError LastError() const { return link_.lastError(); }
    std::string WhyFailed() const { return link_.whyFailed(); }

    // True when every byte went out within writeTimeoutMs (the system's
    // WriteTimeout, given by each caller for its own writes).
    bool WritePort(const void* buffer, std::size_t count, std::uint32_t writeTimeoutMs)
    {
        return link_.write(buffer, count, writeTimeoutMs);
    }
    bool WritePort(std::string_view bytes, std::uint32_t writeTimeoutMs)
    {
        return link_.write(bytes.data(), bytes.size(), writeTimeoutMs);
    }
    // One read of at most 450 bytes; on serial whatever else waits is discarded.
    std::string ReadPort();
    // Everything waiting, nothing discarded.
    std::string ReadPending() { return link_.read(static_cast<std::size_t>(-1)); }
    // The whole reply to one query: after the fixed wait, everything that has
    // come and whatever follows until the printer falls quiet. A printer that
    // answers late is waited for, within the bounds; nothing is cut.
    std::string ReadReply(Clock& clock, std::int64_t fixedWaitMs);
    std::string ReadReply(std::int64_t fixedWaitMs) { return ReadReply(link_.clock(), fixedWaitMs); }
    // Serial only: takes the stale input (returned, and handed to whoever
    // listens) and clears the input queue.
    std::string FlushReply();
    // The version query (STX v), stale input moved aside first. Text is an
    // answer; nothing, or bytes that are no text (a wrong baud rate), are
    // not. A command that changes the printer asks first: no answer, no
    // change, and never "ok".
    VersionAnswer AskVersion(Clock& clock);
    bool TestConnection(std::string* why = nullptr) { return link_.testConnection(why); }
    bool WaitForYReply(std::string* why = nullptr) { return link_.waitForYReply(why); }
    bool DrainOutput(std::int64_t timeoutMs) { return link_.drainOutput(timeoutMs); }
    bool FinishWrites(std::int64_t timeoutMs) { return link_.finishWrites(timeoutMs); }
    void CloseLink() { link_.close(); }

    Link& link() { return link_; }
    Clock& clock() { return link_.clock(); }

private:
    Link& link_;
    std::function<void(const std::string&)> stale_;
};

} // namespace kova
