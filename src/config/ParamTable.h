#pragma once
// What a printer model's parameter table is made of: where each parameter
// lives, how its word is encoded, which control shows it and where the
// parameter file keeps it. Both models build their tables from these rows.
#include <array>
#include <cstdint>
#include <span>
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
    // Written only while this control is enabled; empty: always.
    std::string_view writeGate;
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

// The flag words both models lay out alike.
inline constexpr FlagField kFlags1D[] = {
    Radio("RgPrnMode", 3, "打印方式", 7, "热敏  ", "热转印", 1),
    Radio("RgPaperType", 3, "纸张类型", 6, "标记纸 ", "连续纸", 1),
    {.control = "RgOutPaperMode",
     .tab = 3,
     .caption = "出纸方式",
     .kind = FieldKind::Radio,
     .lowBit = 4,
     .bits = 2,
     .items = {"切刀 ", "剥离 ", "撕离 ", "回卷"},
     .codes = {0, 1, 2, 3},
     .shownItem = {0, 1, 2, 3},
     .initial = 0},
    Check("CbDoubleBufPrint", 11, "双缓冲区打印", 3, false, true),
    Radio("RgTagMode", 3, "标记使用模式", 1, "标记  ", "标记/距离 ", 1),
};

inline constexpr FlagField kFlags1E[] = {
    Check("CbSerilCheck", 11, "串行通讯检查", 7, true),
    Check("CbInstructionCheck", 11, "指令语法检查", 6, false),
    Check("CbOpenEnterPaper", 3, "开机自动上纸", 5, false),
    Check("CbLockPanel", 11, "锁定面板按键", 4, false),
    Check("CbAutoReturn", 11, "自动返回信息", 3, false),
    Check("CbRealTimeAllow", 3, "实时指令允许", 2, true, true),
    // Dots are 10 and inches 01; 11 shows as dots.
    {.control = "RgSystemUnit",
     .tab = 3,
     .caption = "系统单位",
     .kind = FieldKind::Radio,
     .lowBit = 0,
     .bits = 2,
     .items = {"毫米", "点", "英寸"},
     .codes = {0, 2, 1},
     .shownItem = {0, 2, 1, 1},
     .initial = 0},
};

inline constexpr FlagField kFlags20[] = {
    Radio("RgHandShake", 11, "握手方式", 7, "硬握手", "软握手", 0),
    Radio("RgDataBit", 11, "数据位", 6, "8位", "7位", 0),
    // None is 00, and 01 shows as none too.
    {.control = "RgParity",
     .tab = 11,
     .caption = "校验位",
     .kind = FieldKind::Radio,
     .lowBit = 4,
     .bits = 2,
     .items = {"奇校验", "偶校验", "无校验"},
     .codes = {2, 3, 0},
     .shownItem = {2, 2, 0, 1},
     .initial = 2},
    // The printer's stop bits cannot be changed from here: bit 3 is carried over.
    {.control = "RgStopBit",
     .tab = 11,
     .caption = "停止位",
     .kind = FieldKind::Radio,
     .lowBit = 3,
     .bits = 1,
     .items = {"1位", "2位"},
     .codes = {0, 1},
     .shownItem = {0, 1},
     .initial = 0,
     .stored = false},
};

inline constexpr int kBaud56000Position = 5;

// Word texts in item order; the codes are compared and sent case-sensitively.
std::span<const std::string_view> BaudCodes(bool with56000);

} // namespace kova
