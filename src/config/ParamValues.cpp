/*
 * Converts between the printer's parameter words and the per-address text values that the dialog
 * and the files use. A flag word is split into fields with FieldOf and rebuilt with BuildFlagWord,
 * which merges in the word last read, kept in EepromState, under the row's keepMask. The baud rate
 * is stored as a code from one of two lists chosen by EepromState::has56000, and SetBaud56000
 * switches lists while keeping the item's position. Reads arrive one word at a time through
 * TakeReadWord, except counters, whose two words go through TakeReadCounter; a distance counter
 * divides by whatever resolution value has been taken so far.
 */
#include "config/ParamValues.h"

#include <algorithm>
#include <cctype>

#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "platform/Language.h"

namespace kova {

namespace {

// An item index in the list in force; 2 lies before kBaud56000Position, so it is the same position
// in both lists.
constexpr int kBaud9600 = 2;
constexpr std::string_view k56000 = "56000";

// The first Baud row in the table, or null when the model has none, in which case SetBaud56000
// only updates the flag.
const ParamEntry* BaudEntry(const ModelDescription& description)
{
    for (const ParamEntry& entry : description.table)
        if (entry.kind == ParamKind::Baud)
            return &entry;
    return nullptr;
}

} // namespace

const std::string* ParamValues::find(std::uint8_t address) const
{
    const auto it = byAddress.find(address);
    // The pointer refers into byAddress; set assigns to the existing node, so it stays valid until
    // that address is erased.
    return it == byAddress.end() ? nullptr : &it->second;
}

std::string ParamValues::text(std::uint8_t address) const
{
    const std::string* value = find(address);
    return value != nullptr ? *value : std::string();
}

std::uint16_t EepromState::lastFlagWord(std::uint8_t address) const
{
    const auto it = lastFlagWords.find(address);
    return it == lastFlagWords.end() ? std::uint16_t{0} : it->second;
}

// ---- fields --------------------------------------------------------------------

std::span<const std::string_view> FieldItems(const FlagField& field)
{
    std::size_t count = 0;
    // Items are counted up to the first empty slot, so {"A", "B", "", ""} has two; a check field,
    // with no items, has none.
    while (count < field.items.size() && !field.items[count].empty())
        ++count;
    return std::span<const std::string_view>(field.items.data(), count);
}

FieldChoice FieldOf(const FlagField& field, std::uint16_t word)
{
    // Example: lowBit 2, bits 2 and word 0x00B4 give mask 3 and (0xB4 >> 2) & 3 = 45 & 3 = 1.
    const int mask = (1 << field.bits) - 1;
    const int bits = (word >> field.lowBit) & mask;
    FieldChoice choice;
    // A radio field maps its bit value through shownItem, so several values can show one item; a
    // check is on when its bits are nonzero, reversed for CheckInverted.
    if (field.kind == FieldKind::Radio)
        choice.item = field.shownItem[static_cast<std::size_t>(bits)];
    else
        choice.checked = (bits != 0) != (field.kind == FieldKind::CheckInverted);
    return choice;
}

FieldChoice InitialField(const FlagField& field)
{
    FieldChoice choice;
    if (field.kind == FieldKind::Radio)
        choice.item = field.initial;
    else
        choice.checked = field.initial != 0;
    return choice;
}

namespace {

std::uint16_t FieldBits(const FlagField& field, const FieldChoice& choice)
{
    if (field.kind != FieldKind::Radio)
        return choice.checked != (field.kind == FieldKind::CheckInverted) ? 1 : 0;
    // One-bit radio fields store the item itself and ignore codes; wider ones store codes[item],
    // and an item outside the field's items, such as -1 for none, gives 0.
    if (field.bits == 1)
        return choice.item != 0 ? 1 : 0;
    const auto items = FieldItems(field);
    if (choice.item < 0 || static_cast<std::size_t>(choice.item) >= items.size())
        return 0;
    return field.codes[static_cast<std::size_t>(choice.item)];
}

} // namespace

std::uint16_t BuildFlagWord(const ParamEntry& entry, const std::function<FieldChoice(const FlagField&)>& fieldOf,
                            std::uint16_t lastWord)
{
    // Fields with stored false add nothing; their bits come only from lastWord, and only where
    // keepMask covers them. Example: keepMask 0x00F0, lastWord 0x1234 and fields giving 0x0003
    // yield 0x0003 | 0x0030 = 0x0033.
    std::uint16_t word = 0;
    for (const FlagField& field : entry.fields)
        if (field.stored)
            word = static_cast<std::uint16_t>(word | (FieldBits(field, fieldOf(field)) << field.lowBit));
    return static_cast<std::uint16_t>(word | (lastWord & entry.keepMask));
}

std::uint16_t ShownFlagWord(const ParamEntry& entry, std::uint16_t word)
{
    // Reading the word's fields back and rebuilding normalises it: bits outside the fields and
    // keepMask are dropped, and each radio value becomes its shown item's code.
    return BuildFlagWord(entry, [word](const FlagField& field) { return FieldOf(field, word); }, word);
}

ParamValues InitialValues(const ModelDescription& description, const EepromState& state)
{
    ParamValues values;
    // Flag words start from the last word read, so its carried bits survive a fresh dialog; a Baud
    // row whose initialItem is outside the list in force is left without a value.
    for (const ParamEntry& entry : description.table) {
        switch (entry.kind) {
        case ParamKind::Flags:
            values.set(entry.address,
                       WordToHex(BuildFlagWord(entry, InitialField, state.lastFlagWord(entry.address))));
            break;
        case ParamKind::Choice: values.set(entry.address, ChoiceWord(entry.initialItem)); break;
        case ParamKind::Baud:
            if (const std::string code = BaudCode(entry.initialItem, state.has56000); !code.empty())
                values.set(entry.address, code);
            break;
        case ParamKind::Word:
        case ParamKind::Counter: break;
        }
    }
    return values;
}

// ---- choices and the baud rate ------------------------------------------------------

int ChoiceItem(std::string_view value)
{
    int word = 0;
    // Only text that parses as zero gives 0; any nonzero word, and any text that fails to parse,
    // gives 1.
    return HexWordToInt(value, word) && word == 0 ? 0 : 1;
}

std::string ChoiceWord(int item)
{
    // Only the low bit of item is kept, so item 2 gives the word for 0 and item -1 the word for 1.
    return WordToHex(static_cast<std::uint16_t>(item & 1));
}

std::vector<std::string_view> BaudItems(const ModelDescription& description, bool has56000)
{
    std::vector<std::string_view> items(description.baudItems.begin(), description.baudItems.end());
    // "56000" is removed by value, only when the model lists it and the list in force lacks it.
    if (description.has56000Item() && !has56000)
        std::erase(items, k56000);
    return items;
}

int BaudItem(std::string_view code, bool has56000)
{
    // The same code can sit at different items in the two lists: a code after kBaud56000Position
    // is one lower in the list without it.
    const auto codes = BaudCodes(has56000);
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            return static_cast<int>(i);
    return -1;
}

std::string BaudCode(int item, bool has56000)
{
    const auto codes = BaudCodes(has56000);
    if (item < 0 || static_cast<std::size_t>(item) >= codes.size())
        return {};
    return std::string(codes[static_cast<std::size_t>(item)]);
}

std::string BaudFileChar(std::string_view code)
{
    // The code's last character, for example "000B" gives "B"; an empty code gives empty text.
    return code.empty() ? std::string() : std::string(1, code.back());
}

void SetBaud56000(const ModelDescription& description, ParamValues& values, EepromState& state, bool present)
{
    const ParamEntry* baud = BaudEntry(description);
    // Values change only when the list in force actually switches and the model has a Baud row.
    // The stored code becomes its item in the old list and is re-coded at that item in the new
    // one, clamped to the new last item. Example: item 7 of the list with 56000 becomes item 6 of
    // the one without it, while item 5 keeps 5 and so takes another code. A code not in the old
    // list stays as stored.
    if (baud != nullptr && present != state.has56000) {
        if (const std::string* code = values.find(baud->address)) {
            const int item = BaudItem(*code, state.has56000);
            const int last = static_cast<int>(BaudCodes(present).size()) - 1;
            if (item >= 0)
                values.set(baud->address, BaudCode(std::min(item, last), present));
        }
    }
    state.has56000 = present;
}

bool UsbInfoHas56000(std::string_view usbInfo)
{
    // Only the first two characters count; text shorter than two characters never matches.
    const std::string_view prefix = usbInfo.substr(0, 2);
    return prefix == "02" || prefix == "05" || prefix == "07";
}

// ---- from the printer ------------------------------------------------------------------

namespace {

void TakeReadBaud(const ParamEntry& entry, std::string_view word, ParamValues& values, const EepromState& state)
{
    // "0000" selects item kBaud9600 of the list in force, "0001" to "0004" remove the value so no
    // item is chosen, and a code in the list is kept as sent.
    if (word == "0000") {
        values.set(entry.address, BaudCode(kBaud9600, state.has56000));
    } else if (word == "0001" || word == "0002" || word == "0003" || word == "0004") {
        values.erase(entry.address);
    } else if (BaudItem(word, state.has56000) >= 0) {
        values.set(entry.address, std::string(word));
    }
    // Any other code leaves the rate chosen as it was.
}

} // namespace

bool TakeReadWord(const ModelDescription& description, const ParamEntry& entry, std::string_view word,
                  ParamValues& values, EepromState& state)
{
    int value = 0;
    switch (entry.kind) {
    case ParamKind::Word:
        values.set(entry.address, std::string(word));
        // The list is switched as soon as the USB word arrives, so a baud word taken later is
        // checked against the new list and one taken earlier is re-positioned by SetBaud56000.
        if (entry.address == description.usbIdAddress && description.has56000Item())
            SetBaud56000(description, values, state, UsbInfoHas56000(word));
        return true;
    // A counter needs both its words, so the caller pairs them and hands them to TakeReadCounter.
    case ParamKind::Counter: return false;
    case ParamKind::Flags:
        if (!HexWordToInt(word, value))
            return false;
        // The raw word is remembered before normalising, so its unstored bits carry into later
        // builds while the value holds the shown word.
        state.lastFlagWords[entry.address] = static_cast<std::uint16_t>(value);
        values.set(entry.address, WordToHex(ShownFlagWord(entry, static_cast<std::uint16_t>(value))));
        return true;
    case ParamKind::Choice:
        if (!HexWordToInt(word, value))
            return false;
        values.set(entry.address, ChoiceWord(value == 0 ? 0 : 1));
        return true;
    case ParamKind::Baud: TakeReadBaud(entry, word, values, state); return true;
    }
    return false;
}

bool TakeReadCounter(const ModelDescription& description, const ParamEntry& entry, std::string_view low,
                     std::string_view high, ParamValues& values)
{
    int lowValue = 0;
    int highValue = 0;
    if (entry.kind != ParamKind::Counter || !HexWordToInt(low, lowValue) || !HexWordToInt(high, highValue))
        return false;
    // Example: low "0010" and high "0001" give 16 + 65536 = 65552.
    std::uint32_t value = static_cast<std::uint32_t>(lowValue) + static_cast<std::uint32_t>(highValue) * 65536u;
    switch (entry.counterShow) {
    case CounterShow::Plain: break;
    case CounterShow::History:
        if (lowValue == 0xFFFF && highValue == 0xFFFF)
            value = 0;
        break;
    case CounterShow::Distance:
        // Before the resolution word has been taken, its text is empty and the divisor is 11800;
        // the division truncates, so 65552 / 8000 gives 8.
        value /= values.text(description.resolutionAddress) == "0050" ? 8000u : 11800u;
        break;
    }
    values.set(entry.address, std::to_string(value));
    return true;
}

} // namespace kova
