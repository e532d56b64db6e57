#pragma once
// What a printer model's parameter table is made of: where each parameter
// lives, how its word is encoded, which control shows it and where the
// parameter file keeps it. Both models build their tables from these rows.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kova {

enum class ParamKind {
    Word,    // edit text sent and shown as it stands
    Counter, // two words, low word first
    Flags,   // low byte split over radio groups and check boxes
    Choice,  // whole word: 0 is item 0, anything else item 1
    Baud,    // code table, with or without "56000"
};

enum class KeyFilter { None, Hex, Decimal };

enum class CounterShow {
    Plain,    // unsigned decimal
    Distance, // divided by 8000 or 11800 after the resolution text
    History,  // FFFF FFFF is shown as 0
};

enum class FieldKind { Radio, Check, CheckInverted };

// One control's bits inside a flag word.
struct FlagField {
    std::string_view control;
    int tab = 3;
    std::string_view caption;
    FieldKind kind = FieldKind::Radio;
    int lowBit = 0;
    int bits = 1;
    std::array<std::string_view, 4> items{}; // radio items, as they stand
    std::array<std::uint8_t, 4> codes{};     // bit value stored for item i
    std::array<std::int8_t, 4> shownItem{};  // item shown for bit value v
    int initial = 0;                         // item, or 1 when checked
    bool extended = false;
    bool stored = true; // false: shown only, its bit is carried over
};

struct ParamEntry {
    std::uint8_t address = 0;
    std::uint8_t highAddress = 0; // counters only
    ParamKind kind = ParamKind::Word;
    std::string_view control;
    int tab = 3;
    std::string_view caption;
    std::string_view caption2; // counters with a two-line label
    std::string_view hint;
    KeyFilter filter = KeyFilter::Hex;
    int maxLength = 4; // 0: no limit
    bool extended = false;
    bool initiallyEnabled = true;
    bool readOnly = false;
    bool hidden = false;
    bool written = true; // by an update
    // Written only while model A's extended group is open.
    bool gated = false;
    CounterShow counterShow = CounterShow::Plain;
    std::uint16_t keepMask = 0;
    std::span<const FlagField> fields{};
    std::span<const std::string_view> items{}; // choices
    int initialItem = -1;
    std::string_view section;
    std::string_view key;
    std::string_view fileDefault;
    bool fileExtended = false; // saved only while MEDIA_SENSITIVE_SET is enabled
    int fileOrder = 0;         // position among the sections a save writes, from 1
};

// The first entry holding the address (a counter's high word included), or null.
const ParamEntry* FindParam(std::span<const ParamEntry> table, std::uint8_t address);
const ParamEntry* FindParam(std::span<const ParamEntry> table, std::string_view control);

// A one-bit radio group whose item i stores bit value i.
constexpr FlagField Radio(std::string_view control, int tab, std::string_view caption, int bit,
                          std::string_view item0, std::string_view item1, int initial, bool extended = false)
{
    return {.control = control,
            .tab = tab,
            .caption = caption,
            .kind = FieldKind::Radio,
            .lowBit = bit,
            .bits = 1,
            .items = {item0, item1},
            .codes = {0, 1},
            .shownItem = {0, 1},
            .initial = initial,
            .extended = extended};
}

constexpr FlagField Check(std::string_view control, int tab, std::string_view caption, int bit, bool checked,
                          bool inverted = false)
{
    return {.control = control,
            .tab = tab,
            .caption = caption,
            .kind = inverted ? FieldKind::CheckInverted : FieldKind::Check,
            .lowBit = bit,
            .bits = 1,
            .items = {},
            .codes = {},
            .shownItem = {},
            .initial = checked ? 1 : 0};
}

// A row at another place in a model's parameter file.
constexpr ParamEntry FiledAt(ParamEntry row, int fileOrder)
{
    row.fileOrder = fileOrder;
    return row;
}

// The label without its colon; a row with none goes by its control or section.
std::string ParamName(const ParamEntry& entry);

inline constexpr int kBaud56000Position = 5;

// Word texts in item order; the codes are compared and sent case-sensitively.
std::span<const std::string_view> BaudCodes(bool with56000);

} // namespace kova
