/*
 * Converts between the printer's parameter words, held as hexadecimal text, and the named control
 * values of a ConfigModel. MakeInitialModel builds the controls from a ModelDescription's table;
 * ShowWord and ShowCounter put words read back into them; TakeWords and BuildFlagWord turn the
 * controls into the words an update sends; CheckValue vets a text before it is used. A flag word
 * is split into fields by each field's low bit and bit count, and EepromState keeps the last flag
 * word read at each address so that the bits under an entry's keep-mask go back out unchanged. The
 * baud list may gain or lose a "56000" item, which moves every later item by one, so has56000 must
 * match the list whenever BaudCodes maps an index to a code.
 */
#include "config/ConfigModel.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "platform/Language.h"

namespace kova {

namespace {

// The baud item index that the word "0000" and the file character '0' both select.
constexpr int kBaud9600 = 2;

// Copies the items into owned strings; the index is stored unchecked, so -1 or an index past the
// items is kept as given.
ControlValue MakeRadio(std::span<const std::string_view> items, int index)
{
    ControlValue value;
    for (std::string_view item : items)
        value.items.emplace_back(item);
    value.index = index;
    return value;
}

// A field's items sit in a fixed array padded with empty views, and the count stops at the first
// empty one: {"A","B","",""} gives two items.
std::span<const std::string_view> FieldItems(const FlagField& field)
{
    std::size_t count = 0;
    while (count < field.items.size() && !field.items[count].empty())
        ++count;
    return std::span<const std::string_view>(field.items.data(), count);
}

// For each field, mask is the field's width in ones; with lowBit 2 and bits 2, word 0x000C gives
// (0xC >> 2) & 3 = 3. A radio field maps that raw value through shownItem to the item it shows; a
// check box is ticked for any non-zero value, or for zero when the field is inverted.
void DecodeFlagWord(const ParamEntry& entry, std::uint16_t word, ConfigModel& model)
{
    for (const FlagField& field : entry.fields) {
        const int mask = (1 << field.bits) - 1;
        const int bits = (word >> field.lowBit) & mask;
        ControlValue& control = model.at(field.control);
        if (field.kind == FieldKind::Radio)
            control.index = field.shownItem[static_cast<std::size_t>(bits)];
        else
            control.checked = (bits != 0) != (field.kind == FieldKind::CheckInverted);
    }
}

// The reverse of DecodeFlagWord for one field, returning the raw bits before they are shifted into
// place. A check box gives 0 or 1, flipped for an inverted field. A multi-bit radio maps the
// selected item through codes, and no selection or one past the items gives 0.
std::uint16_t FieldBits(const FlagField& field, const ControlValue* control)
{
    if (field.kind != FieldKind::Radio) {
        const bool checked = control != nullptr && control->checked;
        return checked != (field.kind == FieldKind::CheckInverted) ? 1 : 0;
    }
    const int index = control != nullptr ? control->index : -1;
    if (field.bits == 1)
        return index != 0 ? 1 : 0;
    const auto items = FieldItems(field);
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return 0;
    return field.codes[static_cast<std::size_t>(index)];
}

// Accepts one leading '+' and then anything from_chars takes, so "+12" gives 12 and "-5" gives -5.
// Empty text, a lone "+", trailing characters as in "12a", and values beyond the int64 range all
// give false.
bool ParseDecimal(std::string_view text, std::int64_t& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return first != last && result.ec == std::errc() && result.ptr == last;
}

// True for empty text as well.
bool AllHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Always returns true. "0000" selects the 9600 item, "0001" to "0004" clear the selection, and any
// other word is looked up among the codes for the current has56000. A word that matches no code
// leaves the selection as it was.
bool ShowBaud(std::string_view word, ConfigModel& model, const EepromState& state)
{
    ControlValue& control = model.at("RgBaudeRate");
    if (word == "0000") {
        control.index = kBaud9600;
        return true;
    }
    if (word == "0001" || word == "0002" || word == "0003" || word == "0004") {
        control.index = -1;
        return true;
    }
    const auto codes = BaudCodes(state.has56000);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == word) {
            control.index = static_cast<int>(i);
            return true;
        }
    }
    return true;
}

// Only the first two characters count, so "0500" and "05" both bring 56000; a shorter text is
// compared as it stands.
bool IsUsb56000Prefix(std::string_view usbInfo)
{
    const std::string_view prefix = usbInfo.substr(0, 2);
    return prefix == "02" || prefix == "05" || prefix == "07";
}

} // namespace

// A control made here starts with no text, index -1, unchecked and enabled.
ControlValue& ConfigModel::at(std::string_view name)
{
    auto it = controls.find(name);
    if (it == controls.end())
        it = controls.emplace(std::string(name), ControlValue{}).first;
    return it->second;
}

const ControlValue* ConfigModel::find(std::string_view name) const
{
    const auto it = controls.find(name);
    return it == controls.end() ? nullptr : &it->second;
}

// An address with no word read yet yields 0, so none of its kept bits are set.
std::uint16_t EepromState::lastFlagWord(std::uint8_t address) const
{
    const auto it = lastFlagWords.find(address);
    return it == lastFlagWords.end() ? std::uint16_t{0} : it->second;
}

// Word and counter entries only get their enabled state, while flag fields become radio groups or
// check boxes and choice and baud entries become radio groups. The extras are created with default
// values. Two of the four buttons are created disabled.
ConfigModel MakeInitialModel(const ModelDescription& description)
{
    ConfigModel model;
    for (const ParamEntry& entry : description.table) {
        switch (entry.kind) {
        case ParamKind::Word:
        case ParamKind::Counter: model.at(entry.control).enabled = entry.initiallyEnabled; break;
        case ParamKind::Flags:
            for (const FlagField& field : entry.fields) {
                if (field.kind == FieldKind::Radio)
                    model.at(field.control) = MakeRadio(FieldItems(field), field.initial);
                else
                    model.at(field.control).checked = field.initial != 0;
            }
            break;
        case ParamKind::Choice: model.at(entry.control) = MakeRadio(entry.items, entry.initialItem); break;
        case ParamKind::Baud:
            model.at(entry.control) = MakeRadio(description.baudItems, entry.initialItem);
            break;
        }
    }
    for (const ParamEntry& extra : description.extras)
        model.at(extra.control);
    model.at("btnReadPrint");
    model.at("btnSetPrint").enabled = false;
    model.at("btnReadFile");
    model.at("btnWrintFile").enabled = false;
    return model;
}

// A plain word is stored as text without any hex check. A flag word is recorded as the address's
// last word before it is decoded. A choice selects item 0 for zero and item 1 for any other value.
bool ShowWord(const ParamEntry& entry, std::string_view word, ConfigModel& model, EepromState& state)
{
    int value = 0;
    switch (entry.kind) {
    case ParamKind::Word: model.at(entry.control).text = std::string(word); return true;
    case ParamKind::Counter: return false;
    case ParamKind::Flags:
        if (!HexWordToInt(word, value))
            return false;
        state.lastFlagWords[entry.address] = static_cast<std::uint16_t>(value);
        DecodeFlagWord(entry, static_cast<std::uint16_t>(value), model);
        return true;
    case ParamKind::Choice:
        if (!HexWordToInt(word, value))
            return false;
        model.at(entry.control).index = value == 0 ? 0 : 1;
        return true;
    case ParamKind::Baud: return ShowBaud(word, model, state);
    }
    return false;
}

// The value is low + high × 65536: low "0010" and high "0001" give 16 + 65536 = 65552. A history
// counter of all ones in both words shows 0. A distance is divided, truncating, by 8000 when
// TphResolution holds "0050" and by 11800 otherwise, so 65552 shows 8 at that resolution.
bool ShowCounter(const ParamEntry& entry, std::string_view low, std::string_view high, ConfigModel& model)
{
    int lowValue = 0;
    int highValue = 0;
    if (entry.kind != ParamKind::Counter || !HexWordToInt(low, lowValue) || !HexWordToInt(high, highValue))
        return false;
    std::uint32_t value =
        static_cast<std::uint32_t>(lowValue) + static_cast<std::uint32_t>(highValue) * 65536u;
    switch (entry.counterShow) {
    case CounterShow::Plain: break;
    case CounterShow::History:
        if (lowValue == 0xFFFF && highValue == 0xFFFF)
            value = 0;
        break;
    case CounterShow::Distance: {
        const ControlValue* resolution = model.find("TphResolution");
        value /= resolution != nullptr && resolution->text == "0050" ? 8000u : 11800u;
        break;
    }
    }
    model.at(entry.control).text = std::to_string(value);
    return true;
}

// Only stored fields add bits. Bits of the last word read are kept where the keep-mask is set:
// with a last word 0x8001, a mask 0x8000 and fields giving 0x0004, the result is 0x8004.
std::uint16_t BuildFlagWord(const ParamEntry& entry, const ConfigModel& model, const EepromState& state)
{
    std::uint16_t word = 0;
    for (const FlagField& field : entry.fields) {
        if (field.stored)
            word = static_cast<std::uint16_t>(word |
                                              (FieldBits(field, model.find(field.control)) << field.lowBit));
    }
    return static_cast<std::uint16_t>(word | (state.lastFlagWord(entry.address) & entry.keepMask));
}

// A plain word is appended as its text, unchecked and possibly empty. A counter's hexadecimal form
// is split, with its last four digits going to the entry's address and its first four to
// highAddress; 65552 gives "0010" and "0001". A choice sends the low bit of its index.
bool TakeWords(const ParamEntry& entry, const ConfigModel& model, const EepromState& state,
               std::vector<AddressedWord>& out)
{
    const ControlValue* control = entry.control.empty() ? nullptr : model.find(entry.control);
    const std::string text = control != nullptr ? control->text : std::string();
    const int index = control != nullptr ? control->index : -1;
    switch (entry.kind) {
    case ParamKind::Word: out.push_back({entry.address, text}); return true;
    case ParamKind::Counter: {
        if (!entry.written)
            return true;
        std::int64_t value = 0;
        if (!ParseDecimal(text, value))
            return false;
        const std::string hex = CounterToHex(static_cast<std::uint32_t>(value));
        out.push_back({entry.address, hex.substr(4)});
        out.push_back({entry.highAddress, hex.substr(0, 4)});
        return true;
    }
    case ParamKind::Flags:
        out.push_back({entry.address, WordToHex(BuildFlagWord(entry, model, state))});
        return true;
    case ParamKind::Choice:
        out.push_back({entry.address, WordToHex(static_cast<std::uint16_t>(index & 1))});
        return true;
    case ParamKind::Baud: {
        const auto codes = BaudCodes(state.has56000);
        if (index >= 0 && static_cast<std::size_t>(index) < codes.size())
            out.push_back({entry.address, std::string(codes[static_cast<std::size_t>(index)])});
        return true;
    }
    }
    return false;
}

// A plain word must be hex digits, at most four, and empty text passes. A counter must be 0 to
// 0xFFFFFFFF: "-1" parses but is out of range. Text of digits only that still fails to parse is
// too long for int64, so "99999999999999999999" is out of range while "12a" is not a number. A
// flag word of at most eight digits always fits stoul's unsigned long; "10000" is out of range.
ValueFault CheckValue(const ParamEntry& entry, std::string_view text)
{
    switch (entry.kind) {
    case ParamKind::Word:
        if (!AllHex(text))
            return ValueFault::NotANumber;
        return text.size() > 4 ? ValueFault::OutOfRange : ValueFault::None;
    case ParamKind::Counter: {
        std::int64_t value = 0;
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
        if (text.empty() || text.size() > 8 || !AllHex(text))
            return ValueFault::NotANumber;
        const unsigned long value = std::stoul(std::string(text), nullptr, 16);
        return value > 0xFFFF ? ValueFault::OutOfRange : ValueFault::None;
    }
    case ParamKind::Choice:
    case ParamKind::Baud: return ValueFault::None;
    }
    return ValueFault::None;
}

std::string_view ValueRangeText(const ParamEntry& entry)
{
    switch (entry.kind) {
    case ParamKind::Word: return Tr(QT_TRANSLATE_NOOP("kova", "0~FFFF (至多4位十六进制数)"));
    case ParamKind::Counter: return "0~4294967295";
    case ParamKind::Flags: return "0~FFFF";
    case ParamKind::Choice: return "0000, 0001";
    case ParamKind::Baud: return "0~9, A, B, C";
    }
    return {};
}

// "56000" goes in at kBaud56000Position, clamped to the list's end, or is removed. The index is
// kept as a number and only clamped to the last item, so removing the item from eight entries
// turns index 7 into 6. An empty list leaves -1.
void SetBaud56000(ConfigModel& model, EepromState& state, bool present)
{
    ControlValue& baud = model.at("RgBaudeRate");
    auto& items = baud.items;
    auto it = std::find(items.begin(), items.end(), "56000");
    if (present && it == items.end()) {
        const auto position = std::min<std::size_t>(kBaud56000Position, items.size());
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), "56000");
    } else if (!present && it != items.end()) {
        items.erase(it);
    }
    if (baud.index >= static_cast<int>(items.size()))
        baud.index = static_cast<int>(items.size()) - 1;
    state.has56000 = present;
}

void ApplyUsbDeviceId(ConfigModel& model, EepromState& state, std::string_view usbInfo)
{
    SetBaud56000(model, state, IsUsb56000Prefix(usbInfo));
}

// Only the last character of bundSet counts, upper-cased. '0' selects 9600, '1' to '4' clear the
// selection and '5' to '9' select items 0 to 4. With 56000, 'C' selects item 5, the inserted
// 56000, and 'A' and 'B' select 6 and 7; without it, 'A' and 'B' select 5 and 6. Any other
// character leaves the selection alone. Where the model has no 56000 item, has56000 keeps its
// earlier value.
void ApplyFileBaud(const ModelDescription& description, ConfigModel& model, EepromState& state,
                   std::string_view usbInfo, std::string_view bundSet)
{
    const char code =
        bundSet.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(bundSet.back())));
    if (description.has56000Item())
        SetBaud56000(model, state, IsUsb56000Prefix(usbInfo) || code == 'C');
    ControlValue& baud = model.at("RgBaudeRate");
    if (code == '0')
        baud.index = kBaud9600;
    else if (code >= '1' && code <= '4')
        baud.index = -1;
    else if (code >= '5' && code <= '9')
        baud.index = code - '5';
    else if (state.has56000 && code >= 'A' && code <= 'C')
        baud.index = code == 'C' ? 5 : code - 'A' + 6;
    else if (!state.has56000 && (code == 'A' || code == 'B'))
        baud.index = code - 'A' + 5;
}

// The last character of the selected item's code, taken from the list that matches has56000. No
// selection, or an index past the codes, gives empty text.
std::string BaudFileChar(const ConfigModel& model, const EepromState& state)
{
    const ControlValue* baud = model.find("RgBaudeRate");
    const auto codes = BaudCodes(state.has56000);
    if (baud == nullptr || baud->index < 0 || static_cast<std::size_t>(baud->index) >= codes.size())
        return {};
    return std::string(1, codes[static_cast<std::size_t>(baud->index)].back());
}

} // namespace kova
