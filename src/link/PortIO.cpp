/*
 * Builds the commands' reads on top of Link. ReadPort takes one bounded read and then drops the
 * rest. ReadReply gathers a whole reply within time and size bounds. FlushReply hands stale serial
 * input to the stale_ callback before clearing the queue. AskVersion flushes, sends STX v, reads
 * the reply and sorts it into answer or problem.
 */
#include "link/PortIO.h"

#include <algorithm>

#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "text/stringoperation.h"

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
    // Example: with a fixed wait of 100 ms and nothing yet read, the loop waits up to 1000 ms more
    // for a first byte. Once bytes have come, it ends after 100 ms without new ones. It also ends
    // 10 s after start or at 1 MiB. Input is checked every 10 ms.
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

VersionAnswer PortIO::AskVersion(Clock& clock)
{
    constexpr std::uint32_t kWriteTimeoutMs = 2000;
    constexpr std::int64_t kReplyWaitMs = 100;
    VersionAnswer answer;
    FlushReply();
    answer.sent = WritePort("\x02v", kWriteTimeoutMs);
    if (answer.sent)
        answer.version = ReadReply(clock, kReplyWaitMs);
    std::string_view text = answer.version;
    // Trailing CR, LF and NUL are ignored for the tests, but version keeps them.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == '\0'))
        text.remove_suffix(1);
    if (text.empty()) {
        answer.problem = Tr(kNoReplyText);
        if (Lost()) {
            answer.problem += '\n';
            answer.problem += WhyFailed();
        }
    } else if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        constexpr std::size_t kShown = 16;
        std::string shown = BytesToHex(answer.version, std::min(answer.version.size(), kShown));
        while (shown.ends_with(' '))
            shown.pop_back();
        answer.problem = Arg(Tr(QT_TRANSLATE_NOOP("link", "打印机的回复不是版本号: %1")),
                             {shown + (answer.version.size() > kShown ? " …" : "")});
    }
    return answer;
}

std::string PortIO::FlushReply()
{
    // Other port kinds return empty and leave the input untouched.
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
