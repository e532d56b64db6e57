/*
 * Tests the GBK conversion pair. GbkToUtf8 decodes any byte string, and a byte that starts no
 * character becomes U+F700 plus its value. Utf8ToGbk encodes back, or fails with a message and
 * empty output. A canonical table is checked in both directions, every one- and two-byte string
 * and seeded random strings must survive decode then encode, and every encodable BMP code point
 * must decode to itself. Concurrent calls, LfToCrLf, VisibleGbk and ReadableReply are checked too.
 */
#include "text/Gbk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kova {
namespace {

using namespace std::string_literals;

// Writes each byte as two uppercase digits and a space, so "\xD6\xD0" gives "D6 D0 ". Failures
// then show raw bytes, and strings that differ only in non-printing bytes still compare as
// different.
std::string Hex(const std::string& s)
{
    static const char* digits = "0123456789ABCDEF";
    std::string r;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        r += digits[b >> 4];
        r += digits[b & 15];
        r += ' ';
    }
    return r;
}

// Encodes one code point by hand, so the expected text does not come from the converter under
// test. For 0x4E2D it gives E4 B8 AD. It neither checks range nor rejects surrogates, which is why
// callers skip D800..DFFF.
std::string Utf8(std::uint32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Decoding and then re-encoding must give back the input exactly. An ASSERT here returns only from
// this helper, so a calling loop goes on after a failure.
void ExpectRoundTrip(const std::string& bytes)
{
    std::string back;
    std::string error;
    ASSERT_TRUE(Utf8ToGbk(GbkToUtf8(bytes), back, error)) << Hex(bytes) << error;
    ASSERT_EQ(Hex(back), Hex(bytes));
}

// A GBK byte string and its UTF-8 text, where each is the only form of the other, so the table
// serves both directions.
struct Pair {
    std::string gbk;
    std::string utf8;
};

// Both directions: these bytes and this text are each other's only form.
const std::vector<Pair> kCanonical = {
    {"", ""},
    {"AB\r\n\0\x7F"s, "AB\r\n\0\x7F"s},
    {"\x80", "€"},
    {"\xD6\xD0\xCE\xC4", "中文"},
    {"\x81\x40", "丂"},
    {"\xFE\x4F", "\uFA29"},
    {"\xA1\xA1\xA1\xA4\xA1\xAA", "\u3000·—"},
    {"\xA3\xA4\xA8\xA1\xA8\xA6", "￥āé"},
    // User-defined areas keep their private-use code points.
    {"\xAA\xA1\xAF\xFE", "\uE000\uE233"},
    {"\xF8\xA1\xFE\xFE", "\uE234\uE4C5"},
    {"\xA1\x40\xA7\xA0", "\uE4C6\uE765"},
    // Bytes that start no character.
    {"\xA1", "\uF7A1"},
    {"\xA1\xFF", "\uF7A1\uF7FF"},
    {"\x81\x30", "\uF781"
                 "0"},
    {"\xFF\xD6\xD0", "\uF7FF中"},
    {"\xA1\x7F", "\uF7A1\x7F"},
    {"\xA2\xE3", "\uF7A2\uF7E3"},
    {"\xA6\xD9", "\uF7A6\uF7D9"},
    {"\xFE\x50", "\uF7FE"
                 "P"},
    {"\xA1\xA1\xA1", "\u3000\uF7A1"},
    {"\x81\xFF\x40", "\uF781\uF7FF@"},
};

TEST(GbkToUtf8, DecodesEveryByteString)
{
    for (const Pair& p : kCanonical) {
        // Labels any failure with the input bytes, since the loop runs many cases in one test.
        SCOPED_TRACE(Hex(p.gbk));
        EXPECT_EQ(GbkToUtf8(p.gbk), p.utf8);
    }
}

TEST(GbkToUtf8, StopsAtTheEndOfTheView)
{
    const std::string buffer = "\xA1\xA1\xD6\xD0";
    // The view holds only the lead A1, so the second A1 in the buffer must not be read. A1 stands
    // alone as U+F7A1.
    EXPECT_EQ(GbkToUtf8(std::string_view(buffer).substr(0, 1)), "\uF7A1");
    EXPECT_EQ(GbkToUtf8(std::string_view(buffer).substr(0, 3)), "\u3000\uF7D6");
}

TEST(Utf8ToGbk, EncodesWhatDecodes)
{
    for (const Pair& p : kCanonical) {
        SCOPED_TRACE(p.utf8);
        // Both outputs start non-empty, which proves Utf8ToGbk replaces them rather than
        // appending.
        std::string gbk = "stale";
        std::string error = "stale";
        ASSERT_TRUE(Utf8ToGbk(p.utf8, gbk, error)) << error;
        EXPECT_EQ(Hex(gbk), Hex(p.gbk));
        EXPECT_EQ(error, "");
    }
}

TEST(Utf8ToGbk, RefusesWithoutSubstituting)
{
    // Malformed-UTF-8 messages give the byte offset from 0 where the bad sequence starts; after
    // "中", which is three bytes, the offset is 3.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A😀", "无法用 GBK 编码 U+1F600 '😀'"},
        {"Ā", "无法用 GBK 编码 U+0100 'Ā'"},
        {"\uA000", "无法用 GBK 编码 U+A000 '\uA000'"},
        // 80h reads back as the euro sign, so U+F780 stands for nothing.
        {"\uF780", "无法用 GBK 编码 U+F780 '\uF780'"},
        {"\uF741", "无法用 GBK 编码 U+F741 '\uF741'"},
        // A raw lead byte whose next byte would complete a pair.
        {"\uF7B0"
         "A",
         "无法用 GBK 编码 U+F7B0 '\uF7B0' (原始字节 B0) 后跟 U+0041 'A'"
         ":这些字节读回时会成为另一个字符"},
        {"x\uF7B0中", "无法用 GBK 编码 U+F7B0 '\uF7B0' (原始字节 B0) 后跟 U+4E2D '中'"
                      ":这些字节读回时会成为另一个字符"},
        {"\uF7A1\uF7A1", "无法用 GBK 编码 U+F7A1 '\uF7A1' (原始字节 A1) 后跟 U+F7A1 '\uF7A1'"
                         ":这些字节读回时会成为另一个字符"},
        // Malformed UTF-8.
        {"A\x80", "第 1 字节起不是有效的 UTF-8"},
        {"\xC0\x80", "第 0 字节起不是有效的 UTF-8"},
        {"\xE0\x80\x80", "第 0 字节起不是有效的 UTF-8"},
        {"\xED\xA0\x80", "第 0 字节起不是有效的 UTF-8"},
        {"ab\xE4\xB8", "第 2 字节起不是有效的 UTF-8"},
        {"\xC3"
         "A",
         "第 0 字节起不是有效的 UTF-8"},
        {"\xF4\x90\x80\x80", "第 0 字节起不是有效的 UTF-8"},
        {"中\xF8\x88\x80\x80\x80", "第 3 字节起不是有效的 UTF-8"},
    };
    for (const auto& [utf8, message] : cases) {
        SCOPED_TRACE(Hex(utf8));
        std::string gbk = "stale";
        std::string error;
        EXPECT_FALSE(Utf8ToGbk(utf8, gbk, error));
        EXPECT_EQ(error, message);
        // On refusal the output is cleared, not left holding stale or partly encoded bytes.
        EXPECT_EQ(gbk, "");
    }
}

TEST(Gbk, EveryShortByteStringSurvives)
{
    // Covers all 256 single bytes and all 65536 byte pairs, so every lead-and-trail combination is
    // tried.
    for (unsigned a = 0; a < 256; ++a) {
        ExpectRoundTrip(std::string(1, static_cast<char>(a)));
        for (unsigned b = 0; b < 256; ++b)
            ExpectRoundTrip({static_cast<char>(a), static_cast<char>(b)});
    }
}

TEST(Gbk, RandomByteStringsSurvive)
{
    // The fixed seed makes every run produce the same strings.
    std::mt19937 engine(936);
    for (int n = 0; n < 2000; ++n) {
        // Lengths run from 0 to 199.
        std::string bytes(engine() % 200, '\0');
        // Mostly high bytes, so pairs, broken pairs and lone leads all turn up.
        for (char& c : bytes) {
            const auto r = static_cast<std::uint32_t>(engine());
            // One byte in four is ASCII 00..7F and the rest have the high bit set. For example r %
            // 4 == 1 with r >> 8 & 0x7F == 0x56 gives D6.
            c = static_cast<char>(r % 4 == 0 ? r >> 8 & 0x7F : 0x80 | (r >> 8 & 0x7F));
        }
        ExpectRoundTrip(bytes);
    }
}

TEST(Gbk, WhateverEncodesDecodesToTheSameText)
{
    int encodable = 0;
    // Skips surrogates because Utf8 would turn them into invalid UTF-8.
    for (std::uint32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string text = Utf8(cp);
        std::string gbk;
        std::string error;
        // Code points that cannot be encoded are skipped; only encodable ones must round-trip.
        if (!Utf8ToGbk(text, gbk, error))
            continue;
        ++encodable;
        ASSERT_EQ(GbkToUtf8(gbk), text) << std::hex << cp;
    }
    // ASCII, the euro sign, 21791 CP936 pairs, 1894 user-defined, stand-ins 81..FF.
    EXPECT_EQ(encodable, 128 + 1 + 21791 + 1894 + 127);
    // Code points above the BMP are refused, including the highest, U+10FFFF.
    for (const std::uint32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu}) {
        std::string gbk;
        std::string error;
        EXPECT_FALSE(Utf8ToGbk(Utf8(cp), gbk, error)) << std::hex << cp;
    }
}

TEST(Gbk, FirstUseFromManyThreads)
{
    const std::string text = "打印\uE000\uF7FF€A";
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::string& result : results) {
        // Each thread writes only its own element and only reads text, so no locking is needed.
        threads.emplace_back([&text, &result] {
            std::string error;
            Utf8ToGbk(text, result, error);
        });
    }
    // All threads must finish before their results are read.
    for (std::thread& t : threads)
        t.join();
    for (const std::string& result : results)
        EXPECT_EQ(Hex(result), "B4 F2 D3 A1 AA A1 FF 80 41 ");
}

TEST(LfToCrLf, LoneLineFeedsGainACarriageReturn)
{
    // Only an LF not already preceded by CR gains one. A lone CR stays, "\n\r" becomes "\r\n\r",
    // and an embedded NUL does not stop the scan.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},     {"\n", "\r\n"},       {"a\nb", "a\r\nb"}, {"\r\n", "\r\n"},       {"\n\n", "\r\n\r\n"},
        {"\r", "\r"}, {"\r\r\n", "\r\r\n"}, {"\n\r", "\r\n\r"}, {"x\0\n"s, "x\0\r\n"s},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(Hex(in));
        EXPECT_EQ(Hex(LfToCrLf(in)), Hex(out));
    }
}

TEST(VisibleGbk, EveryByteWithoutACharacterIsWrittenOut)
{
    struct Case {
        std::string bytes;
        std::string shown;
        std::string reply; // as a message box shows a reply
    };
    // VisibleGbk writes every control byte, CR and LF included, and every byte outside a character
    // as <\xNN>; AA 55 decodes, while A5 before 5A stands alone. ReadableReply keeps CR, LF and
    // tab as they are and ends at the first NUL, as the V1 case shows.
    const std::vector<Case> cases = {
        {"\x02!\xAA\x55\xA5\x5A", "<\\x02>!\u7306<\\xA5>Z", "<\\x02>!\u7306<\\xA5>Z"},
        {"\xFF\x80", "<\\xFF><\\x80>", "<\\xFF><\\x80>"},
        {"\xB4\xF2\xD3", "\u6253<\\xD3>", "\u6253<\\xD3>"},
        {"A\r\n\tB\x1B\x7F", "A<\\x0D><\\x0A><\\x09>B<\\x1B><\\x7F>", "A\r\n\tB<\\x1B><\\x7F>"},
        {"V1\0junk"s, "V1<\\x00>junk", "V1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(VisibleGbk(c.bytes), c.shown);
        EXPECT_EQ(ReadableReply(c.bytes), c.reply);
    }
}

} // namespace
} // namespace kova
