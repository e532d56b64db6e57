#pragma once
// The printer's parameter memory: 16-bit words at one-byte addresses, read
// and written as hexadecimal text, plus the frames that bracket an update.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/PortIO.h"
#include "platform/Clock.h"

namespace kova {

inline constexpr std::uint32_t kConfigWriteTimeoutMs = 5000;
inline constexpr std::int64_t kConfigReplyWaitMs = 100;
// A word that has not fully come after the fixed wait is waited for until
// this long after the frame went out.
inline constexpr std::int64_t kConfigReplyBoundMs = 1000;

// Two upper-case hexadecimal digits, as the address goes on the wire and into
// every message that names it.
std::string AddressText(std::uint8_t address);

// The word's four hexadecimal digits, or nothing when the frame did not go
// out or the reply is no word (see WordReplyText). Stale input is purged
// before the frame; reply, when given, gets what came, for a message.
std::optional<std::string> ReadConfigWord(PortIO& link, std::uint8_t address, Clock& clock,
                                          std::string* reply = nullptr);
std::optional<std::string> ReadConfigWord(PortIO& link, std::uint8_t address);

// The word a reply carries: exactly four hexadecimal digits, optionally
// followed by CR LF. Anything else (a stale reply, two replies run together,
// a version text) is no word.
std::optional<std::string> WordReplyText(std::string_view reply);

// value: its first four characters are sent as they stand. A shorter value
// has no frame and is refused.
bool WriteConfigWord(PortIO& link, std::uint8_t address, std::string_view value);

// The first four characters as a hexadecimal number; false, value untouched,
// unless they are one to four hexadecimal digits.
bool HexWordToInt(std::string_view text, int& value);
// Throws std::invalid_argument where the form above is false.
int HexWordToInt(std::string_view text);

// Four upper-case hexadecimal digits, as words are written.
std::string WordToHex(std::uint16_t word);
// Eight upper-case digits: the last four are the low word (lower address).
std::string CounterToHex(std::uint32_t counter);

// Non-zero when bit (0 to 15) is set in word.
std::uint16_t TestBit(std::uint16_t word, int bit);
// The bit's value unless the radio group's item 0 is chosen.
std::uint16_t BitIfSet(int index, int bit);

// The frames themselves, for those that show what would be sent.
std::string WordFrame(std::uint8_t address, std::string_view value);
std::vector<std::string> CheckFrames(bool close);
std::string FinishFrame();

// Sends the check-off frames when close, else the check-on frame. Failures
// are not the caller's concern, so it is always true.
bool CloseCommedCheck(PortIO& link, bool close);
// The frame that ends an update; true when the link took all of it.
bool FinishUpdate(PortIO& link);

} // namespace kova
