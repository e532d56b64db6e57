#include "text/stringoperation.h"

#include <utility>

namespace kova {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

unsigned char byteOf(char c)
{
    return static_cast<unsigned char>(c);
}

// Look-ahead past the end reads a zero byte, which matches no digit, "\" or ">".
char at(std::string_view s, std::size_t i)
{
    return i < s.size() ? s[i] : '\0';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// True if a complete "<\xHH>" starts at i; `value` is then its byte.
bool escapeAt(std::string_view s, std::size_t i, unsigned char& value)
{
    if (at(s, i) != '<' || at(s, i + 1) != '\\' || (at(s, i + 2) != 'x' && at(s, i + 2) != 'X') ||
        at(s, i + 5) != '>') {
        return false;
    }
    const int hi = hexValue(at(s, i + 3));
    const int lo = hexValue(at(s, i + 4));
    if (hi < 0 || lo < 0)
        return false;
    value = static_cast<unsigned char>(hi * 16 + lo);
    return true;
}

bool lineBreakAt(std::string_view s, std::size_t i)
{
    return at(s, i) == '\r' && at(s, i + 1) == '\n';
}

// A stray CR or LF that CheckHexText counted as a digit (and the zero past an
// odd end) has no value of its own; it reads as 0 so the pair is still a byte.
unsigned char pairValue(std::string_view hex, std::size_t i)
{
    const int hi = hexValue(at(hex, i));
    const int lo = hexValue(at(hex, i + 1));
    return static_cast<unsigned char>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
}

void appendHex(std::string& out, unsigned char b)
{
    const char digits[] = {kDigits[b >> 4], kDigits[b & 0x0F]};
    out.append(digits, 2);
}

void appendEscape(std::string& out, unsigned char b)
{
    const char escape[] = {'<', '\\', 'x', kDigits[b >> 4], kDigits[b & 0x0F], '>'};
    out.append(escape, 6);
}

} // namespace

std::string NotationToBytes(std::string_view text, std::size_t length)
{
    text = text.substr(0, length);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char value = 0;
        if (escapeAt(text, i, value)) {
            out += static_cast<char>(value);
            i += 6;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

std::string BytesToNotation(std::string_view bytes, std::size_t count)
{
    bytes = bytes.substr(0, count);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = byteOf(bytes[i]);
        const bool hasNext = i + 1 < bytes.size();
        if (b < 0x20) {
            if (b == '\r' && hasNext && bytes[i + 1] == '\n') {
                out += "\r\n";
                i += 2;
            } else {
                appendEscape(out, b);
                ++i;
            }
        } else if (b <= 0x80) {
            out += bytes[i];
            ++i;
        } else if (hasNext && byteOf(bytes[i + 1]) >= 0x81) {
            out += bytes[i];
            out += bytes[i + 1];
            i += 2;
        } else {
            appendEscape(out, b);
            ++i;
        }
    }
    return out;
}

std::string HexToBytes(std::string_view compactHex, std::size_t length)
{
    compactHex = compactHex.substr(0, length);
    std::string out;
    out.reserve(compactHex.size() / 2 + 1);
    for (std::size_t i = 0; i < compactHex.size(); i += 2) {
        if (lineBreakAt(compactHex, i)) {
            out += "\r\n";
        } else {
            out += static_cast<char>(pairValue(compactHex, i));
        }
    }
    return out;
}

std::string BytesToHex(std::string_view bytes, std::size_t count)
{
    bytes = bytes.substr(0, count);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const unsigned char b = byteOf(c);
        const char group[] = {kDigits[b >> 4], kDigits[b & 0x0F], ' '};
        out.append(group, 3);
    }
    return out;
}

int CheckHexText(std::string_view hexText, std::string& compactHex)
{
    std::size_t faultAt = 0;
    return CheckHexText(hexText, compactHex, faultAt);
}

int CheckHexText(std::string_view hexText, std::string& compactHex, std::size_t& faultAt)
{
    compactHex.clear();
    std::string out;
    out.reserve(hexText.size());
    std::size_t count = 0;
    std::size_t groupStart = 0;
    // One step past the end reads as a space, so the last group is closed too.
    for (std::size_t i = 0; i <= hexText.size(); ++i) {
        char c = i < hexText.size() ? hexText[i] : ' ';
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
        const bool lineBreak = lineBreakAt(hexText, i);
        if (c == ' ' || lineBreak) {
            if (count == 1) {
                out.insert(out.size() - 1, 1, '0');
            } else if (count > 2) {
                faultAt = groupStart + 2;
                return -2;
            }
            count = 0;
            if (lineBreak) {
                out += "\r\n";
                ++i;
            }
        } else if (hexValue(c) >= 0 || c == '\r' || c == '\n') {
            // A CR or LF outside a pair counts as a digit; the window never
            // delivers one, and it ends up as an odd or too long group.
            if (count == 0)
                groupStart = i;
            out += c;
            ++count;
        } else {
            faultAt = i;
            return -1;
        }
    }
    if (out.size() % 2 != 0) {
        faultAt = hexText.size();
        return -1;
    }
    faultAt = hexText.size();
    compactHex = std::move(out);
    return static_cast<int>(compactHex.size());
}

namespace {

// "HH " per byte, CR LF kept as a line break; escapes count as their byte
// only in command text, never in what a printer sent.
std::string HexView(std::string_view text, bool escapes)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size();) {
        unsigned char value = 0;
        if (lineBreakAt(text, i)) {
            out += "\r\n";
            i += 2;
            continue;
        }
        std::size_t used = 1;
        if (escapes && escapeAt(text, i, value))
            used = 6;
        else
            value = byteOf(text[i]);
        appendHex(out, value);
        out += ' ';
        i += used;
    }
    return out;
}

} // namespace

std::string BytesToHexView(std::string_view bytes, std::size_t count)
{
    return HexView(bytes.substr(0, count), false);
}

std::string NotationToHex(std::string_view text, std::size_t length)
{
    return HexView(text.substr(0, length), true);
}

std::string HexToNotation(std::string_view compactHex, std::size_t length)
{
    compactHex = compactHex.substr(0, length);
    std::string out;
    out.reserve(compactHex.size());
    for (std::size_t i = 0; i < compactHex.size();) {
        if (lineBreakAt(compactHex, i)) {
            out += "\r\n";
            i += 2;
            continue;
        }
        const unsigned char p = pairValue(compactHex, i);
        const unsigned char q = pairValue(compactHex, i + 2); // 00 past the end or on a line break
        if (p == 0x0D && q == 0x0A) {
            out += "\r\n";
            i += 4;
        } else if (p < 0x20) {
            appendEscape(out, p);
            i += 2;
        } else if (p <= 0x80 || q == 0x80) {
            out += static_cast<char>(p);
            i += 2;
        } else if (q >= 0x81) {
            out += static_cast<char>(p);
            out += static_cast<char>(q);
            i += 4;
        } else {
            appendEscape(out, p);
            i += 2;
        }
    }
    return out;
}

} // namespace kova
