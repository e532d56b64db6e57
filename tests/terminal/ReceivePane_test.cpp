#include <gtest/gtest.h>

#include <random>

#include "terminal/ReceivePane.h"

namespace kova {
namespace {

std::u32string Chars(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
        for (int k = 1; k < len; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += cp;
        i += len;
    }
    return out;
}

// Every row as it is drawn, rows joined by '|'.
std::string Rows(const ReceivePane& pane)
{
    std::string out;
    for (std::size_t r = 0; r < pane.rows(); ++r) {
        if (r > 0)
            out += '|';
        out += pane.shownText(pane.rowStart(r), pane.rowTextEnd(r));
    }
    return out;
}

TEST(ReceivePane, DisplayShowsEveryByte)
{
    struct Case {
        std::string bytes;
        std::u32string shown;
    };
    const Case cases[] = {
        {"OK\r\n", U"OK\n"},       {std::string("A\0B", 3), U"A\u2400B"}, {"\r", U"\u240D"},
        {"\n\r", U"\u240A\u240D"}, {"\x02k\x7F", U"\u2402k\u2421"},       {"\xD6\xD0\xCE\xC4", U"中文"},
        {"\xA1", U"\uF7A1"}, // a lone lead byte keeps its byte as a stand-in
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chars(DisplayText(c.bytes)), c.shown);
}

TEST(ReceivePane, RowsWrapAtTheirColumnsAndEndAtLineBreaks)
{
    struct Case {
        std::string bytes;
        bool hex;
        std::string rows;
    };
    const Case cases[] = {
        {"", false, ""},
        {"abcdefghij", false, "abcd|efgh|ij"},
        {"ab\r\ncd\r\n", false, "ab|cd|"},
        {"abc\xD6\xD0xy", false, "abc|\xE4\xB8\xADxy"}, // a Chinese character is two columns, never split
        {"\r\r\n\n", false, "\xE2\x90\x8D|\xE2\x90\x8A"},
        {"ABC\r\nD", true, "41 42 43 |44 "}, // hex: three columns a byte; wraps by the four columns of 1 byte
        {"A\r\n", true, "41 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ReceivePane pane;
        pane.setColumns(c.hex ? 9 : 4);
        pane.setHex(c.hex);
        pane.insert(c.bytes, 0, 0);
        EXPECT_EQ(Rows(pane), c.rows);
    }
}

TEST(ReceivePane, ChunksSplitAnywhereShowAsTheWholeWould)
{
    // A reply cut between the bytes of a character or of CR LF must show and
    // wrap the same as if it had come in one piece, in either view.
    const std::string reply = std::string("打印机\r\nOK\0\x02", 13) + "\xD6\xD0\r\n\xA1" + std::string(30, 'z') + "\r";
    std::mt19937 rng(7);
    for (const bool hex : {false, true}) {
        ReceivePane whole;
        whole.setColumns(7);
        whole.setHex(hex);
        whole.insert(reply, 0, 0);
        for (int round = 0; round < 100; ++round) {
            ReceivePane pane;
            pane.setColumns(7);
            pane.setHex(hex);
            for (std::size_t at = 0; at < reply.size();) {
                const std::size_t n = std::min<std::size_t>(1 + rng() % 4, reply.size() - at);
                EXPECT_EQ(pane.insert(reply.substr(at, n), pane.size(), pane.size()), at + n);
                at += n;
            }
            EXPECT_EQ(pane.bytes(), reply);
            EXPECT_EQ(Rows(pane), Rows(whole));
        }
    }
    // A width or a view set afterwards lays the same bytes out anew.
    ReceivePane later;
    later.insert(reply, 0, 0);
    later.setHex(true);
    later.setColumns(7);
    later.setHex(false);
    ReceivePane fresh;
    fresh.setColumns(7);
    fresh.insert(reply, 0, 0);
    EXPECT_EQ(Rows(later), Rows(fresh));
}

TEST(ReceivePane, ChunkReplacesTheSelection)
{
    ReceivePane pane;
    pane.insert("abc\xD6\xD0xyz", 0, 0);
    // The Chinese character selected (bytes 3 and 4); a chunk lands on it.
    EXPECT_EQ(pane.insert("\r\n", 3, 5), 5u);
    EXPECT_EQ(pane.bytes(), "abc\r\nxyz");
    EXPECT_EQ(pane.shownText(0, pane.size()), "abc\nxyz");
    // A CR put before an LF that is already there joins it into a line break.
    ReceivePane joined;
    joined.insert("ab\ncd", 0, 0);
    EXPECT_EQ(joined.insert("\r", 2, 2), 3u);
    EXPECT_EQ(joined.shownText(0, joined.size()), "ab\ncd");
    EXPECT_EQ(joined.rows(), 2u);
    EXPECT_EQ(joined.unitLength(2), 2u);
    EXPECT_EQ(joined.unitBefore(4), 2u);
}

TEST(ReceivePane, EveryViewAndTheSaveKeepTheBytesThatCame)
{
    // Bytes that look like an escape are bytes, never decoded: text view, hex
    // view, the way back and the save all hold exactly what came.
    const std::string first("A\0\r\n", 4);
    const std::string second = "<\\x41>\x02";
    const std::string all = first + second;
    ReceivePane pane;
    pane.insert(first, 0, 0);
    pane.insert(second, pane.size(), pane.size());
    EXPECT_EQ(pane.bytesToSave(), all);
    ASSERT_TRUE(pane.setHex(true));
    EXPECT_EQ(pane.shownText(0, pane.size()), "41 00 \n3C 5C 78 34 31 3E 02 ");
    EXPECT_EQ(pane.bytesToSave(), all);
    pane.insert(second, pane.size(), pane.size());
    ASSERT_TRUE(pane.setHex(false));
    EXPECT_EQ(pane.bytesToSave(), all + second);

    pane.clear();
    EXPECT_EQ(pane.size(), 0u);
    EXPECT_EQ(pane.rows(), 1u);
    EXPECT_FALSE(pane.setHex(false)); // nothing to convert: just unchecked
    EXPECT_FALSE(pane.Hex());
}

} // namespace
} // namespace kova
