#include "link/PortIO.h"

namespace kova {

std::string PortIO::ReadPort()
{
    std::string text = link_.read(kReadPortMax);
    link_.dropInput();
    return text;
}

std::string PortIO::ReadReply(Clock& clock, std::int64_t fixedWaitMs)
{
    constexpr std::int64_t kPollMs = 10;
    const std::int64_t start = clock.now();
    clock.sleep(fixedWaitMs);
    std::string reply = ReadPending();
    if (PortType() == kPortParallel)
        return reply; // nothing ever comes back
    std::int64_t lastByte = clock.now();
    const std::int64_t firstByteBy = lastByte + kReplyLateMs;
    while (reply.size() < kReplyMaxBytes && !Lost()) {
        const std::int64_t now = clock.now();
        if (now - start >= kReplyBoundMs)
            break;
        if (reply.empty() ? now >= firstByteBy : now - lastByte >= kReplyQuietMs)
            break;
        clock.sleep(kPollMs);
        std::string more = ReadPending();
        if (!more.empty()) {
            reply += more;
            lastByte = clock.now();
        }
    }
    return reply;
}

std::string PortIO::FlushReply()
{
    if (PortType() != kPortSerial)
        return {};
    // All of it, not one read's worth: stale input is moved aside, never lost.
    std::string text = ReadPending();
    link_.dropInput();
    if (stale_ && !text.empty())
        stale_(text);
    return text;
}

} // namespace kova
