/*
 * Decides whether a parameter's text fits its kind, and turns a stored file value into the
 * engine's value and the printer's word. CheckValue sorts text into fitting, not a number or out
 * of range by kind alone. JudgeFileValue builds on it, adds the checks that need the model (its
 * baud characters, the flag bits its options can show) and words each refusal with the section,
 * the shown value, the allowed values and the key. AllowedValues supplies the allowed-values part
 * of that wording.
 */
#include "config/ParamDomain.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "config/ConfigTexts.h"
#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "platform/Language.h"
#include "text/Gbk.h"

namespace kova {

namespace {

bool AllHex(std::string_view text)
{
    // Empty text passes, since all_of holds over no characters; CheckValue therefore lets an empty
    // Word through, and JudgeFileValue turns empty text away before it calls CheckValue.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// One to maxDigits hexadecimal digits, as a number.
bool HexNumber(std::string_view text, std::size_t maxDigits, std::uint32_t& value)
{
    // Length and digits are checked first, so from_chars' result needs no look: at most eight hex
    // digits always fit 32 bits, "FFFFFFFF" being 4294967295.
    if (text.empty() || text.size() > maxDigits || !AllHex(text))
        return false;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return true;
}

// The baud character a value spells, upper-cased: the last, with only "0" before it.
char BaudChar(std::string_view text)
{
    // Up to three zeros may stand before the last character: "0007" and "7" give '7', "a" gives
    // 'A', while "10" and "00007" give '\0'. A single character has an empty prefix, which
    // find_first_not_of passes.
    if (text.empty() || text.size() > 4 || text.substr(0, text.size() - 1).find_first_not_of('0') != std::string_view::npos)
        return '\0';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
}

// The baud characters as a message lists them: "0, 5~9, A, B, C".
std::string BaudCharsText(std::string_view chars)
{
    std::string text;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        std::size_t run = i;
        // Only consecutive digits join a run, so "056789ABC" gives "0, 5~9, A, B, C": '0' and '5'
        // are not neighbours, and letters stay apart even when they follow one another.
        while (run + 1 < chars.size() && chars[run + 1] == chars[run] + 1 && std::isdigit(static_cast<unsigned char>(chars[run + 1])))
            ++run;
        if (!text.empty())
            text += ", ";
        text += chars[i];
        if (run > i) {
            text += '~';
            text += chars[run];
        }
        i = run;
    }
    return text;
}

} // namespace

bool ParseDecimal(std::string_view text, std::int64_t& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a minus but not a plus, so a plus is stepped over by hand; a lone "+"
    // leaves nothing and fails.
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    // The whole text must be consumed and must fit 64 bits, so "12a" and a twenty-digit number
    // both fail. "-5" passes here and is left to the caller's range check.
    return first != last && result.ec == std::errc() && result.ptr == last;
}

ValueFault CheckValue(const ParamEntry& entry, std::string_view text)
{
    switch (entry.kind) {
    case ParamKind::Word:
        if (!AllHex(text))
            return ValueFault::NotANumber;
        // Five hex digits or more, such as "10000", is a number too big for one word, hence
        // OutOfRange rather than NotANumber.
        return text.size() > 4 ? ValueFault::OutOfRange : ValueFault::None;
    case ParamKind::Counter: {
        std::int64_t value = 0;
        // A parsed value must fit the counter's two words: "-1" and "4294967296" are OutOfRange.
        if (ParseDecimal(text, value))
            return value < 0 || value > 0xFFFFFFFFll ? ValueFault::OutOfRange : ValueFault::None;
        const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
        // Only too many digits for any number left it unparsed.
        const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        return allDigits ? ValueFault::OutOfRange : ValueFault::NotANumber;
    }
    case ParamKind::Flags: {
        std::uint32_t value = 0;
        if (!HexNumber(text, 8, value))
            return ValueFault::NotANumber;
        // Eight digits are read so that a zero-padded "0000FFFF" is accepted, while "10000" is
        // worth too much for one word.
        return value > 0xFFFF ? ValueFault::OutOfRange : ValueFault::None;
    }
    case ParamKind::Choice:
    // Text the dialog makes for these kinds always fits; a file's Choice or Baud value is judged
    // in JudgeFileValue itself.
    case ParamKind::Baud: return ValueFault::None;
    }
    return ValueFault::None;
}

std::string AllowedValues(const ModelDescription& description, const ParamEntry& entry)
{
    switch (entry.kind) {
    case ParamKind::Word: return Tr(QT_TRANSLATE_NOOP("config", "0~FFFF (至多4位十六进制数)"));
    case ParamKind::Counter: return "0~4294967295";
    case ParamKind::Flags: return "0~FFFF";
    case ParamKind::Choice: return "0, 1";
    case ParamKind::Baud: return BaudCharsText(description.baudFileChars);
    }
    return {};
}

FileValue JudgeFileValue(const ModelDescription& description, const ParamEntry& entry, std::string_view stored)
{
    FileValue judged;
    if (stored.empty())
        return judged;
    auto refuse = [&](std::string_view pattern) {
        judged.verdict = FileValue::Verdict::Refused;
        const std::string allowed = AllowedValues(description, entry);
        // The value as a screen may show it: a file's bytes never drive a terminal.
        const std::string shown = VisibleGbk(stored);
        // Only the out-of-range message names the allowed values; the not-a-number messages take
        // just the section and the shown value.
        judged.problem = (pattern == kFileOutOfRangeText ? Arg(Tr(pattern), {entry.section, shown, allowed})
                                                         : Arg(Tr(pattern), {entry.section, shown})) +
                         "\n" + Arg(Tr(kFileKeyText), {entry.key});
        return judged;
    };
    auto take = [&](std::string value, std::string word) {
        judged.verdict = FileValue::Verdict::Taken;
        judged.value = std::move(value);
        judged.word = std::move(word);
        return judged;
    };
    std::uint32_t number = 0;
    switch (entry.kind) {
    case ParamKind::Word:
        switch (CheckValue(entry, stored)) {
        case ValueFault::NotANumber: return refuse(kFileNotHexText);
        case ValueFault::OutOfRange: return refuse(kFileOutOfRangeText);
        case ValueFault::None: break;
        }
        // Already checked, so this parse cannot fail. The value keeps the file's spelling, while
        // the word gets the normalised form, "1a" going out as WordToHex of 0x1A.
        HexNumber(stored, 4, number);
        return take(std::string(stored), WordToHex(static_cast<std::uint16_t>(number)));
    case ParamKind::Counter: {
        switch (CheckValue(entry, stored)) {
        case ValueFault::NotANumber: return refuse(kFileNotDecimalText);
        case ValueFault::OutOfRange: return refuse(kFileOutOfRangeText);
        case ValueFault::None: break;
        }
        std::int64_t count = 0;
        ParseDecimal(stored, count);
        // "+0042" is kept as the value, while the word becomes "42" for comparing spellings.
        return take(std::string(stored), std::to_string(count));
    }
    case ParamKind::Flags:
        switch (CheckValue(entry, stored)) {
        case ValueFault::NotANumber: return refuse(kFileNotHexText);
        case ValueFault::OutOfRange: return refuse(kFileOutOfRangeText);
        case ValueFault::None: break;
        }
        HexNumber(stored, 8, number);
        // Each option's bits must name one of its items: a word the options
        // cannot show would go out as another.
        if (const std::uint16_t shown = ShownFlagWord(entry, static_cast<std::uint16_t>(number)); shown != number) {
            judged.verdict = FileValue::Verdict::Refused;
            judged.problem = Arg(Tr(kFileFlagBitsText), {entry.section, VisibleGbk(stored), WordToHex(shown)}) + "\n" +
                             Arg(Tr(kFileKeyText), {entry.key});
            return judged;
        }
        // Unlike a Word, a Flags value is stored in the normalised spelling too, so value and word
        // are equal.
        return take(WordToHex(static_cast<std::uint16_t>(number)), WordToHex(static_cast<std::uint16_t>(number)));
    case ParamKind::Choice:
        // HexNumber allows four digits here, so "00001" is refused as not hexadecimal while "0001"
        // is 1.
        if (!HexNumber(stored, 4, number))
            return refuse(kFileNotHexText);
        if (number > 1)
            return refuse(kFileOutOfRangeText);
        return take(ChoiceWord(static_cast<int>(number)), ChoiceWord(static_cast<int>(number)));
    case ParamKind::Baud: {
        const char c = BaudChar(stored);
        // Example: "0008" becomes '8', taken only if the model's baud characters include '8'; "10"
        // yields '\0' and is refused as out of range.
        if (c == '\0' || description.baudFileChars.find(c) == std::string_view::npos)
            return refuse(kFileOutOfRangeText);
        // "0" is the file's default, 9600.
        const std::string code = c == '0' ? std::string("0007") : std::string("000") + c;
        return take(code, code);
    }
    }
    return judged;
}

} // namespace kova
