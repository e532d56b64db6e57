// Word replies: exactly four hexadecimal digits, optionally with CR LF, are a
// word; a word always converts and shows in every row of both models.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/ParamValues.h"
#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "FuzzCheck.h"

using kova::fuzz::Check;

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The word's value, or -1 when the reply carries none.
int ExpectedWord(std::string_view reply)
{
    if (reply.size() == 6 && reply.substr(4) == "\r\n")
        reply.remove_suffix(2);
    if (reply.size() != 4)
        return -1;
    int value = 0;
    for (const char c : reply) {
        if (DigitValue(c) < 0)
            return -1;
        value = value * 16 + DigitValue(c);
    }
    return value;
}

void ShowEverywhere(const kova::ModelDescription& description, std::string_view word, bool isWord)
{
    using namespace kova;
    EepromState state = InitialEepromState(description);
    ParamValues values = InitialValues(description, state);
    for (const ParamEntry& entry : description.table) {
        const bool shown = TakeReadWord(description, entry, word, values, state);
        if (isWord)
            Check(shown == (entry.kind != ParamKind::Counter));
        if (entry.kind == ParamKind::Counter)
            TakeReadCounter(description, entry, word, word, values);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kova;
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const int expected = ExpectedWord(reply);
    const auto word = WordReplyText(reply);
    Check(word.has_value() == (expected >= 0));

    int value = -1;
    HexWordToInt(reply, value);
    if (word) {
        Check(*word == reply.substr(0, 4));
        Check(HexWordToInt(*word, value) && value == expected);
    }
    // What the caller would show; anything that is no word must be harmless too.
    const std::string_view shown = word ? std::string_view(*word) : reply;
    ShowEverywhere(ModelA(), shown, word.has_value());
    ShowEverywhere(ModelB(), shown, word.has_value());
    return 0;
}
