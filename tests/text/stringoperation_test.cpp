/*
 * Tests conversions between three forms of the same bytes. They are raw bytes, command-text
 * notation where a byte without a visible form is written <\xNN>, and hex text that CheckHexText
 * validates into compact hex. Fixed tables pin each conversion's rules. Seeded random bytes check
 * round trips through the notation and the hex view, and that bytes to hex to notation matches
 * bytes to notation. Each conversion takes a length and must treat only that prefix.
 */
#include "text/stringoperation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace kova {
namespace {

using namespace std::string_literals;

// The largest size_t as length makes a conversion read all of its input; the Length test shows
// that lengths past the end clamp.
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

struct Case {
    std::string in;
    std::string out;
};

// Readable failure output for byte strings.
std::string Show(const std::string& s)
{
    static const char* digits = "0123456789ABCDEF";
    std::string r;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        // Printable ASCII is kept and every other byte becomes {NN}, so "A\r" shows as "A{0D}".
        if (b >= 0x20 && b < 0x7F) {
            r += ch;
        } else {
            r += "{";
            r += digits[b >> 4];
            r += digits[b & 15];
            r += "}";
        }
    }
    return r;
}

// Runs f on each input and compares through Show, so a failure names its input and shows
// non-printing bytes.
void ExpectAll(const std::vector<Case>& cases, const std::function<std::string(const std::string&)>& f)
{
    for (const Case& c : cases) {
        SCOPED_TRACE("input: " + Show(c.in));
        EXPECT_EQ(Show(f(c.in)), Show(c.out));
    }
}

// A negative CheckHexText result fails the test. The compact string returned is then empty, as the
// fault cases show.
std::string Compact(const std::string& hexText)
{
    std::string compact;
    EXPECT_GE(CheckHexText(hexText, compact), 0) << Show(hexText);
    return compact;
}

TEST(NotationToBytes, EscapesBecomeBytesAndEverythingElseIsCopied)
{
    // An escape is exactly "<", a backslash, x or X, two hex digits of either case and ">". Any
    // other sequence, including a truncated one, is copied byte for byte.
    ExpectAll(
        {
            {"", ""},
            {"AB", "AB"},
            {"<\\x41>", "A"},
            {"<\\Xa0>", "\xA0"},
            {"<\\x00>", "\0"s},
            {"<\\x02><\\x1b>", "\x02\x1B"},
            {"A<\\x0D>\r\nB", "A\r\r\nB"},
            {"<<\\x41>", "<A"},
            {"<\\x3C>\\x41>", "<\\x41>"}, // one pass: a produced "<" starts nothing
            {"\xD6\xD0\x80\xFF\0"s, "\xD6\xD0\x80\xFF\0"s},
            // Broken escapes are plain text.
            {"<\\x41", "<\\x41"},
            {"<\\x41A>", "<\\x41A>"},
            {"<\\x4>", "<\\x4>"},
            {"<\\xG1>", "<\\xG1>"},
            {"<x41>", "<x41>"},
            {"<\\y41>", "<\\y41>"},
            {"<\\x41\0"s, "<\\x41\0"s},
        },
        [](const std::string& s) { return NotationToBytes(s, kAll); });
}

TEST(BytesToNotation, ControlAndLoneHighBytesBecomeEscapes)
{
    // CR LF as a pair stays, while a lone CR or LF becomes an escape. 7F and 80 stay raw. High
    // bytes such as D6 D0 or FF FF stay as a pair, but a high byte left without a partner is
    // escaped, like the third 81 in 81 81 81.
    ExpectAll(
        {
            {"", ""},
            {"ABC", "ABC"},
            {"\0"s, "<\\x00>"},
            {"\x01", "<\\x01>"},
            {"\r\n", "\r\n"},
            {"\r", "<\\x0D>"},
            {"\n", "<\\x0A>"},
            {"\n\r", "<\\x0A><\\x0D>"},
            {"\r\r\n", "<\\x0D>\r\n"},
            {"\x1F \x7F\x80", "<\\x1F> \x7F\x80"},
            {"\xD6\xD0\xCE\xC4\r\n", "\xD6\xD0\xCE\xC4\r\n"},
            {"\xB0"
             "A",
             "<\\xB0>A"},
            {"\xFF", "<\\xFF>"},
            {"\xFF\xFF", "\xFF\xFF"},
            {"\x81\x81\x81", "\x81\x81<\\x81>"},
            {"\xA1\x80", "<\\xA1>\x80"},
            {"\x81\x7F", "<\\x81>\x7F"},
            {"\xD6\r\n", "<\\xD6>\r\n"},
        },
        [](const std::string& s) { return BytesToNotation(s, kAll); });
}

TEST(BytesToHex, EveryByteIsTwoDigitsAndASpaceOnOneLine)
{
    // No line breaks are kept: CR and LF appear only as 0D and 0A.
    ExpectAll(
        {
            {"", ""},
            {"A\r\n\0\xFF\x80"s, "41 0D 0A 00 FF 80 "},
        },
        [](const std::string& s) { return BytesToHex(s, kAll); });
}

TEST(NotationToHex, EscapesShowTheirByteAndLineBreaksStay)
{
    // Escapes give their byte, and a CR LF pair stays as a real line break. A lone CR or LF
    // becomes 0D or 0A, and a broken escape is hex of its own characters.
    ExpectAll(
        {
            {"", ""},
            {"ABC<\\x01>\r\nD", "41 42 43 01 \r\n44 "},
            {"<\\x0d>", "0D "},
            {"<\\Xff>", "FF "},
            {"<\\x0D><\\x0A>", "0D 0A "},
            {"\r", "0D "},
            {"\n\r", "0A 0D "},
            {"\r\r\n", "0D \r\n"},
            {"\r\n\r\n", "\r\n\r\n"},
            {"<\\x41", "3C 5C 78 34 31 "},
            {"\xD6\xD0\0"s, "D6 D0 00 "},
        },
        [](const std::string& s) { return NotationToHex(s, kAll); });
}

TEST(CheckHexText, BuildsCompactHexOrReportsTheFault)
{
    struct HexCase {
        std::string text;
        int result;
        std::string compact;
        std::size_t faultAt;
    };
    // On success the result is the length of the compact hex, with single digits padded to two; "1
    // 2 3" gives "010203" and 6. A group of three digits gives -2 and any other character -1, with
    // faultAt at the bad character. On success faultAt is the text's length.
    const std::vector<HexCase> cases = {
        {"", 0, "", 0},
        {"   ", 0, "", 3},
        {"41 42", 4, "4142", 5},
        {"1 2 3", 6, "010203", 5},
        {"a b ff", 6, "0A0BFF", 6},
        {"  41   42  ", 4, "4142", 11},
        {"41 4", 4, "4104", 4},
        // A line break closes a group and stays in the compact hex.
        {"41\r\n42", 6, "41\r\n42", 6},
        {"\r\n\r\n", 4, "\r\n\r\n", 4},
        {"5\r\n", 4, "05\r\n", 3},
        {"41 \r\n 42 ", 6, "41\r\n42", 9},
        {"02 6B \r\n", 6, "026B\r\n", 8},
        // A CR or LF outside a pair counts as a digit.
        {"41 \n", 4, "410\n", 4},
        {"\n\r", 2, "\n\r", 2},
        {"41\n", -2, "", 2},
        // Too many digits in a group: the third digit is the fault.
        {"4142 43", -2, "", 2},
        {"414", -2, "", 2},
        {"41 4142\r\n", -2, "", 5},
        {"414\r\n", -2, "", 2},
        {"4142 x", -2, "", 2},
        // Anything else.
        {"0x41", -1, "", 1},
        {"41 G", -1, "", 3},
        {"41\t42", -1, "", 2},
        {"414x", -1, "", 3},
        {"\xD6", -1, "", 0},
        {"41\0"s, -1, "", 2},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE("text: " + Show(c.text));
        std::string compact = "stale";
        // Stale values prove both outputs are always written; on failure compact is emptied.
        std::size_t faultAt = 12345;
        EXPECT_EQ(CheckHexText(c.text, compact, faultAt), c.result);
        EXPECT_EQ(Show(compact), Show(c.compact));
        EXPECT_EQ(faultAt, c.faultAt);
        std::string compact2 = "stale";
        // The overload without faultAt must give the same result and compact hex.
        EXPECT_EQ(CheckHexText(c.text, compact2), c.result);
        EXPECT_EQ(compact2, compact);
    }
}

TEST(HexToBytes, PairsBecomeBytesAndLineBreaksStay)
{
    // Pairs are read left to right. "414" ends with a lone 4, padded to 40 ('@'), and "A\r" reads
    // as A0.
    ExpectAll(
        {
            {"", ""},
            {"414243", "ABC"},
            {"41\r\n42", "A\r\nB"},
            {"0D0A", "\r\n"},
            {"00FF80", "\0\xFF\x80"s},
            {"ff", "\xFF"},
            // Stray CR/LF in a pair reads as digit 0; so does the missing half of an odd end.
            {"0\n", "\0"s},
            {"\n\r", "\0"s},
            {"A\r", "\xA0"},
            {"414", "A@"},
        },
        [](const std::string& s) { return HexToBytes(s, kAll); });
}

TEST(HexToNotation, FollowsTheCommandTextRules)
{
    // These follow BytesToNotation's rules except that A1 80 stays a pair. A 0D 0A pair becomes a
    // real line break, and "0\n" reads as 00, giving <\x00>.
    ExpectAll(
        {
            {"", ""},
            {"414243", "ABC"},
            {"0D", "<\\x0D>"},
            {"0D0A", "\r\n"},
            {"0D41", "<\\x0D>A"},
            {"0D\r\n", "<\\x0D>\r\n"},
            {"0D0D0A", "<\\x0D>\r\n"},
            {"\r\n", "\r\n"},
            {"0A0D", "<\\x0A><\\x0D>"},
            {"001F207F80", "<\\x00><\\x1F> \x7F\x80"},
            {"D6D0", "\xD6\xD0"},
            {"D6", "<\\xD6>"},
            {"B041", "<\\xB0>A"},
            {"B0\r\nB0", "<\\xB0>\r\n<\\xB0>"},
            {"A180", "\xA1\x80"},
            {"818181", "\x81\x81<\\x81>"},
            {"FF80FF", "\xFF\x80<\\xFF>"},
            {"3C5C7834313E", "<\\x41>"},
            {"0\n", "<\\x00>"},
        },
        [](const std::string& s) { return HexToNotation(s, kAll); });
}

TEST(TextView, SurvivesTheHexViewAndBack)
{
    ExpectAll(
        {
            {"ABC<\\x01>\r\nD", "ABC<\\x01>\r\nD"},
            {"<\\x0d>", "<\\x0D>"},
            {"<\\x41>", "A"},
            {"<", "<"},
            {"a<b", "a<b"},
            {"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},
            {"\xB0"
             "A",
             "<\\xB0>A"},
            {"<\\x0D><\\x0A>", "\r\n"},
            {"\r\n\r\n", "\r\n\r\n"},
            {"\x7F\x80\xFF\xFE", "\x7F\x80\xFF\xFE"},
        },
        [](const std::string& s) {
            // Going through the hex view normalizes escapes. Lowercase <\x0d> returns as <\x0D>,
            // and <\x41> returns as A because A needs no escape.
            const std::string compact = Compact(NotationToHex(s, kAll));
            return HexToNotation(compact, compact.size());
        });
}

// Typed hex text and what goes to the printer: the worked examples of the notation.
TEST(HexText, SendsWhatTheExamplesSay)
{
    struct SendCase {
        std::string hexText;
        int result;
        std::string bytes;
    };
    const std::vector<SendCase> cases = {
        {"1 2 3", 6, "\x01\x02\x03"},
        {"4142 43", -2, ""},
        {"0x41", -1, ""},
        {"414", -2, ""},
        {"41 4", 4, "A\x04"},
        {"", 0, ""},
        {"    ", 0, ""},
        {"\r\n\r\n", 4, "\r\n\r\n"},
        {"41\r\n42", 6, "A\r\nB"},
        {"41 \r\n42 ", 6, "A\r\nB"},
        {"414\r\n42", -2, ""},
        {"41 42 43 01 \r\n44 ", 12, "ABC\x01\r\nD"},
        {"0D 0A ", 4, "\r\n"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE("hex text: " + Show(c.hexText));
        std::string compact;
        const int n = CheckHexText(c.hexText, compact);
        EXPECT_EQ(n, c.result);
        // Since the result is the compact length, it bounds HexToBytes; a negative result sends
        // nothing.
        EXPECT_EQ(Show(HexToBytes(compact, n > 0 ? static_cast<std::size_t>(n) : 0)), Show(c.bytes));
    }
}

TEST(BytesToHexView, LineBreaksStayAndNothingIsDecoded)
{
    // Like BytesToHex, but a CR LF byte pair becomes a line break. In "\r\r\n\n" the first CR and
    // the last LF stay as 0D and 0A.
    ExpectAll(
        {
            {"", ""},
            {"A\r\nB", "41 \r\n42 "},
            {"<\\x41>", "3C 5C 78 34 31 3E "},
            {"\r\r\n\n", "0D \r\n0A "},
            {"\xFF\0"s, "FF 00 "},
        },
        [](const std::string& s) { return BytesToHexView(s, kAll); });
}

TEST(TextView, LineBreakBytesOnOneHexLineBecomeLineBreaks)
{
    const std::string hex = BytesToHex("A\r\nB\r\n", kAll);
    ASSERT_EQ(hex, "41 0D 0A 42 0D 0A ");
    // BytesToHex writes CR LF as 0D 0A on one line, yet HexToNotation still turns those pairs into
    // line breaks.
    EXPECT_EQ(HexToNotation(Compact(hex), kAll), "A\r\nB\r\n");
}

TEST(TextView, HighByteBeforeEightyIsAPairOnlyFromHex)
{
    struct PairCase {
        std::string bytes;
        std::string fromHex;
        std::string fromBytes;
    };
    const std::vector<PairCase> cases = {
        {"\xA1\x80", "\xA1\x80", "<\\xA1>\x80"},
        {"\x81\x81\xFF\x80", "\x81\x81\xFF\x80", "\x81\x81<\\xFF>\x80"},
        {"\xFF\x80\r\n", "\xFF\x80\r\n", "<\\xFF>\x80\r\n"},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(Show(c.bytes));
        const std::string fromHex = HexToNotation(Compact(BytesToHex(c.bytes, kAll)), kAll);
        EXPECT_EQ(Show(fromHex), Show(c.fromHex));
        EXPECT_EQ(Show(BytesToNotation(c.bytes, kAll)), Show(c.fromBytes));
        // A pair kept raw when read from hex still decodes back to the original bytes.
        EXPECT_EQ(NotationToBytes(fromHex, kAll), c.bytes);
    }
}

// Random bytes where every kind of byte is common, high bytes come in runs and
// the escape characters appear often enough to spell escapes now and then.
class ByteSource {
public:
    std::string Next(std::size_t maxLength)
    {
        // Length runs from 0 to maxLength.
        std::string s(engine_() % (maxLength + 1), '\0');
        for (char& c : s)
            c = static_cast<char>(Pick());
        return s;
    }

private:
    // Eight equally likely buckets. They are controls 00..1F, CR or LF, one of the eight escape
    // characters, 80, printable 20..7F, and three buckets of 81..FF. That last share makes
    // high-byte runs common.
    unsigned Pick()
    {
        static const char kEscapeParts[] = "<\\xX0aF>";
        const auto r = static_cast<std::uint32_t>(engine_());
        switch (r % 8) {
        case 0: return r >> 8 & 0x1F;
        case 1: return (r >> 8 & 1) ? '\r' : '\n';
        case 2: return static_cast<unsigned char>(kEscapeParts[(r >> 8) % 8]);
        case 3: return 0x80;
        case 4: return 0x20 + (r >> 8) % 0x60;
        default: return 0x81 + (r >> 8) % 0x7F;
        }
    }
    // Each test builds its own source with this seed, so all of them draw the same sequence of
    // strings.
    std::mt19937 engine_{20240611};
};

bool SpellsEscape(const std::string& bytes)
{
    // Static, so the pattern is compiled once across the thousands of calls.
    static const std::regex escape(R"(<\\[xX][0-9A-Fa-f]{2}>)");
    return std::regex_search(bytes, escape);
}

TEST(RoundTrip, BytesThroughCommandText)
{
    ByteSource source;
    int checked = 0;
    for (int n = 0; n < 3000; ++n) {
        const std::string bytes = source.Next(48);
        // Printable text that spells an escape is copied unchanged into notation and then decoded
        // on the way back, so the round trip must differ.
        if (SpellsEscape(bytes)) {
            EXPECT_NE(NotationToBytes(BytesToNotation(bytes, kAll), kAll), bytes) << Show(bytes);
            continue;
        }
        ++checked;
        ASSERT_EQ(Show(NotationToBytes(BytesToNotation(bytes, kAll), kAll)), Show(bytes));
    }
    // Guards against the escape filter skipping so many inputs that the check proves little.
    EXPECT_GT(checked, 2500);
}

TEST(RoundTrip, BytesThroughHexView)
{
    ByteSource source;
    for (int n = 0; n < 3000; ++n) {
        const std::string bytes = source.Next(48);
        std::string compact;
        // Two digits per byte, so the result is twice the byte count.
        ASSERT_EQ(CheckHexText(BytesToHex(bytes, kAll), compact), static_cast<int>(bytes.size() * 2));
        ASSERT_EQ(Show(HexToBytes(compact, compact.size())), Show(bytes));
    }
}

TEST(RoundTrip, HexToNotationMatchesBytesToNotation)
{
    ByteSource source;
    for (int n = 0; n < 3000; ++n) {
        std::string bytes = source.Next(48);
        for (std::size_t i = 1; i < bytes.size(); ++i) {
            // A high byte before 80 is the one place where the two paths differ, so the 80 is
            // replaced to keep the comparison exact.
            if (static_cast<unsigned char>(bytes[i - 1]) >= 0x81 && bytes[i] == '\x80')
                bytes[i] = 'A';
        }
        ASSERT_EQ(Show(HexToNotation(Compact(BytesToHex(bytes, kAll)), kAll)),
                  Show(BytesToNotation(bytes, kAll)));
    }
}

// Compact hex with line breaks and stray CR/LF, written as text and read back,
// gives the same bytes as reading it directly.
TEST(RoundTrip, HexToNotationAgreesWithHexToBytes)
{
    std::mt19937 engine(7);
    static const char* pieces[] = {"\r\n", "\r", "\n", "0D", "0A", "80", "D6",
                                   "41",   "3C", "00", "1f", "FF", "a2"};
    for (int n = 0; n < 3000; ++n) {
        std::string hex;
        // Builds 0 to 23 pieces, mixing stray CR, LF, line breaks and odd-length digits.
        for (std::size_t k = engine() % 24; k > 0; --k)
            hex += pieces[engine() % std::size(pieces)];
        // Bytes that spell an escape would be decoded when the notation is read back, so they
        // cannot match.
        if (SpellsEscape(HexToBytes(hex, kAll)))
            continue;
        ASSERT_EQ(Show(NotationToBytes(HexToNotation(hex, kAll), kAll)), Show(HexToBytes(hex, kAll)))
            << Show(hex);
    }
}

TEST(Length, ConvertsOnlyThePrefixAndClamps)
{
    using Conversion = std::string (*)(std::string_view, std::size_t);
    const std::vector<std::pair<const char*, Conversion>> conversions = {
        {"NotationToBytes", NotationToBytes}, {"BytesToNotation", BytesToNotation},
        {"HexToBytes", HexToBytes},           {"BytesToHex", BytesToHex},
        {"NotationToHex", NotationToHex},     {"HexToNotation", HexToNotation},
    };
    const std::vector<std::string> inputs = {
        "<\\x41><\\x0d>\r\nAB",
        "\r\n\xD6\xD0\x81\x80\r",
        "0D0A\r\nD6D0B041",
        "\xFF\xFF\xFF<\\x4",
    };
    for (const auto& [name, convert] : conversions) {
        for (const std::string& input : inputs) {
            // Lengths go two past the end to check clamping. Each cut point splits escapes, CR LF
            // pairs and high-byte pairs somewhere, and converting with length k must equal
            // converting only the first k bytes.
            for (std::size_t k = 0; k <= input.size() + 2; ++k) {
                SCOPED_TRACE(std::string(name) + " of " + Show(input) + " length " + std::to_string(k));
                const std::string prefix = input.substr(0, k);
                EXPECT_EQ(convert(input, k), convert(prefix, kAll));
            }
        }
    }
}

} // namespace
} // namespace kova
