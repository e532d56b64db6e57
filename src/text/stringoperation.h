#pragma once

// Conversions between the three views of a command: raw bytes, command text
// (bytes with control bytes written as "<\xHH>" and CR LF line breaks) and the
// hex view ("HH " per byte). A CR LF line break of command text stays a line
// break in the hex view and is not shown as "0D 0A ".
//
// `length` / `count` is how many bytes of the input to convert from its start;
// it is clamped to the input size and nothing past it is read. Conversions
// never fail: anything that is not a complete escape is plain text.

#include <cstddef>
#include <string>
#include <string_view>

namespace kova {

// Command text to bytes: each "<\xHH>" (x or X, digits of either case) becomes
// one byte, everything else is copied.
std::string NotationToBytes(std::string_view text, std::size_t length);

// Bytes to command text: control bytes become escapes except CR LF pairs;
// 20h..80h are copied; two bytes 81h..FFh in a row are copied as one
// double-byte character; any other byte 81h..FFh becomes an escape.
std::string BytesToNotation(std::string_view bytes, std::size_t count);

// Compact hex (from CheckHexText) to bytes; a CR LF pair stays CR LF. A stray
// CR or LF inside a pair, or the missing half of an odd end, reads as digit 0.
std::string HexToBytes(std::string_view compactHex, std::size_t length);

// Bytes to hex view on a single line: "HH " per byte, CR and LF included.
std::string BytesToHex(std::string_view bytes, std::size_t count);

// Received bytes to hex view: "HH " per byte, a CR LF pair as a line break.
// As NotationToHex, but nothing is decoded: the printer's "<\x41>" is six bytes.
std::string BytesToHexView(std::string_view bytes, std::size_t count);

// Checks hex-view text and builds its compact hex: upper-case digit pairs and
// CR LF where the text had line breaks. Groups are separated by spaces or CR
// LF; a group of one digit is padded ("5" -> "05"). A CR or LF that is not
// part of a CR LF pair counts as a digit.
// Returns the compact length (0 for empty or blank text), -1 for a character
// that is not a digit, space or line break, -2 for a group of more than two
// digits. On error `compactHex` is empty.
int CheckHexText(std::string_view hexText, std::string& compactHex);

// As above, and `faultAt` is the offset in `hexText` of the fault: the bad
// character for -1, the group's third digit for -2; hexText.size() on success.
int CheckHexText(std::string_view hexText, std::string& compactHex, std::size_t& faultAt);

// Command text to hex view: each byte or escape becomes "HH ", CR LF stays.
std::string NotationToHex(std::string_view text, std::size_t length);

// Compact hex to command text, by the same rules as BytesToNotation, with one
// difference: a byte 81h..FFh followed by 80h is copied as a pair here.
std::string HexToNotation(std::string_view compactHex, std::size_t length);

} // namespace kova
