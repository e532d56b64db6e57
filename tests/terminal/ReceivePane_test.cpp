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

// The widget: applies edits as the form does.
struct View {
    std::u32string text;
    void apply(const ReceivePane::Edit& e) { text.replace(e.atChar, e.removeChars, Chars(e.insert)); }
};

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
    for (const Case& c : cases) {
        EXPECT_EQ(Chars(DisplayText(c.bytes)), c.shown);
        EXPECT_EQ(DisplayLength(c.bytes), c.shown.size());
    }
}

TEST(ReceivePane, ChunksSplitAnywhereShowAsTheWholeWould)
{
    // A reply cut between the bytes of a character or of CR LF must show the
    // same as if it had come in one piece.
    const std::string reply = std::string("打印机\r\nOK\0\x02", 13) + "\xD6\xD0\r\n\xA1";
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        ReceivePane pane;
        View view;
        std::size_t at = 0;
        while (at < reply.size()) {
            std::size_t n = 1 + rng() % 4;
            n = std::min(n, reply.size() - at);
            std::size_t caret = 0;
            view.apply(pane.insertReceived(reply.substr(at, n), pane.chars(), pane.chars(), caret));
            at += n;
            EXPECT_EQ(caret, pane.chars());
        }
        EXPECT_EQ(pane.Text(), reply);
        EXPECT_EQ(view.text, Chars(DisplayText(reply)));
    }
}

TEST(ReceivePane, ChunkReplacesTheSelection)
{
    ReceivePane pane;
    View view;
    std::size_t caret = 0;
    view.apply(pane.insertReceived("abc\xD6\xD0xyz", 0, 0, caret));
    // Select the Chinese character (display index 3) and let a chunk land on it.
    view.apply(pane.insertReceived("\r\n", 3, 4, caret));
    EXPECT_EQ(pane.Text(), "abc\r\nxyz");
    EXPECT_EQ(view.text, U"abc\nxyz");
    EXPECT_EQ(caret, 4u);
    // A CR at the caret before an LF that is already there joins it.
    view.apply(pane.insertReceived("\r", 4, 4, caret));
    view.apply(pane.insertReceived("\n", 0, 0, caret));
    EXPECT_EQ(view.text, Chars(DisplayText(pane.Text())));
}

TEST(ReceivePane, EveryViewAndTheSaveKeepTheBytesThatCame)
{
    // Bytes that look like an escape are bytes, never decoded: text view, hex
    // view, the way back and the save all hold exactly what came.
    const std::string first("A\0\r\n", 4);
    const std::string second = "<\\x41>\x02";
    const std::string all = first + second;
    ReceivePane pane;
    std::size_t caret = 0;
    pane.insertReceived(first, 0, 0, caret);
    pane.insertReceived(second, pane.chars(), pane.chars(), caret);
    EXPECT_EQ(pane.Text(), all);
    EXPECT_EQ(pane.bytesToSave(), all);
    ASSERT_TRUE(pane.setHex(true));
    EXPECT_EQ(pane.Text(), "41 00 \r\n3C 5C 78 34 31 3E 02 ");
    EXPECT_EQ(pane.bytesToSave(), all);
    pane.insertReceived(second, pane.chars(), pane.chars(), caret);
    EXPECT_EQ(pane.bytesToSave(), all + second);
    ASSERT_TRUE(pane.setHex(false));
    EXPECT_EQ(pane.Text(), all + second);
    EXPECT_EQ(pane.bytesToSave(), all + second);

    // A reply longer than one read is kept whole.
    const std::string longReply(5000, 'x');
    pane.clear();
    pane.insertReceived(longReply, 0, 0, caret);
    EXPECT_EQ(pane.bytesToSave(), longReply);

    pane.clear();
    EXPECT_FALSE(pane.setHex(false)); // nothing to convert: just unchecked
    EXPECT_FALSE(pane.Hex());
}

} // namespace
} // namespace kova
