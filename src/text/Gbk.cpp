/*
 * Converts GBK bytes to UTF-8 and back, and renders GBK for display. Decoding looks each
 * lead/trail pair up in kDecodeTable, and encoding uses a 64K reverse table built lazily from that
 * same table, so the two directions agree. A byte that starts no character decodes to the private
 * code point kStandInBase + byte, which keeps GbkToUtf8 lossless. Utf8ToGbk maps those code points
 * back to their bytes and refuses one whose byte would pair with the next byte. Visible, behind
 * VisibleGbk and ReadableReply, builds on decodePair and GbkToUtf8 and writes control bytes and
 * non-characters as "<\xHH>".
 */
#include "text/Gbk.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>
#include "platform/Language.h"

namespace kova {
namespace {

constexpr unsigned kLeadFirst = 0x81;
constexpr unsigned kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFE;
// 0xFE - 0x40 + 1 = 191 trail values per lead row; with 126 lead rows (0x81..0xFE) the table needs
// 126 × 191 = 24066 entries.
constexpr unsigned kTrailCount = kTrailLast - kTrailFirst + 1;

constexpr std::uint32_t kEuro = 0x20AC; // byte 80h alone, as Windows decodes it
// Byte b that starts no character decodes as kStandInBase + b. 80h is never
// one (it is the euro sign), so the stand-ins are U+F781..U+F7FF.
constexpr std::uint32_t kStandInBase = 0xF700;
// 0x80 is left out of this range because a lone 80h decodes to kEuro, so the range is
// U+F781..U+F7FF.
constexpr std::uint32_t kStandInFirst = kStandInBase + 0x81;
constexpr std::uint32_t kStandInLast = kStandInBase + 0xFF;

constexpr std::uint16_t kDecodeTable[] = {
#include "GbkTable.inc"
};
// A table of the wrong size fails to compile instead of giving wrong indexes or reading past the
// array.
static_assert(std::size(kDecodeTable) == (kLeadLast - kLeadFirst + 1) * kTrailCount);

unsigned byteOf(char c)
{
    // Casting through unsigned char gives 128..255 for bytes 80h..FFh even where char is signed.
    return static_cast<unsigned char>(c);
}

// The character of a double-byte pair, 0 if the pair is not valid.
std::uint16_t decodePair(unsigned lead, unsigned trail)
{
    // The range check comes before the index; every caller treats a result of 0 as "no pair".
    if (lead < kLeadFirst || lead > kLeadLast || trail < kTrailFirst || trail > kTrailLast)
        return 0;
    // Row-major index: lead 0x81 with trail 0x40 gives 0, and lead 0x82 with trail 0x41 gives 1 ×
    // 191 + 1 = 192.
    return kDecodeTable[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)];
}

// BMP code point -> lead << 8 | trail, 0 where GBK has no double-byte code.
const std::vector<std::uint16_t>& encodeTable()
{
    // A function-local static is built once, on the first call, and C++11 makes that
    // initialisation thread-safe; it holds 65536 two-byte entries.
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> t(0x10000, 0);
        for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                // When two pairs decode to the same code point, the later pair (higher lead, then
                // higher trail) overwrites the earlier one, so encoding yields that pair.
                if (const std::uint16_t cp = decodePair(lead, trail))
                    t[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
        return t;
    }();
    return table;
}

void appendUtf8(std::string& out, std::uint32_t cp)
{
    // UTF-8 by range. For example, U+20AC goes through the three-byte branch: E0|2 = E2, 80|(0x82
    // & 3F) = 82, 80|2C = AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads one character at i and advances; false (i unchanged) on overlong
// forms, surrogates, values past U+10FFFF, truncated or stray bytes.
bool readUtf8(std::string_view s, std::size_t& i, std::uint32_t& cp)
{
    // Precondition: i < s.size(). The callers' loops guarantee it.
    const unsigned b0 = byteOf(s[i]);
    std::size_t len = 0;
    std::uint32_t least = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, least = 0x10000;
    } else {
        return false;
    }
    // i < s.size() holds here, so the subtraction cannot wrap.
    if (s.size() - i < len)
        return false;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned b = byteOf(s[i + k]);
        // Every continuation byte must have the form 10xxxxxx.
        if ((b & 0xC0) != 0x80)
            return false;
        cp = cp << 6 | (b & 0x3F);
    }
    // Leads F5..F7 pass the mask test but give at least 0x140000 and are refused here. ED A0 80
    // gives the surrogate D800 and is refused too.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // i moves only on success, so a caller still holds the offset where the bad sequence starts.
    i += len;
    return true;
}

std::string hexNumber(std::uint32_t value, int width)
{
    char buf[16];
    // "%0*X" pads to at least `width` digits and never truncates, so U+1F600 keeps all five
    // digits.
    std::snprintf(buf, sizeof buf, "%0*X", width, static_cast<unsigned>(value));
    return buf;
}

// "U+1F600 '😀'"
std::string describe(std::string_view utf8Char, std::uint32_t cp)
{
    return "U+" + hexNumber(cp, 4) + " '" + std::string(utf8Char) + "'";
}

} // namespace

std::size_t GbkCharLength(std::string_view gbk, std::size_t at)
{
    // Also covers at >= size. With no trail byte there, the character takes one byte.
    if (at + 1 >= gbk.size())
        return 1;
    return decodePair(byteOf(gbk[at]), byteOf(gbk[at + 1])) ? 2 : 1;
}

std::string GbkToUtf8(std::string_view gbk)
{
    std::string out;
    // Reserves 1.5×, since a two-byte pair becomes at most three UTF-8 bytes.
    out.reserve(gbk.size() + gbk.size() / 2);
    for (std::size_t i = 0; i < gbk.size();) {
        const unsigned b = byteOf(gbk[i]);
        if (b < 0x80) {
            out += gbk[i];
            ++i;
        } else if (b == 0x80) {
            appendUtf8(out, kEuro);
            ++i;
        } else if (const std::uint16_t cp = i + 1 < gbk.size() ? decodePair(b, byteOf(gbk[i + 1])) : 0) {
            appendUtf8(out, cp);
            i += 2;
        } else {
            // For example, FFh becomes U+F7FF, which is written as EF 9F BF.
            appendUtf8(out, kStandInBase + b);
            ++i;
        }
    }
    return out;
}

bool Utf8ToGbk(std::string_view utf8, std::string& gbk, std::string& error)
{
    const std::vector<std::uint16_t>& table = encodeTable();
    std::string out;
    out.reserve(utf8.size());
    // A stand-in byte that could lead a pair: the next byte must not complete one,
    // or the bytes would read back as a different character.
    unsigned openLead = 0;
    std::size_t openLeadAt = 0;
    // `out` is discarded on failure, so gbk never receives a partial result.
    const auto fail = [&](std::string message) {
        gbk.clear();
        error = std::move(message);
        return false;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        std::uint32_t cp = 0;
        if (!readUtf8(utf8, i, cp))
            return fail(
                Arg(Tr(QT_TRANSLATE_NOOP("text", "第 %1 字节起不是有效的 UTF-8")), {std::to_string(start)}));
        const std::size_t firstByte = out.size();
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp == kEuro) {
            out += '\x80';
        } else if (cp < table.size() && table[cp] != 0) {
            out += static_cast<char>(table[cp] >> 8);
            out += static_cast<char>(table[cp] & 0xFF);
        } else if (cp >= kStandInFirst && cp <= kStandInLast) {
            out += static_cast<char>(cp - kStandInBase);
        } else {
            return fail(Arg(Tr(QT_TRANSLATE_NOOP("text", "无法用 GBK 编码 %1")),
                            {describe(utf8.substr(start, i - start), cp)}));
        }
        // This checks the first byte just written against decodePair. For example, U+F781 followed
        // by 'A' would give 81 41, which reads back as a pair and so is refused. A following '0'
        // (30h) is below the trail range and is accepted.
        if (openLead != 0 && decodePair(openLead, byteOf(out[firstByte])) != 0) {
            const std::string_view lead = utf8.substr(openLeadAt, start - openLeadAt);
            return fail(
                Arg(Tr(QT_TRANSLATE_NOOP(
                        "text", "无法用 GBK 编码 %1 (原始字节 %2) 后跟 %3:这些字节读回时会成为另一个字符")),
                    {describe(lead, kStandInBase + openLead), hexNumber(openLead, 2),
                     describe(utf8.substr(start, i - start), cp)}));
        }
        // Set after every character, so only the character that comes directly after can be
        // refused.
        openLead = cp >= kStandInFirst && cp <= kStandInLast ? cp - kStandInBase : 0;
        openLeadAt = start;
    }
    gbk = std::move(out);
    error.clear();
    return true;
}

std::string LfToCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\nb" becomes "a\r\nb". An existing "\r\n" and a lone "\r" are copied unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

namespace {

// The user-defined rows decode to private code points no font draws.
bool privateUse(std::uint32_t cp)
{
    // 0xE000..0xF8FF is the BMP Private Use Area.
    return cp >= 0xE000 && cp <= 0xF8FF;
}

std::string Visible(std::string_view gbk, bool keepLayout)
{
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    auto escape = [&out](unsigned b) {
        constexpr char kDigits[] = "0123456789ABCDEF";
        const char e[] = {'<', '\\', 'x', kDigits[b >> 4], kDigits[b & 0xF], '>'};
        out.append(e, sizeof e);
    };
    for (std::size_t i = 0; i < gbk.size();) {
        const unsigned b = byteOf(gbk[i]);
        // Control bytes and DEL. With keepLayout, only CR, LF and TAB pass through raw; everything
        // else becomes an escape.
        if (b < 0x20 || b == 0x7F) {
            if (keepLayout && (b == '\r' || b == '\n' || b == '\t'))
                out += static_cast<char>(b);
            else
                escape(b);
            ++i;
        } else if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (GbkCharLength(gbk, i) == 2 && !privateUse(decodePair(b, byteOf(gbk[i + 1])))) {
            out += GbkToUtf8(gbk.substr(i, 2));
            i += 2;
        } else {
            // Covers 80h, FFh, and a lead byte without a valid trail.
            escape(b);
            ++i;
        }
    }
    return out;
}

} // namespace

std::string VisibleGbk(std::string_view gbk)
{
    return Visible(gbk, false);
}

std::string ReadableReply(std::string_view reply)
{
    // find returns npos when there is no zero byte, and substr(0, npos) then keeps the whole
    // reply.
    return Visible(reply.substr(0, reply.find('\0')), true);
}

} // namespace kova
