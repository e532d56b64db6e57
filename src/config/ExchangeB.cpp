/*
 * Model B's read of the printer into its form and its update back, following the same walk as
 * model A over ParamMapB. The read clears state.has56000 first. It then reads each row, a counter
 * as two words, and fills the model while progress counts against kReadCountB. A distance counter
 * is held until the word at 0x0E has been shown. The update also clears has56000, takes every row
 * in table order with no gate check, and checks and pads the words. It sends them between two
 * CloseCommedCheck(true) calls, with no FinishUpdate and no settle pause.
 */
#include "config/ExchangeB.h"

#include <cstdio>
#include <string>
#include <vector>

#include "config/KovaRW.h"
#include "config/ParamMapB.h"

namespace kova {

namespace {

// Two uppercase hex digits, e.g. 0x2A gives "2A"; the four-byte buffer fits both digits and the
// terminator.
std::string HexAddress(std::uint8_t address)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(address));
    return text;
}

// Appended to failure messages to name the address involved.
std::string Where(std::uint8_t address)
{
    return "\n地址:0x" + HexAddress(address);
}

void Tell(ConfigContext& c, std::string_view text)
{
    // Every message here uses the dialog caption and no icon.
    c.prompt.message(std::string(text), std::string(kConfigCaption), Icon::None);
}

bool ReadEnds(ConfigContext& c, ConfigModel& model, std::string_view detail = {})
{
    // Re-enables the read button disabled at the start of ReadPrinterB; returns false so callers
    // can return it directly.
    Tell(c, std::string(kReadFailText) + std::string(detail));
    model.at("btnReadPrint").enabled = true;
    return false;
}

bool UpdateEnds(ConfigContext& c, ConfigModel& model, std::string_view detail = {})
{
    // Re-enables the update button disabled before the writes; returns false for direct return.
    Tell(c, std::string(kUpdateFailText) + std::string(detail));
    model.at("btnSetPrint").enabled = true;
    return false;
}

bool AllHex(std::string_view text)
{
    // Empty text passes; the update skips empty words before calling.
    for (char ch : text) {
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f')))
            return false;
    }
    return true;
}

// The label without its colon, for the message naming a bad value.
std::string LabelOf(const ParamEntry& entry)
{
    // Only caption is used, and only an ASCII colon is dropped, e.g. "Speed:" becomes "Speed"; an
    // empty label falls back to the control name.
    std::string name(entry.caption);
    if (name.ends_with(":"))
        name.pop_back();
    return name.empty() ? std::string(entry.control) : name;
}

} // namespace

bool ReadPrinterB(ConfigContext& c, ConfigModel& model, EepromState& state)
{
    // A closed port returns before state or any button changes.
    if (!c.link.PortOpened) {
        Tell(c, kPortNotOpenText);
        return false;
    }
    // Cleared before any word is read, so it stays false even when the read then fails.
    state.has56000 = false;
    model.at("btnReadPrint").enabled = false;

    int done = 0;
    // Every fetched word, a counter's high word included, advances progress toward kReadCountB
    // when a callback is set.
    auto read = [&](std::uint8_t address, std::string& word) {
        word = ReadConfigWord(c.link, HexAddress(address), c.clock);
        if (c.progress)
            c.progress(++done, kReadCountB);
        return word != kReadFailed;
    };
    // The distance needs the resolution text, which comes after it.
    const ParamEntry* distance = nullptr;
    std::string distanceLow;
    std::string distanceHigh;

    for (const ParamEntry& entry : ParamMapB()) {
        std::string word;
        if (!read(entry.address, word))
            return ReadEnds(c, model);
        // A counter takes two words, low at address and high at highAddress; both must parse
        // before either is shown, and a failure names the one that did not.
        if (entry.kind == ParamKind::Counter) {
            std::string high;
            if (!read(entry.highAddress, high))
                return ReadEnds(c, model);
            int unused = 0;
            if (!HexWordToInt(word, unused))
                return ReadEnds(c, model, Where(entry.address));
            if (!HexWordToInt(high, unused))
                return ReadEnds(c, model, Where(entry.highAddress));
            // Held rather than shown, because its display depends on the resolution word at 0x0E.
            if (entry.counterShow == CounterShow::Distance) {
                distance = &entry;
                distanceLow = word;
                distanceHigh = high;
            } else {
                ShowCounter(entry, word, high, model);
            }
            continue;
        }
        if (!ShowWord(entry, word, model, state))
            return ReadEnds(c, model, Where(entry.address));
        // With 0x0E in the model, the held distance is shown and the hold is cleared.
        if (entry.address == 0x0E && distance != nullptr) {
            ShowCounter(*distance, distanceLow, distanceHigh, model);
            distance = nullptr;
        }
    }

    // Update and file-save become usable only after a complete read.
    Tell(c, kReadDoneText);
    model.at("btnReadPrint").enabled = true;
    model.at("btnSetPrint").enabled = true;
    model.at("btnWrintFile").enabled = true;
    return true;
}

bool UpdatePrinterB(ConfigContext& c, ConfigModel& model, EepromState& state)
{
    // Cleared before TakeWords runs, so every row is taken with has56000 false.
    state.has56000 = false;
    // Everything is taken and checked first, so a bad value sends nothing.
    std::vector<AddressedWord> words;
    // Every row in table order is taken, with no gate check; the first failure names that row's
    // address.
    for (const ParamEntry& entry : ParamMapB()) {
        if (!TakeWords(entry, model, state, words))
            return UpdateEnds(c, model, Where(entry.address));
    }
    std::vector<AddressedWord> out;
    for (AddressedWord& word : words) {
        if (word.text.empty())
            continue;
        // A non-hex word stops the update with a message naming the label, or the address when no
        // entry matches, before anything is sent.
        if (!AllHex(word.text)) {
            const ParamEntry* entry = FindParamBByAddress(word.address);
            const std::string name = entry != nullptr ? LabelOf(*entry) : HexAddress(word.address);
            Tell(c, "“" + name + "”的值只能是十六进制数字!" + Where(word.address));
            return false;
        }
        // The printer takes exactly four digits.
        if (word.text.size() < 4)
            word.text.insert(0, 4 - word.text.size(), '0');
        // Padding is on the left, e.g. "5" goes out as "0005".
        out.push_back(std::move(word));
    }

    // The update button is disabled only here, so every earlier return leaves it as it was.
    CloseCommedCheck(c.link, true);
    model.at("btnSetPrint").enabled = false;
    const int total = static_cast<int>(out.size());
    int done = 0;
    for (const AddressedWord& word : out) {
        // A failed write stops the remaining words and re-enables the update button.
        if (!WriteConfigWord(c.link, HexAddress(word.address), word.text))
            return UpdateEnds(c, model);
        if (c.progress)
            c.progress(++done, total);
    }
    CloseCommedCheck(c.link, true);
    // The done text follows the last check-off frame at once.
    Tell(c, kUpdateDoneTextB);
    model.at("btnSetPrint").enabled = true;
    return true;
}

} // namespace kova
