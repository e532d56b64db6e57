/*
 * Holds received bytes unchanged and keeps rows_, the start offset of each screen row, for the
 * current view and column count. insert splices a chunk in and reflows from the row before the
 * change, while setHex and setColumns reflow every row. Layout walks units (a CR LF pair, a GBK
 * character in text view, or else one byte) and wraps when the next unit would pass columns_.
 * shownText turns only the requested range into UTF-8 or hex groups, and DisplayText decodes
 * text-view bytes with control pictures.
 */
#include "terminal/ReceivePane.h"

#include <algorithm>
#include <malloc.h>

#include "text/Gbk.h"

namespace kova {

namespace {

bool IsControl(unsigned char b)
{
    return b < 0x20 || b == 0x7F;
}

void AppendPicture(std::string& out, unsigned char b)
{
    // Pictures sit at U+2400 plus the byte, with DEL at U+2421: byte 0x1B gives U+241B, written as
    // the UTF-8 bytes E2 90 9B.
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
        // CR LF becomes one '\n'; a lone CR or LF shows as its picture like any other control
        // byte.
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += '\n';
            i += 2;
        } else {
            AppendPicture(out, b);
            ++i;
        }
        runStart = i;
    }
    flushRun(bytes.size());
    return out;
}

bool ReceivePane::lineBreakAt(std::size_t offset) const
{
    return bytes_[offset] == '\r' && offset + 1 < bytes_.size() && bytes_[offset + 1] == '\n';
}

std::size_t ReceivePane::unitLength(std::size_t offset) const
{
    if (offset >= bytes_.size())
        return 0;
    if (lineBreakAt(offset))
        return 2;
    const auto b = static_cast<unsigned char>(bytes_[offset]);
    if (hex_ || IsControl(b))
        return 1;
    return GbkCharLength(bytes_, offset);
}

std::size_t ReceivePane::unitBefore(std::size_t offset) const
{
    if (offset == 0)
        return 0;
    // Units never reach back past a row's start, so walk from there.
    std::size_t i = rows_[rowOf(offset - 1)];
    std::size_t last = i;
    while (i < offset) {
        last = i;
        i += unitLength(i);
    }
    return last;
}

std::size_t ReceivePane::unitWidth(std::size_t length) const
{
    if (hex_)
        return 3;
    return length; // a Chinese character is two columns wide; a line break never gets here
}

void ReceivePane::pushRow(std::size_t start)
{
    if (rows_.size() == rows_.capacity())
        rows_.reserve(rows_.size() + rows_.size() / 4 + 64);
    rows_.push_back(start);
}

void ReceivePane::reflow(std::size_t fromRow)
{
    // Rows up to fromRow keep their starts; every later row is rebuilt by walking from that row's
    // start.
    rows_.resize(fromRow + 1);
    std::size_t col = 0;
    for (std::size_t i = rows_.back(); i < bytes_.size();) {
        const std::size_t length = unitLength(i);
        if (length == 2 && lineBreakAt(i)) {
            i += 2;
            pushRow(i);
            col = 0;
            continue;
        }
        const std::size_t width = unitWidth(length);
        // col > 0 lets a unit wider than the row still sit alone on a row; with 80 columns and col
        // 79, a two-column character moves to the next row.
        if (col > 0 && col + width > columns_) {
            pushRow(i);
            col = 0;
        }
        col += width;
        i += length;
    }
}

std::size_t ReceivePane::insert(std::string_view chunk, std::size_t from, std::size_t to)
{
    if (from > to)
        std::swap(from, to);
    from = std::min(from, bytes_.size());
    to = std::min(to, bytes_.size());
    const std::size_t row = rowOf(from);
    // Grown by a quarter, not doubled: a long session costs its bytes, not twice them.
    const std::size_t needed = bytes_.size() - (to - from) + chunk.size();
    if (needed > bytes_.capacity())
        bytes_.reserve(std::max(needed, bytes_.capacity() + bytes_.capacity() / 4));
    bytes_.replace(from, to - from, chunk);
    // The unit before the change may pair with what came (a lead byte, a CR).
    reflow(row > 0 ? row - 1 : 0);
    return from + chunk.size();
}

void ReceivePane::clear()
{
    std::string().swap(bytes_);
    std::vector<std::size_t>{0}.swap(rows_);
    malloc_trim(0); // a long session's memory goes back to the system, not only to the heap
}

bool ReceivePane::setHex(bool checked)
{
    // Unchecking with nothing held leaves hex_ off and returns false; any other change rebuilds
    // every row.
    if (!checked && bytes_.empty()) {
        hex_ = false;
        return false;
    }
    hex_ = checked;
    reflow(0);
    return true;
}

void ReceivePane::setColumns(std::size_t columns)
{
    // Widths below 4 are raised to 4, and an unchanged width skips the reflow.
    columns = std::max<std::size_t>(columns, 4);
    if (columns == columns_)
        return;
    columns_ = columns;
    reflow(0);
}

std::size_t ReceivePane::rowTextEnd(std::size_t row) const
{
    const std::size_t end = row + 1 < rows_.size() ? rows_[row + 1] : bytes_.size();
    // Only a row that has a next row loses its trailing CR LF; the last row's text runs to the end
    // of the bytes.
    if (end >= rows_[row] + 2 && bytes_[end - 2] == '\r' && bytes_[end - 1] == '\n' && row + 1 < rows_.size())
        return end - 2;
    return end;
}

std::size_t ReceivePane::rowOf(std::size_t offset) const
{
    // upper_bound finds the first row starting after offset, so the row before it holds offset;
    // rows_[0] is always 0, which keeps the result from going below row 0.
    return static_cast<std::size_t>(std::upper_bound(rows_.begin(), rows_.end(), offset) - rows_.begin()) - 1;
}

std::string ReceivePane::shownText(std::size_t from, std::size_t to) const
{
    to = std::min(to, bytes_.size());
    from = std::min(from, to);
    const std::string_view part = std::string_view(bytes_).substr(from, to - from);
    if (!hex_)
        return DisplayText(part);
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(part.size() * 3);
    for (std::size_t i = 0; i < part.size(); ++i) {
        // In hex view each byte shows as two digits and a space, but a CR LF pair still shows as a
        // line break rather than as "0D 0A ".
        if (part[i] == '\r' && i + 1 < part.size() && part[i + 1] == '\n') {
            out += '\n';
            ++i;
            continue;
        }
        const auto b = static_cast<unsigned char>(part[i]);
        const char group[] = {kDigits[b >> 4], kDigits[b & 0xF], ' '};
        out.append(group, 3);
    }
    return out;
}

} // namespace kova
