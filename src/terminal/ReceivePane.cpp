#include "terminal/ReceivePane.h"

#include <algorithm>

#include "text/Gbk.h"
#include "text/stringoperation.h"

namespace kova {

namespace {

bool IsControl(unsigned char b)
{
    return b < 0x20 || b == 0x7F;
}

// Length in bytes of the unit at i.
std::size_t UnitLength(std::string_view bytes, std::size_t i)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
        return 2;
    if (IsControl(b))
        return 1;
    return GbkCharLength(bytes, i);
}

// A unit always ends at p when the byte before it can neither be a trail
// byte nor the CR of a CR LF pair: what follows cannot change that.
bool FixedBoundary(std::string_view bytes, std::size_t p)
{
    if (p == 0)
        return true;
    const auto b = static_cast<unsigned char>(bytes[p - 1]);
    return b < 0x40 && b != '\r';
}

void AppendPicture(std::string& out, unsigned char b)
{
    const unsigned cp = b == 0x7F ? 0x2421 : 0x2400 + b;
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

} // namespace

std::string DisplayText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t runStart = 0;
    auto flushRun = [&](std::size_t end) {
        if (end > runStart)
            out += GbkToUtf8(bytes.substr(runStart, end - runStart));
    };
    // Control bytes are never part of a GBK pair, so they split the text into
    // runs that decode on their own.
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!IsControl(b)) {
            ++i;
            continue;
        }
        flushRun(i);
        const std::size_t len = UnitLength(bytes, i);
        if (len == 2)
            out += '\n';
        else
            AppendPicture(out, b);
        i += len;
        runStart = i;
    }
    flushRun(bytes.size());
    return out;
}

std::size_t DisplayLength(std::string_view bytes)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes.size(); i += UnitLength(bytes, i))
        ++n;
    return n;
}

std::size_t ByteOffsetOfChar(std::string_view bytes, std::size_t charIndex)
{
    std::size_t i = 0;
    for (std::size_t n = 0; n < charIndex && i < bytes.size(); ++n)
        i += UnitLength(bytes, i);
    return i;
}

ReceivePane::Edit ReceivePane::insertReceived(std::string_view chunk, std::size_t fromChar,
                                              std::size_t toChar, std::size_t& caretChar)
{
    // Received bytes are shown as they came: never decoded as escapes.
    const std::string shown = hex_ ? BytesToHexView(chunk, chunk.size()) : std::string(chunk);
    if (fromChar > toChar)
        std::swap(fromChar, toChar);
    fromChar = std::min(fromChar, chars_);
    toChar = std::min(toChar, chars_);
    // The usual case, the caret at the end, needs no walk through the whole pane.
    const bool atEnd = fromChar == chars_;
    const std::size_t s = atEnd ? text_.size() : ByteOffsetOfChar(text_, fromChar);
    const std::size_t e = toChar == chars_ ? text_.size() : ByteOffsetOfChar(text_, toChar);

    // Re-show from a boundary before the change to one after it: the bytes
    // around it may pair up differently now (a lead byte split across two
    // chunks, a CR waiting for its LF).
    std::size_t a = s;
    const std::size_t floor = s > 65536 ? s - 65536 : 0;
    while (a > floor && !FixedBoundary(text_, a))
        --a;
    if (!FixedBoundary(text_, a))
        a = 0;
    std::size_t b = e;
    while (b < text_.size() && !(b > e && FixedBoundary(text_, b)))
        ++b;

    Edit edit;
    const std::size_t oldChars = DisplayLength(std::string_view(text_).substr(a, b - a));
    edit.atChar = atEnd ? chars_ - DisplayLength(std::string_view(text_).substr(a, s - a))
                        : fromChar - DisplayLength(std::string_view(text_).substr(a, s - a));
    edit.removeChars = oldChars;
    text_.replace(s, e - s, shown);
    const std::size_t newB = b - (e - s) + shown.size();
    const std::string_view region = std::string_view(text_).substr(a, newB - a);
    edit.insert = DisplayText(region);
    const std::size_t newChars = DisplayLength(region);
    chars_ = chars_ - oldChars + newChars;
    caretChar = edit.atChar + DisplayLength(std::string_view(text_).substr(a, s + shown.size() - a));
    return edit;
}

void ReceivePane::clear()
{
    text_.clear();
    chars_ = 0;
}

bool ReceivePane::setHex(bool checked)
{
    if (checked) {
        text_ = BytesToHexView(text_, text_.size());
    } else {
        if (text_.empty()) {
            hex_ = false;
            return false;
        }
        std::string compact;
        const int n = CheckHexText(text_, compact);
        text_ = HexToBytes(compact, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    hex_ = checked;
    chars_ = DisplayLength(text_);
    return true;
}

std::string ReceivePane::bytesToSave() const
{
    if (!hex_)
        return text_;
    std::string compact;
    const int n = CheckHexText(text_, compact);
    return n > 0 ? HexToBytes(compact, static_cast<std::size_t>(n)) : std::string();
}

} // namespace kova
