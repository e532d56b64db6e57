/*
 * Reads and writes 16-bit printer parameter words over the port as short frames, each starting
 * with STX. A read sends 'K' 'e' and a two-digit address, then polls the link until four hex
 * digits and CR LF have come or a time bound passes. A write sends 'K' 'E', the address and four
 * characters, and reads no reply. Both reads and writes, and the check frames, first purge pending
 * input on the link. Helpers convert between words and hex text and test single bits.
 */
#include "config/KovaRW.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kova {

namespace {

constexpr char kStx = '\x02';

bool IsHexDigit(char c)
{
    // ASCII only, in either case, and independent of the C locale.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Precondition: IsHexDigit(c) holds; any other character gives a meaningless number.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

} // namespace

std::string AddressText(std::uint8_t address)
{
    char text[4];
    // Any byte fits in two digits plus the terminator: 10 gives "0A".
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(address));
    return text;
}

namespace {

// A word reply that has begun and may still be completed.
bool StillComing(std::string_view reply)
{
    // Fewer than four hex characters, or none at all, may still grow; four digits plus CR waits
    // only for the LF. Exactly four digits stops the wait.
    if (reply.size() < 4)
        return std::all_of(reply.begin(), reply.end(), IsHexDigit);
    return reply.size() == 5 && reply[4] == '\r' && WordReplyText(reply.substr(0, 4));
}

} // namespace

std::optional<std::string> ReadConfigWord(PortIO& link, std::uint8_t address, Clock& clock, std::string* reply)
{
    constexpr std::int64_t kPollMs = 10;
    // Purging first keeps a stale reply from being taken as this word.
    link.FlushReply();
    // Address 0x1A gives the frame STX "Ke1A".
    std::string frame{kStx, 'K', 'e'};
    frame += AddressText(address);
    std::string came;
    std::optional<std::string> word;
    if (link.WritePort(frame, kConfigWriteTimeoutMs)) {
        const std::int64_t sent = clock.now();
        clock.sleep(kConfigReplyWaitMs);
        came = link.ReadPending();
        // The bound is measured from the moment the frame went out, so polling in 10 ms steps ends
        // at most about 1000 ms later, or sooner if the port closes.
        while (StillComing(came) && clock.now() - sent < kConfigReplyBoundMs && link.PortOpened()) {
            clock.sleep(kPollMs);
            came += link.ReadPending();
        }
        // A reply whose LF never came is still accepted as its four digits.
        word = WordReplyText(came.size() == 5 && came.back() == '\r' ? std::string_view(came).substr(0, 4)
                                                                        : std::string_view(came));
    }
    // The raw reply is handed back even when no word was found; it stays empty when the frame did
    // not go out.
    if (reply)
        *reply = std::move(came);
    return word;
}

std::optional<std::string> ReadConfigWord(PortIO& link, std::uint8_t address)
{
    return ReadConfigWord(link, address, link.clock());
}

std::optional<std::string> WordReplyText(std::string_view reply)
{
    // "1A2B\r\n" gives "1A2B", while "1A2B\n" is refused; lower-case digits come back as they were
    // sent.
    if (reply.size() == 6 && reply.substr(4) == "\r\n")
        reply.remove_suffix(2);
    if (reply.size() != 4)
        return std::nullopt;
    for (char c : reply)
        if (!IsHexDigit(c))
            return std::nullopt;
    return std::string(reply);
}

bool WriteConfigWord(PortIO& link, std::uint8_t address, std::string_view value)
{
    // A short value is refused before anything is purged or sent.
    if (value.size() < 4)
        return false;
    link.FlushReply();
    return link.WritePort(WordFrame(address, value), kConfigWriteTimeoutMs);
}

std::string WordFrame(std::uint8_t address, std::string_view value)
{
    std::string frame{kStx, 'K', 'E'};
    frame += AddressText(address);
    // Address 5 with "12AB" gives STX "KE0512AB"; characters past the fourth are dropped.
    frame += value.substr(0, 4);
    return frame;
}

std::vector<std::string> CheckFrames(bool close)
{
    // Closing sends two frames, in this order; otherwise one frame is sent.
    if (close)
        return {std::string{kStx} + "j34000\r\n", std::string{kStx} + "JX01"};
    return {std::string{kStx} + "JX00"};
}

std::string FinishFrame()
{
    return std::string{kStx} + "&05000100";
}

bool HexWordToInt(std::string_view text, int& value)
{
    // "1234XYZ" gives 0x1234 and "ab" gives 171, but "12G4" is refused.
    text = text.substr(0, 4);
    if (text.empty())
        return false;
    int result = 0;
    for (char c : text) {
        if (!IsHexDigit(c))
            return false;
        result = result * 16 + HexDigit(c);
    }
    // The value is assigned only on success, so a failure leaves it untouched.
    value = result;
    return true;
}

int HexWordToInt(std::string_view text)
{
    int value = 0;
    if (!HexWordToInt(text, value))
        throw std::invalid_argument("not a hexadecimal word: " + std::string(text));
    return value;
}

std::string WordToHex(std::uint16_t word)
{
    char text[8];
    // 171 gives "00AB".
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(word));
    return text;
}

std::string CounterToHex(std::uint32_t counter)
{
    char text[12];
    // 0x12345 gives "00012345".
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(counter));
    return text;
}

std::uint16_t TestBit(std::uint16_t word, int bit)
{
    // A bit outside 0 to 15 gives 0, which also keeps the shift in range.
    if (bit < 0 || bit > 15)
        return 0;
    // Returns the bit's own value, not 1: bit 3 of 0x000F gives 8.
    return static_cast<std::uint16_t>(word & (1u << bit));
}

std::uint16_t BitIfSet(int index, int bit)
{
    // Any index but 0, including -1 for no selection, sets the bit: index 1 with bit 4 gives 16.
    if (index == 0 || bit < 0 || bit > 15)
        return 0;
    return static_cast<std::uint16_t>(1u << bit);
}

bool CloseCommedCheck(PortIO& link, bool close)
{
    link.FlushReply();
    // Each frame's write result is ignored.
    for (const std::string& frame : CheckFrames(close))
        link.WritePort(frame, kConfigWriteTimeoutMs);
    return true;
}

bool FinishUpdate(PortIO& link)
{
    // Unlike the other senders, this one does not purge pending input first.
    return link.WritePort(FinishFrame(), kConfigWriteTimeoutMs);
}

} // namespace kova
