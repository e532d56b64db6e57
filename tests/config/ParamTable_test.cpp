/*
 * Checks the parameter tables of ModelA and ModelB through a data-driven API: a ModelDescription
 * holds the entries, ParamValues holds the text of each address, and EepromState carries what
 * outlives one dialog, such as the last flag words read and whether the baud list has a 56000
 * item. A read goes through TakeReadWord or TakeReadCounter into the values, and controls are
 * changed with SetField or SetValue. TakeUpdateWords then turns the values back into addressed
 * words, optionally filtered to some entries. The tests cover table layout, file sections and
 * keys, initial values, the bit layout of flag words, counter display and the rules that pick the
 * baud list and its codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigRig.h"
#include "config/ModelDescription.h"
#include "config/ParamFile.h"
#include "config/ParamValues.h"

namespace kova::test {
namespace {

// Looks up an entry by address in the given description, recording a failure that names the
// address when there is none.
const ParamEntry& Entry(const ModelDescription& model, std::uint8_t address)
{
    const ParamEntry* entry = model.find(address);
    EXPECT_NE(entry, nullptr) << int(address);
    return *entry;
}

// The item the dialog shows for a field of a flag word, a choice or the baud
// rate; "<none>" when it shows none.
std::string Selected(const ModelDescription& description, const ParamValues& values, const EepromState& state,
                     std::string_view name)
{
    // Row gives the entry that owns the name, either as its own control or through one of its flag
    // fields, which the last branch then searches.
    const ParamEntry& entry = Row(description, name);
    int item = -1;
    std::vector<std::string_view> items;
    // The baud item is decoded against the list in force, which has an extra 56000 item while
    // state.has56000 is set.
    if (entry.kind == ParamKind::Baud) {
        item = BaudShown(description, values, state);
        items = BaudItems(description, state.has56000);
    } else if (entry.kind == ParamKind::Choice) {
        // A choice keeps the whole word as text, and ChoiceItem turns that text into an item
        // index.
        item = ChoiceItem(values.text(entry.address));
        items.assign(entry.items.begin(), entry.items.end());
    } else {
        for (const FlagField& field : entry.fields)
            if (field.control == name) {
                item = Field(description, values, name).item;
                const auto fieldItems = FieldItems(field);
                items.assign(fieldItems.begin(), fieldItems.end());
            }
    }
    if (item < 0 || item >= static_cast<int>(items.size()))
        return "<none>";
    return std::string(items[static_cast<std::size_t>(item)]);
}

// The words an update sends for the parameter at address alone.
std::vector<AddressedWord> Take(const ModelDescription& description, std::uint8_t address,
                                const ParamValues& values)
{
    std::vector<AddressedWord> out;
    std::string failure;
    // The predicate compares entry addresses in memory, so it relies on Entry returning a
    // reference into the description's table; only that one entry's words are taken.
    const ParamEntry* only = &Entry(description, address);
    EXPECT_TRUE(TakeUpdateWords(description, values, out, failure,
                                [only](const ParamEntry& entry) { return &entry == only; }))
        << failure;
    return out;
}

TEST(ParamTableA, UnusedAddressesHaveNoEntry)
{
    // Addresses that model A's table leaves out; lookup must return null for each.
    for (int address : {0x01, 0x17, 0x29, 0x2E, 0x2F, 0x3C, 0x3D, 0x43, 0x49, 0x53})
        EXPECT_EQ(ModelA().find(static_cast<std::uint8_t>(address)), nullptr) << address;
}

TEST(ParamTableA, ControlNamesAreUniqueAndFileKeysToo)
{
    std::set<std::string_view> controls;
    std::set<std::string_view> sections;
    std::size_t count = 0;
    for (const ParamEntry& entry : ModelA().table) {
        // Every entry must have its own file section and a non-empty key.
        EXPECT_TRUE(sections.insert(entry.section).second) << entry.section;
        EXPECT_FALSE(entry.key.empty());
        // A flag word has no control of its own; its fields carry the control names instead, and
        // each field is counted once.
        if (entry.kind == ParamKind::Flags) {
            EXPECT_TRUE(entry.control.empty());
            for (const FlagField& field : entry.fields) {
                EXPECT_TRUE(controls.insert(field.control).second) << field.control;
                ++count;
            }
        } else {
            EXPECT_TRUE(controls.insert(entry.control).second) << entry.control;
            ++count;
        }
    }
    // Equal set size and count mean no control name appeared twice across entries and fields.
    EXPECT_EQ(controls.size(), count);
    EXPECT_EQ(sections.size(), 74u - 4u);
}

TEST(ParamTableA, AnUpdateWritesAtMostSixtyEightWords)
{
    std::vector<AddressedWord> out;
    std::string failure;
    // The update runs over the whole table with no filter.
    ASSERT_TRUE(TakeUpdateWords(ModelA(), FilledValues(ModelA()), out, failure)) << failure;
    EXPECT_EQ(out.size(), 68u);
    std::set<int> addresses;
    for (const AddressedWord& word : out)
        addresses.insert(word.address);
    // The other three counters, at 0x0C, 0x4A and 0x4C, write neither their low nor their high
    // word.
    for (int never : {0x0C, 0x0D, 0x4A, 0x4B, 0x4C, 0x4D})
        EXPECT_EQ(addresses.count(never), 0u) << never;
}

TEST(ParamTableA, KeepMasksCoverExactlyTheBitsNoControlStores)
{
    int flagWords = 0;
    for (const ParamEntry& entry : ModelA().table) {
        if (entry.kind != ParamKind::Flags)
            continue;
        ++flagWords;
        int stored = 0;
        for (const FlagField& field : entry.fields) {
            // A field of width bits at lowBit covers ((1 << bits) - 1) << lowBit; a two-bit field
            // at bit 4 covers 0x0030.
            if (field.stored)
                stored |= ((1 << field.bits) - 1) << field.lowBit;
        }
        // Stored bits and the keep mask must not overlap and must together fill all sixteen bits,
        // so each bit of a flag word comes either from a field or from the word last read.
        EXPECT_EQ(stored & entry.keepMask, 0) << int(entry.address);
        EXPECT_EQ(stored | entry.keepMask, 0xFFFF) << int(entry.address);
    }
    // Model A has eight flag words.
    EXPECT_EQ(flagWords, 8);
}

TEST(ParamTableA, LabelsAndEditsCarryTheirAttributes)
{
    struct Case {
        std::string_view control;
        std::string_view caption;
        std::string_view hint;
        KeyFilter filter;
        int maxLength;
        int tab;
    };
    // Hex edits take four characters and the decimal counters ten, enough for 4294967295; the
    // edits without a key filter have maxLength 0 here.
    const Case cases[] = {
        {"LabelLen", "标签长度:", "地址:0x00", KeyFilter::Hex, 4, 11},
        {"TearOffAdjust", "撕离位置调整:", "地址:0x18", KeyFilter::Hex, 4, 3},
        {"LABEL_COMMAND_PREFIX", "标签指令前导符:", "地址:0x46，斑马指令", KeyFilter::Hex, 4, 3},
        {"EXTEND_FLASH_NAME", "扩展FLASH名称:", "地址:0x4E，斑马指令", KeyFilter::None, 0, 11},
        {"EXTEND_RAM_NAME", "扩展RAM名称:", "地址:0x4F，斑马指令", KeyFilter::None, 0, 11},
        {"EditUserID", "客户身份验证ID:", "地址:0x50", KeyFilter::None, 0, 11},
        {"PRINTER_Y_ADJUST", "纵向偏移调整:", "地址:0x52，斑马指令", KeyFilter::Hex, 4, 3},
        {"PrintTicketNumber", "张数记录(张):", "地址:0x0A", KeyFilter::Decimal, 10, 12},
        {"CUTNORECORD", "切刀切纸", "地址:0x4C", KeyFilter::Decimal, 10, 11},
        {"USB_DEVICE_ID", "USB设备信息:", "地址:0x40", KeyFilter::Hex, 4, 12},
    };
    for (const Case& c : cases) {
        const ParamEntry* entry = ModelA().find(c.control);
        ASSERT_NE(entry, nullptr) << c.control;
        EXPECT_EQ(entry->caption, c.caption) << c.control;
        EXPECT_EQ(entry->hint, c.hint) << c.control;
        EXPECT_EQ(entry->filter, c.filter) << c.control;
        EXPECT_EQ(entry->maxLength, c.maxLength) << c.control;
        EXPECT_EQ(entry->tab, c.tab) << c.control;
    }
    EXPECT_TRUE(ModelA().find("TphStorbeTimeMax")->readOnly);
    EXPECT_TRUE(ModelA().find("Flag1")->hidden);
    EXPECT_TRUE(ModelA().find("FLAG2")->hidden);
}

TEST(ParamTableA, ExtendedGroupIsExactlyTheListedControls)
{
    const std::set<std::string_view> expected = {"RgPaperOutManage",
                                                 "RgBuzzerMode",
                                                 "RgAutoCheck",
                                                 "SensorType",
                                                 "RgAnchorMode",
                                                 "RgNibblePart",
                                                 "RgHistoryControl",
                                                 "communication",
                                                 "PrintHistory",
                                                 "HistoryRecordtype",
                                                 "MEDIA_SENSITIVE_SET",
                                                 "MEDIA_SENSER_F_SET",
                                                 "MEDIA_SENSER_T_SET",
                                                 "CON_MEDIA_FLAG_AD_T",
                                                 "CON_MEDIA_FLAG_AD_F",
                                                 "NOC_MEDIA_FLAG_AD_T",
                                                 "NOC_MEDIA_FLAG_AD_F",
                                                 "LABEL_LENGTH_T",
                                                 "LABEL_LENGTH_F",
                                                 "GAP_LENGTH_F",
                                                 "GAP_LENGTH_T",
                                                 "Flag1",
                                                 "FLAG2",
                                                 "USB_DEVICE_ID",
                                                 "EXIST_JUDGE_VAL",
                                                 "RBN_JUDGE_VAL"};
    // Both whole entries and single flag fields can belong to the extended group, so both levels
    // are collected.
    std::set<std::string_view> extended;
    for (const ParamEntry& entry : ModelA().table) {
        if (entry.extended)
            extended.insert(entry.control);
        for (const FlagField& field : entry.fields) {
            if (field.extended)
                extended.insert(field.control);
        }
    }
    EXPECT_EQ(extended, expected);
}

TEST(ParamTableA, FileSectionsKeysAndDefaults)
{
    struct Case {
        std::uint8_t address;
        std::string_view section;
        std::string_view key;
        std::string_view fileDefault;
        bool fileExtended;
    };
    // fileExtended is set here for MEDIA_SENSITIVE_SET, FLAG1, USB Info and the TPH distance
    // record; an empty file default is allowed, as for 0x2A.
    const Case cases[] = {
        {0x00, "Label Len", "LabelLen", "400", false},
        {0x50, "User Id", "UserId", "00", false},
        {0x0E, "Tph Resolution", "TphResolution", "50", false},
        {0x2A, "MEDIA_SENSITIVE_SET", "MEDIA_SENSITIVE_SET", "", true},
        {0x3E, "FLAG1", "FLAG1", "55AA", true},
        {0x40, "USB Info", "USBInfo", "0001", true},
        {0x4A, "TPH Distance RECORD", "TPHDistanceRecord", "0000", true},
        {0x0A, "Print Ticket Number", "PrintTicketNumber", "0000", false},
        {0x2D, "TPH Type", "TPHType", "0000", false},
        {0x47, "Label comma", "Labelcomma", "002C", false},
        {0x1D, "System Set 1", "SystemSet1", "0070", false},
        {0x32, "Printer Config", "PrinterConfig", "0000", false},
        {0x20, "Comm Set", "CommSet", "0000", false},
        {0x21, "Bund Set", "BundSet", "0000", false},
        {0x44, "Usb Mode", "UsbMode", "0000", false},
    };
    for (const Case& c : cases) {
        const ParamEntry& entry = Entry(ModelA(), c.address);
        EXPECT_EQ(entry.section, c.section);
        EXPECT_EQ(entry.key, c.key);
        EXPECT_EQ(entry.fileDefault, c.fileDefault);
        EXPECT_EQ(entry.fileExtended, c.fileExtended) << c.section;
    }
}

TEST(ParamTableA, InitialValues)
{
    struct Case {
        std::string_view name;
        std::string_view selected; // empty for check boxes
        bool checked;
    };
    // Items with trailing spaces must match exactly; rows with an empty selected text are check
    // boxes and compare checked instead.
    const Case cases[] = {
        {"RgPrnMode", "热转印", false},
        {"RgOutPaperMode", "切刀 ", false},
        {"RgTagMode", "标记/距离 ", false},
        {"CbDoubleBufPrint", "", false},
        {"CbSerilCheck", "", true},
        {"CbRealTimeAllow", "", true},
        {"CbDynicCheck", "", true},
        {"RgSystemUnit", "毫米", false},
        {"RgParity", "无校验", false},
        {"RgTagSensor", "反射", false},
        {"RgExistSensorType", "透射", false},
        {"RgAutoCheck", "关闭", false},
        {"RgCutType", "类型2", false},
        {"RgSensorSet", "单反射安装", false},
        {"RgBaudeRate", "9600", false},
        {"RgUSBMode", "API模式", false},
        {"RgPrinterType", "以往自动校验控制方法", false},
    };
    // Values are built from the state InitialEepromState gives, the same pair a fresh dialog would
    // use.
    const EepromState state = InitialEepromState(ModelA());
    const ParamValues values = InitialValues(ModelA(), state);
    for (const Case& c : cases) {
        if (!c.selected.empty()) {
            EXPECT_EQ(Selected(ModelA(), values, state, c.name), c.selected) << c.name;
        } else {
            EXPECT_EQ(Field(ModelA(), values, c.name).checked, c.checked) << c.name;
        }
    }
    for (std::string_view edit : {"PrintTicketNumber", "LabelLen", "MEDIA_SENSITIVE_SET"})
        EXPECT_EQ(Value(ModelA(), values, edit), "") << edit;
    // The extended group starts open, and the eight-item baud list shows the initial state has the
    // 56000 item.
    EXPECT_TRUE(values.extendedOpen);
    EXPECT_EQ(BaudItems(ModelA(), state.has56000).size(), 8u);
}

TEST(ParamTableA, FlagWordsShowInTheirControls)
{
    struct Case {
        std::uint8_t address;
        std::string_view word;
        std::string_view control;
        std::string_view selected; // empty: a check box, see checked
        bool checked;
    };
    // Each row reads one word into fresh values. For 0x1E both 0x0003 and 0x0002 show the same
    // unit item, and bit 2 is inverted: 0x0004 clears CbRealTimeAllow and 0x0000 sets it. For
    // 0x20, bits 4 and 5 hold the parity, 01 showing the same item as 00; lowercase text such as
    // ff01 is accepted.
    const Case cases[] = {
        {0x1D, "00A8", "RgPrnMode", "热转印", false},
        {0x1D, "00A8", "RgPaperType", "标记纸 ", false},
        {0x1D, "00A8", "RgOutPaperMode", "撕离 ", false},
        {0x1D, "00A8", "CbDoubleBufPrint", "", false},
        {0x1D, "00A8", "RgTagMode", "标记  ", false},
        {0x1D, "0030", "RgOutPaperMode", "回卷", false},
        {0x1D, "0000", "CbDoubleBufPrint", "", true},
        {0x1E, "0003", "RgSystemUnit", "点", false},
        {0x1E, "0002", "RgSystemUnit", "点", false},
        {0x1E, "0001", "RgSystemUnit", "英寸", false},
        {0x1E, "0080", "CbSerilCheck", "", true},
        {0x1E, "0004", "CbRealTimeAllow", "", false},
        {0x1E, "0000", "CbRealTimeAllow", "", true},
        {0x20, "0010", "RgParity", "无校验", false},
        {0x20, "0020", "RgParity", "奇校验", false},
        {0x20, "0030", "RgParity", "偶校验", false},
        {0x20, "0008", "RgStopBit", "2位", false},
        {0x30, "0008", "CbDynicCheck", "", false},
        {0x30, "0001", "RgCutType", "类型2", false},
        {0x31, "0004", "RgBuzzerMode", "出错蜂鸣器循环鸣叫", false},
        {0x32, "00C0", "RgOptionSet", "一键一灯", false},
        {0x32, "0080", "RgOptionSet", "三键三灯", false},
        {0x32, "0030", "RgSensorSet", "同时安装", false},
        {0x32, "0010", "RgSensorSet", "单反射安装", false},
        {0x33, "0080", "communication", "邮政专用", false},
        {0x33, "ff01", "RgNibblePart", "开启", false},
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelA(), state);
        ASSERT_TRUE(TakeReadWord(ModelA(), Entry(ModelA(), c.address), c.word, values, state)) << c.word;
        if (c.selected.empty()) {
            EXPECT_EQ(Field(ModelA(), values, c.control).checked, c.checked) << c.control << " " << c.word;
        } else {
            EXPECT_EQ(Selected(ModelA(), values, state, c.control), c.selected) << c.control << " " << c.word;
        }
    }
}

TEST(ParamTableA, FlagWordsAreRebuiltWithTheirKeepMasks)
{
    struct Case {
        std::uint8_t address;
        std::string_view read;
        std::string_view control; // changed after the read, empty for none
        int index;                // radio item, or 0/1 for a check box
        std::string_view written;
    };
    // 0x1D read as 0xFF05 with RgOutPaperMode set to item 3 writes 0xFF35, the kept 0xFF05 plus 3
    // in bits 4 and 5. 0x1E read as 0xFFFF with CbSerilCheck cleared writes 0xFF7E: bit 7 is
    // cleared by the box and bit 0 by the unit 11 being stored as 10.
    const Case cases[] = {
        {0x1D, "00A8", "", 0, "00A8"},
        {0x1D, "12FF", "", 0, "12FF"},
        {0x1D, "FF05", "RgOutPaperMode", 3, "FF35"},
        {0x1E, "0003", "", 0, "0002"},
        {0x1E, "FFFF", "CbSerilCheck", 0, "FF7E"},
        {0x1E, "0000", "CbRealTimeAllow", 0, "0004"},
        {0x1E, "0000", "RgSystemUnit", 2, "0001"},
        {0x1F, "00FF", "RgTagSensor", 0, "007F"},
        {0x20, "0010", "", 0, "0000"},
        {0x20, "A01F", "", 0, "A00F"},
        {0x20, "0008", "RgStopBit", 0, "0008"},
        {0x20, "0000", "RgParity", 1, "0030"},
        {0x30, "0020", "CbDynicCheck", 0, "0028"},
        {0x31, "00E0", "RgBuzzer", 1, "00E2"},
        {0x32, "000B", "RgOptionSet", 2, "008B"},
        {0x32, "00F0", "", 0, "0000"},
        {0x33, "5AFF", "RgCSMode", 0, "5ABF"},
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelA(), state);
        ASSERT_TRUE(TakeReadWord(ModelA(), Entry(ModelA(), c.address), c.read, values, state));
        // The index doubles as the checked flag: 0 clears a check box, any other index sets it.
        if (!c.control.empty())
            SetField(ModelA(), values, state, c.control, FieldChoice{c.index, c.index != 0});
        const std::vector<AddressedWord> expected = {{c.address, std::string(c.written)}};
        // Only this word is taken, so the whole rebuilt word is compared: kept bits from the read
        // plus the fields as they now stand.
        EXPECT_EQ(Take(ModelA(), c.address, values), expected) << int(c.address) << " " << c.read;
    }
}

TEST(ParamTableA, FlagWordsStartFromTheFieldsAndTheLastWord)
{
    EepromState state;
    ParamValues values = InitialValues(ModelA(), state);
    // 0x1D: thermal transfer, continuous, cutter, double buffer off, mark/distance.
    EXPECT_EQ(values.text(0x1D), "00CA");
    // 0x1E: serial check on, real-time allowed (inverted), millimetres.
    EXPECT_EQ(values.text(0x1E), "0080");
    EXPECT_EQ(values.text(0x20), "0000");
    // A later dialog keeps the bits no field stores from the word last read.
    state.lastFlagWords[0x20] = 0xA000;
    values = InitialValues(ModelA(), state);
    EXPECT_EQ(values.text(0x20), "A000");
}

TEST(ParamTableA, NonHexNumbersAreRefusedWithoutChange)
{
    // Flag words 0x1D and 0x20 and the whole-word choices 0x44 and 0x45 must reject text that is
    // not hex, including empty text.
    for (std::uint8_t address :
         {std::uint8_t{0x1D}, std::uint8_t{0x20}, std::uint8_t{0x44}, std::uint8_t{0x45}}) {
        EepromState state;
        state.lastFlagWords[address] = 0x1234;
        ParamValues values = InitialValues(ModelA(), state);
        // The copy taken before the reads proves a refused read changes neither the values nor the
        // remembered flag word.
        const ParamValues before = values;
        EXPECT_FALSE(TakeReadWord(ModelA(), Entry(ModelA(), address), "zz", values, state)) << int(address);
        EXPECT_FALSE(TakeReadWord(ModelA(), Entry(ModelA(), address), "", values, state)) << int(address);
        EXPECT_EQ(state.lastFlagWord(address), 0x1234);
        EXPECT_EQ(values, before);
    }
}

TEST(ParamTableA, WordEditsPassTextThrough)
{
    struct Case {
        std::uint8_t address;
        std::string_view text;
    };
    // Plain word edits store the read text as given: lowercase, six characters and empty text are
    // all kept without parsing.
    const Case cases[] = {{0x00, "0190"}, {0x18, "00ab"}, {0x50, "ABCDEF"}, {0x42, ""}, {0x4E, "0045"}};
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelA(), state);
        ASSERT_TRUE(TakeReadWord(ModelA(), Entry(ModelA(), c.address), c.text, values, state));
        EXPECT_EQ(values.text(c.address), c.text);
    }
}

TEST(ParamTableA, WholeWordChoices)
{
    struct Case {
        std::uint8_t address;
        std::string_view read;
        int index;
        std::string_view written;
    };
    // In these cases any nonzero word selects item 1 and writes back 0x0001, so 0x00ff and 0x8000
    // both become 0x0001.
    const Case cases[] = {
        {0x44, "0000", 0, "0000"}, {0x44, "0001", 1, "0001"}, {0x44, "00ff", 1, "0001"},
        {0x45, "0000", 0, "0000"}, {0x45, "8000", 1, "0001"},
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelA(), state);
        ASSERT_TRUE(TakeReadWord(ModelA(), Entry(ModelA(), c.address), c.read, values, state));
        EXPECT_EQ(ChoiceItem(values.text(c.address)), c.index) << c.read;
        const std::vector<AddressedWord> expected = {{c.address, std::string(c.written)}};
        EXPECT_EQ(Take(ModelA(), c.address, values), expected);
    }
}

TEST(ParamTableA, CountersAreShownFromTwoWords)
{
    struct Case {
        std::string_view control;
        std::string_view low;
        std::string_view high;
        std::string_view resolution;
        std::string_view shown;
    };
    // The high word supplies the top 16 bits: 0x1170 with 0x0001 is 0x11170, 70000. Distance
    // divides by 8000 only for resolution "0050": 0x3E80 is 16000 and shows 2, while "0051" or
    // empty text show 1; 0x15C4D is 89165 and shows 11. The TPH distance and cut counters show 0
    // when both words are 0xFFFF, in either letter case.
    const Case cases[] = {
        {"PrintTicketNumber", "1170", "0001", "", "70000"},
        {"PrintTicketNumber", "FFFF", "FFFF", "", "4294967295"},
        {"PrintDistanceRecord", "3E80", "0000", "0050", "2"},
        {"PrintDistanceRecord", "3E80", "0000", "0051", "1"},
        {"PrintDistanceRecord", "3E80", "0000", "", "1"},
        {"PrintDistanceRecord", "3E7F", "0000", "0050", "1"},
        {"PrintDistanceRecord", "5C4D", "0001", "0050", "11"},
        {"TPHDISTANCERECORD", "FFFF", "FFFF", "", "0"},
        {"TPHDISTANCERECORD", "ffff", "ffff", "", "0"},
        {"TPHDISTANCERECORD", "FFFF", "0000", "", "65535"},
        {"CUTNORECORD", "FFFF", "FFFF", "", "0"},
        {"CUTNORECORD", "0000", "FFFF", "", "4294901760"},
    };
    for (const Case& c : cases) {
        // Each case starts from empty values, so only the resolution set next affects the distance
        // shown.
        ParamValues values;
        SetValue(ModelA(), values, "TphResolution", std::string(c.resolution));
        ASSERT_TRUE(TakeReadCounter(ModelA(), *ModelA().find(c.control), c.low, c.high, values));
        EXPECT_EQ(Value(ModelA(), values, c.control), c.shown) << c.control << " " << c.low << c.high;
    }
    ParamValues values;
    SetValue(ModelA(), values, "PrintTicketNumber", "7");
    // Non-hex text or an empty word makes the read fail and leaves the shown value unchanged, here
    // 7.
    EXPECT_FALSE(TakeReadCounter(ModelA(), *ModelA().find("PrintTicketNumber"), "12G4", "0000", values));
    EXPECT_FALSE(TakeReadCounter(ModelA(), *ModelA().find("PrintTicketNumber"), "0000", "", values));
    EXPECT_EQ(Value(ModelA(), values, "PrintTicketNumber"), "7");
}

TEST(ParamTableA, OnlyTheSheetCountIsWrittenBack)
{
    struct Case {
        std::string_view text;
        bool ok;
        std::vector<AddressedWord> written;
    };
    // The sheet count is parsed as unsigned decimal: a leading plus is accepted, and 70000 splits
    // into low 0x1170 and high 0x0001. A value above 4294967295, a minus sign, empty text,
    // trailing letters and a 0x prefix all fail and append no words.
    const std::vector<Case> cases = {
        {"70000", true, {{0x0A, "1170"}, {0x0B, "0001"}}},
        {"0", true, {{0x0A, "0000"}, {0x0B, "0000"}}},
        {"+12", true, {{0x0A, "000C"}, {0x0B, "0000"}}},
        {"4294967295", true, {{0x0A, "FFFF"}, {0x0B, "FFFF"}}},
        {"4294967296", false, {}}, // never wrapped
        {"-1", false, {}},
        {"", false, {}},
        {"12a", false, {}},
        {"0x10", false, {}},
    };
    for (const Case& c : cases) {
        ParamValues values;
        SetValue(ModelA(), values, "PrintTicketNumber", std::string(c.text));
        std::vector<AddressedWord> out;
        std::string failure;
        const ParamEntry* sheets = &Entry(ModelA(), 0x0A);
        EXPECT_EQ(TakeUpdateWords(ModelA(), values, out, failure,
                                  [sheets](const ParamEntry& entry) { return &entry == sheets; }),
                  c.ok)
            << c.text;
        EXPECT_EQ(out, c.written) << c.text;
    }
    // The other counters write nothing even when they hold text.
    for (std::uint8_t address : {std::uint8_t{0x0C}, std::uint8_t{0x4A}, std::uint8_t{0x4C}}) {
        ParamValues values;
        values.set(address, "123");
        EXPECT_TRUE(Take(ModelA(), address, values).empty()) << int(address);
    }
}

TEST(ParamTableA, UsbDeviceIdDecidesThe56000Item)
{
    struct Case {
        std::string_view usbInfo;
        bool has56000;
    };
    // Each usb info text is read from both starting flags, so the outcome depends only on the text
    // read and not on the earlier state.
    const Case cases[] = {{"0501", true},  {"0201", true}, {"07", true}, {"0401", false},
                          {"5001", false}, {"", false},    {"0", false}, {"020", true}};
    for (const Case& c : cases) {
        for (bool before : {false, true}) {
            EepromState state;
            state.has56000 = before;
            ParamValues values = InitialValues(ModelA(), state);
            ASSERT_TRUE(TakeReadWord(ModelA(), Entry(ModelA(), 0x40), c.usbInfo, values, state));
            const auto items = BaudItems(ModelA(), state.has56000);
            EXPECT_EQ(state.has56000, c.has56000) << c.usbInfo;
            ASSERT_EQ(items.size(), c.has56000 ? 8u : 7u) << c.usbInfo;
            // Item 5 is where the two lists differ: 56000 in the eight-item list, 57600 in the
            // seven-item one.
            EXPECT_EQ(items[5], c.has56000 ? "56000" : "57600") << c.usbInfo;
        }
    }
}

TEST(ParamTableA, BaudWordIsDecodedByTheListInForce)
{
    struct Case {
        std::string_view usbInfo;
        std::string_view word;
        std::string_view selected; // before: "19200"
    };
    // With the 56000 list, 0x000C selects 56000; without it 0x000C is unknown and 19200 stays.
    // 0x0003 and 0x0001 clear the selection, while lowercase 000a, 0x0010 and non-hex text leave
    // 19200 in place.
    const Case cases[] = {
        {"0501", "0000", "9600"},   {"0401", "0000", "9600"},   {"0501", "0003", "<none>"},
        {"0401", "0001", "<none>"}, {"0501", "0005", "2400"},   {"0401", "0009", "38400"},
        {"0501", "000C", "56000"},  {"0401", "000C", "19200"},  {"0501", "000A", "57600"},
        {"0401", "000A", "57600"},  {"0501", "000B", "115200"}, {"0401", "000B", "115200"},
        {"0501", "000a", "19200"},  {"0401", "0010", "19200"},  {"0401", "False", "19200"},
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelA(), state);
        ASSERT_TRUE(TakeReadWord(ModelA(), Entry(ModelA(), 0x40), c.usbInfo, values, state));
        // The selection starts on item 3, which is 19200 in both lists.
        values.set(0x21, BaudCode(3, state.has56000));
        ASSERT_TRUE(TakeReadWord(ModelA(), Entry(ModelA(), 0x21), c.word, values, state));
        EXPECT_EQ(Selected(ModelA(), values, state, "RgBaudeRate"), c.selected) << c.usbInfo << " " << c.word;
    }
}

TEST(ParamTableA, BaudCodeIsWrittenByTheSelectedItem)
{
    struct Case {
        std::string_view usbInfo;
        int index;
        std::string_view code; // empty: not written
        std::string_view fileChar;
    };
    // The code follows the item in the list in force: with 56000, index 5 is 0x000C; without it,
    // index 5 is 57600 at 0x000A. Index -1 has no code, so the word is erased and neither a word
    // nor a file character results. In each case the file character is the code's last digit.
    const Case cases[] = {
        {"0501", 0, "0005", "5"}, {"0501", 5, "000C", "C"}, {"0501", 6, "000A", "A"},
        {"0501", 7, "000B", "B"}, {"0401", 5, "000A", "A"}, {"0401", 6, "000B", "B"},
        {"0401", 2, "0007", "7"}, {"0401", -1, "", ""},
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelA(), state);
        ASSERT_TRUE(TakeReadWord(ModelA(), Entry(ModelA(), 0x40), c.usbInfo, values, state));
        // An empty code stands for no selection, so the word is removed rather than set to empty
        // text.
        if (const std::string code = BaudCode(c.index, state.has56000); code.empty())
            values.erase(0x21);
        else
            values.set(0x21, code);
        std::vector<AddressedWord> expected;
        if (!c.code.empty())
            expected.push_back({0x21, std::string(c.code)});
        EXPECT_EQ(Take(ModelA(), 0x21, values), expected) << c.usbInfo << " " << c.index;
        EXPECT_EQ(BaudFileChar(values.text(0x21)), c.fileChar);
    }
}

TEST(ParamTableA, FileBaudSetsThe56000ItemAndSelects)
{
    struct Case {
        std::string_view usbInfo;
        std::string_view bundSet;
        bool has56000;
        std::string_view selected; // before: "19200"
    };
    // File text may be a single digit or a full word. Baud word C or 000C turns the 56000 item on
    // even with usb info 0401, and usb info 0701, 0201 and 0501 turn it on too. Lowercase a is
    // accepted here and selects 57600, while X and empty text leave 19200.
    const Case cases[] = {
        {"", "000C", true, "56000"},     {"0401", "C", true, "56000"},  {"", "7", false, "9600"},
        {"", "0000", false, "9600"},     {"", "0003", false, "<none>"}, {"", "5", false, "2400"},
        {"", "a", false, "57600"},       {"", "B", false, "115200"},    {"0701", "B", true, "115200"},
        {"0201", "000A", true, "57600"}, {"0501", "9", true, "38400"},  {"", "X", false, "19200"},
        {"", "", false, "19200"},
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelA(), state);
        // 19200 is selected first, so a file value that selects nothing new shows it kept.
        values.set(0x21, BaudCode(3, state.has56000));
        IniFile ini;
        ini.write("USB Info", "USBInfo", std::string(c.usbInfo));
        ini.write("Bund Set", "BundSet", std::string(c.bundSet));
        LoadFileBaud(ModelA(), values, state, ini);
        EXPECT_EQ(state.has56000, c.has56000) << c.usbInfo << " " << c.bundSet;
        EXPECT_EQ(BaudItems(ModelA(), state.has56000).size(), c.has56000 ? 8u : 7u);
        EXPECT_EQ(Selected(ModelA(), values, state, "RgBaudeRate"), c.selected) << c.usbInfo << " " << c.bundSet;
    }
}

TEST(ParamTableA, ExtendedEditsAndThePrintHeadTypeAreWrittenOnlyWhileTheGroupIsOpen)
{
    // Gating is a property of whole entries; the expected set is the extended edits plus
    // EdTPHType, and none of the extended radio fields.
    std::set<std::string_view> gated;
    for (const ParamEntry& entry : ModelA().table) {
        if (entry.gated)
            gated.insert(entry.control);
    }
    const std::set<std::string_view> expected = {
        "MEDIA_SENSITIVE_SET", "MEDIA_SENSER_F_SET",  "MEDIA_SENSER_T_SET",  "EdTPHType",
        "CON_MEDIA_FLAG_AD_T", "CON_MEDIA_FLAG_AD_F", "NOC_MEDIA_FLAG_AD_T", "NOC_MEDIA_FLAG_AD_F",
        "LABEL_LENGTH_T",      "LABEL_LENGTH_F",      "GAP_LENGTH_F",        "GAP_LENGTH_T",
        "Flag1",               "FLAG2",               "USB_DEVICE_ID",       "EXIST_JUDGE_VAL",
        "RBN_JUDGE_VAL"};
    EXPECT_EQ(gated, expected);
}

TEST(ParamTableA, FileSectionsFollowTheSaveOrder)
{
    std::vector<const ParamEntry*> entries;
    for (const ParamEntry& entry : ModelA().table)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const ParamEntry* a, const ParamEntry* b) { return a->fileOrder < b->fileOrder; });
    std::vector<std::string_view> sections;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // fileOrder must run from 1 without gaps or repeats, so sorting by it gives the save
        // order.
        EXPECT_EQ(entries[i]->fileOrder, static_cast<int>(i) + 1);
        sections.push_back(entries[i]->section);
    }
    ASSERT_EQ(sections.size(), 70u);
    const std::vector<std::string_view> head = {"Label Len", "Flag SeekL Distance", "Tph Width",
                                                "Print Buffer Len"};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), sections.begin()));
    const std::vector<std::string_view> tail = {"System Set 1", "System Set 2", "System Set 3",
                                                "System Set 4", "System Set 5", "Printer Config",
                                                "Special Fun",  "Comm Set",     "Bund Set"};
    EXPECT_TRUE(
        std::equal(tail.begin(), tail.end(), sections.end() - static_cast<std::ptrdiff_t>(tail.size())));
    // Zero-based positions: the tenth section is User Id, the twenty-first MEDIA_SENSITIVE_SET and
    // the thirty-ninth the sheet count.
    EXPECT_EQ(sections[9], "User Id");
    EXPECT_EQ(sections[20], "MEDIA_SENSITIVE_SET");
    EXPECT_EQ(sections[38], "Print Ticket Number");
}

TEST(ParamTableA, EveryHintNamesItsAddress)
{
    // These addresses carry an extra suffix after the address in their hint.
    const std::set<int> zebra = {0x46, 0x47, 0x48, 0x4E, 0x4F, 0x51, 0x52};
    for (const ParamEntry& entry : ModelA().table) {
        // Three bytes hold two hex digits and the terminator; counters here name only their first
        // address, unlike model B's.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", entry.address);
        std::string expected = std::string("地址:0x") + hex;
        if (zebra.count(entry.address) != 0)
            expected += "，斑马指令";
        EXPECT_EQ(entry.hint, expected);
    }
}

TEST(ParamTableA, BaudSelectionKeepsItsPositionWhenTheListChanges)
{
    struct Case {
        bool to56000;
        int index;
        std::string_view selected;
    };
    // The index is set in the list in force, then the list is switched. Index 5 becomes 57600 when
    // 56000 is removed and 56000 when it is added. 115200 at index 7 of the longer list still
    // shows 115200 in the shorter one, and no selection stays none.
    const Case cases[] = {
        {false, 2, "9600"}, {false, 5, "57600"}, {false, 7, "115200"}, {false, -1, "<none>"},
        {true, 5, "56000"}, {true, 6, "57600"},  {true, 4, "38400"},
    };
    for (const Case& c : cases) {
        EepromState state;
        // The state starts on the opposite list, so each case is a real switch.
        state.has56000 = !c.to56000;
        ParamValues values = InitialValues(ModelA(), state);
        if (const std::string code = BaudCode(c.index, state.has56000); code.empty())
            values.erase(0x21);
        else
            values.set(0x21, code);
        SetBaud56000(ModelA(), values, state, c.to56000);
        EXPECT_EQ(Selected(ModelA(), values, state, "RgBaudeRate"), c.selected) << c.to56000 << " " << c.index;
    }
}

TEST(ParamTableB, KeepMasksOfTheFlagWords)
{
    // Model B's flag words and their keep masks; 0x31 keeps 0xFFE5, so only bits 1, 3 and 4 come
    // from fields.
    const std::pair<std::uint8_t, std::uint16_t> cases[] = {
        {0x1D, 0xFF05}, {0x1E, 0xFF00}, {0x1F, 0xFF03}, {0x20, 0xFF0F},
        {0x30, 0xFF22}, {0x31, 0xFFE5}, {0x32, 0xFF0F}, {0x33, 0xFFBF},
    };
    for (const auto& [address, mask] : cases) {
        EXPECT_EQ(Entry(ModelB(), address).kind, ParamKind::Flags) << int(address);
        EXPECT_EQ(Entry(ModelB(), address).keepMask, mask) << int(address);
    }
}

TEST(ParamTableB, HintsNameTheAddresses)
{
    const std::pair<std::uint8_t, std::string_view> cases[] = {
        {0x18, "地址:0x18"},
        {0x0A, "地址:0x0A,0x0B"},
        {0x0C, "地址:0x0C,0x0D"},
        {0x33, "地址:0x33"},
    };
    for (const auto& [address, hint] : cases)
        EXPECT_EQ(Entry(ModelB(), address).hint, hint) << int(address);
    // Counters are skipped because their hints name both of their addresses.
    for (const ParamEntry& entry : ModelB().table) {
        if (entry.kind == ParamKind::Counter)
            continue;
        char hint[16];
        std::snprintf(hint, sizeof hint, "地址:0x%02X", static_cast<unsigned>(entry.address));
        EXPECT_EQ(entry.hint, hint);
    }
}

TEST(ParamTableB, CaptionsAndTabs)
{
    struct Case {
        std::string_view control;
        std::string_view caption;
        int tab;
    };
    const Case cases[] = {
        {"LabelLen", "标签长度:", 11},
        {"FlagSeek", "寻找标记距离:", 3},
        {"TphWidth", "打印头宽度:", 12},
        {"TphResolution", "打印头分辨率:", 12},
        {"TearOffAdjust", "撕离位置调整:", 3},
        {"RibbonAD", "色带阈值:", 11},
        {"ValidSpeed", "速度上下限制:", 12},
        {"PrintTicketNumber", "张数记录(张):", 12},
        {"PrintDistanceRecord", "距离记录(米):", 12},
    };
    for (const Case& c : cases) {
        const ParamEntry* entry = ModelB().find(c.control);
        ASSERT_NE(entry, nullptr) << c.control;
        EXPECT_EQ(entry->caption, c.caption) << c.control;
        EXPECT_EQ(entry->tab, c.tab) << c.control;
    }
}

TEST(ParamTableB, NothingOutsideItsAddresses)
{
    // Model B has no entries at these addresses, including 0x40, 0x42, 0x4A and 0x50, which model
    // A uses.
    for (int address : {0x01, 0x17, 0x29, 0x2A, 0x2F, 0x34, 0x40, 0x42, 0x4A, 0x50})
        EXPECT_EQ(ModelB().find(static_cast<std::uint8_t>(address)), nullptr) << address;
}

TEST(ParamTableB, OwnCaptionsForSharedControlNames)
{
    // Words 0x30 and 0x31 reuse control names with their own caption, items and low bit; each loop
    // is true once any field matches all five properties.
    const ParamEntry& set4 = Entry(ModelB(), 0x30);
    const ParamEntry& set5 = Entry(ModelB(), 0x31);
    bool cutter = false;
    bool font = false;
    for (const FlagField& field : set4.fields)
        cutter = cutter || (field.control == "RgLCDRefurbish" && field.caption == "切刀回退标志" &&
                            field.items[0] == "不回退" && field.items[1] == "回退" && field.lowBit == 2);
    for (const FlagField& field : set5.fields)
        font = font || (field.control == "RgRibbonFind" && field.caption == "字体平滑放大" &&
                        field.items[0] == "开启" && field.items[1] == "关闭" && field.lowBit == 3);
    EXPECT_TRUE(cutter);
    EXPECT_TRUE(font);
}

TEST(ParamTableB, InitialSelections)
{
    // Model B's initial state gives the seven-item baud list, so 9600 is item 2.
    const EepromState state = InitialEepromState(ModelB());
    const ParamValues values = InitialValues(ModelB(), state);
    const std::pair<std::string_view, std::string_view> radios[] = {
        {"RgPrnMode", "热转印"},       {"RgOutPaperMode", "切刀 "},  {"RgPaperType", "连续纸"},
        {"RgTagSensor", "反射"},       {"RgExistSensor", "未安装"},  {"RgTagMode", "标记/距离 "},
        {"RgBuzzer", "开启"},          {"RgSystemUnit", "毫米"},     {"RgLCDRefurbish", "不回退"},
        {"RgBaudeRate", "9600"},       {"RgStopBit", "1位"},         {"RgDataBit", "8位"},
        {"RgParity", "无校验"},        {"RgHandShake", "硬握手"},    {"RgCutType", "类型2"},
        {"RgExistSensorType", "透射"}, {"RgHeadSensorType", "透射"}, {"RgRibbonSensortype", "透射"},
        {"RgSensorSet", "单反射安装"}, {"RgCSMode", "双选通"},       {"RgElecMachineDevice", "双四拍"},
        {"RgAlign", "中间对齐"},       {"RgOptionSet", "一键一灯"},  {"RginstallLCD", "不安装"},
        {"RgRibbonFind", "开启"},
    };
    for (const auto& [control, item] : radios)
        EXPECT_EQ(Selected(ModelB(), values, state, control), item) << control;
    // The list has no 56000 item, so 57600 sits at index 5.
    EXPECT_EQ(BaudItems(ModelB(), state.has56000),
              (std::vector<std::string_view>{"2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    const std::set<std::string_view> checked = {"CbRealTimeAllow", "CbSerilCheck", "CbDynicCheck"};
    for (std::string_view box :
         {"CbDoubleBufPrint", "CbSerilCheck", "CbInstructionCheck", "CbOpenEnterPaper", "CbLockPanel",
          "CbAutoReturn", "CbRealTimeAllow", "CbErrorPrint", "CbDynicCheck", "CbCheckPrintMap"})
        EXPECT_EQ(Field(ModelB(), values, box).checked, checked.contains(box)) << box;
    // These controls occur in no flag field of model B.
    for (const char* gone : {"RgLCDLanguage", "RgAutoCheck", "RgBuzzerMode", "RadioACK", "communication"}) {
        bool found = false;
        for (const ParamEntry& entry : ModelB().table)
            for (const FlagField& field : entry.fields)
                found = found || field.control == gone;
        EXPECT_FALSE(found) << gone;
    }
    for (const char* edit : {"LabelLen", "TphResolution", "ValidSpeed"})
        EXPECT_EQ(Value(ModelB(), values, edit), "") << edit;
    // Both counters start disabled in model B.
    EXPECT_FALSE(ModelB().find("PrintTicketNumber")->initiallyEnabled);
    EXPECT_FALSE(ModelB().find("PrintDistanceRecord")->initiallyEnabled);
}

TEST(ParamTableB, SheetCountShownAndTakenBack)
{
    ParamValues values;
    // 0xFFFF low and 0x0001 high make 0x0001FFFF, 131071, and the update writes the same two
    // words, low first.
    ASSERT_TRUE(TakeReadCounter(ModelB(), Entry(ModelB(), 0x0A), "FFFF", "0001", values));
    EXPECT_EQ(Value(ModelB(), values, "PrintTicketNumber"), "131071");
    EXPECT_EQ(Take(ModelB(), 0x0A, values), (std::vector<AddressedWord>{{0x0A, "FFFF"}, {0x0B, "0001"}}));
}

TEST(ParamTableB, DistanceDividesByTheResolution)
{
    struct Case {
        std::string resolution;
        std::string low;
        std::string shown;
    };
    // 0x1F40 is 8000 and shows 1 only with "0050"; "0076" needs 0x2E18, 11800, to reach 1.
    const Case cases[] = {
        {"0050", "1F40", "1"},
        {"0076", "1F40", "0"},
        {"0076", "2E18", "1"},
        {"50", "1F40", "0"}, // only the exact text "0050" means 8000
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelB(), state);
        // The resolution is read first, so the counter read next is divided by it.
        ASSERT_TRUE(TakeReadWord(ModelB(), Entry(ModelB(), 0x0E), c.resolution, values, state));
        ASSERT_TRUE(TakeReadCounter(ModelB(), Entry(ModelB(), 0x0C), c.low, "0000", values));
        EXPECT_EQ(Value(ModelB(), values, "PrintDistanceRecord"), c.shown) << c.resolution << " " << c.low;
        // The distance counter appears in no update.
        EXPECT_TRUE(Take(ModelB(), 0x0C, values).empty()) << "the distance is never written";
    }
}

TEST(ParamTableB, BaudWordsReadAndWritten)
{
    struct Case {
        std::string word;
        int before;
        std::string shown;
        std::vector<AddressedWord> written;
    };
    // 0x0000 shows 9600 and writes its code 0x0007; 0x0003 and 0x0001 clear the selection and
    // write nothing; 0x000C is unknown in the seven-item list, so item 4, 38400, stays and writes
    // 0x0009.
    const Case cases[] = {
        {"0000", 0, "9600", {{0x21, "0007"}}},
        {"0003", 2, "<none>", {}},
        {"0001", 2, "<none>", {}},
        {"0005", 2, "2400", {{0x21, "0005"}}},
        {"000A", 2, "57600", {{0x21, "000A"}}},
        {"000B", 2, "115200", {{0x21, "000B"}}},
        {"000C", 4, "38400", {{0x21, "0009"}}}, // unknown: the selection stays
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelB(), state);
        // The starting selection is stored as the code of item c.before in the list in force.
        values.set(0x21, BaudCode(c.before, state.has56000));
        ASSERT_TRUE(TakeReadWord(ModelB(), Entry(ModelB(), 0x21), c.word, values, state)) << c.word;
        EXPECT_EQ(Selected(ModelB(), values, state, "RgBaudeRate"), c.shown) << c.word;
        EXPECT_EQ(Take(ModelB(), 0x21, values), c.written) << c.word;
    }
}

TEST(ParamTableB, FlagWordsRoundTrip)
{
    struct Case {
        std::uint8_t address;
        std::string read;
        std::string written;
    };
    // 0x1E keeps only 0xFF00, so unit bits 11 are stored as 10; 0x32 keeps 0xFF0F, and its two
    // groups in bits 4 to 7 show item 0 for 11, which writes 00.
    const Case cases[] = {
        {0x1E, "0003", "0002"},                         // 11 shows as dots, written back as 10
        {0x1D, "00FF", "00FF"},                         // bits 0 and 2 come from the last read
        {0x1F, "FFFF", "FFFF"}, {0x20, "00F8", "00F8"}, // parity 11 is even
        {0x30, "00DD", "00DD"}, {0x31, "0000", "0000"},
        {0x32, "00F0", "0000"}, // 11 shows item 0 in both groups
        {0x33, "1234", "1234"},
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelB(), state);
        ASSERT_TRUE(TakeReadWord(ModelB(), Entry(ModelB(), c.address), c.read, values, state)) << int(c.address);
        EXPECT_EQ(Take(ModelB(), c.address, values), (std::vector<AddressedWord>{{c.address, c.written}}))
            << int(c.address);
    }
}

TEST(ParamTableB, Word1EOfThreeSelectsDots)
{
    EepromState state;
    ParamValues values = InitialValues(ModelB(), state);
    // Clearing the box first shows the read sets it: bit 2 of 0x0003 is clear, and that bit is
    // inverted.
    SetField(ModelB(), values, state, "CbRealTimeAllow", FieldChoice{-1, false});
    ASSERT_TRUE(TakeReadWord(ModelB(), Entry(ModelB(), 0x1E), "0003", values, state));
    EXPECT_EQ(Selected(ModelB(), values, state, "RgSystemUnit"), "点");
    EXPECT_TRUE(Field(ModelB(), values, "CbRealTimeAllow").checked);
    // The raw word, not the rebuilt one, is remembered for the keep-mask bits.
    EXPECT_EQ(state.lastFlagWord(0x1E), 0x0003);
}

TEST(ParamTableB, StopBitIsCarriedOver)
{
    struct Case {
        std::string read;
        int chosen;
        std::string written;
    };
    // Bit 3 of 0x20 is in the keep mask 0xFF0F, so the written stop bit is the one read; reading
    // 0x0000 and choosing item 1 still writes 0x0000.
    const Case cases[] = {
        {"0008", 0, "0008"},
        {"0000", 1, "0000"},
        {"0088", 0, "0088"},
    };
    for (const Case& c : cases) {
        EepromState state;
        ParamValues values = InitialValues(ModelB(), state);
        ASSERT_TRUE(TakeReadWord(ModelB(), Entry(ModelB(), 0x20), c.read, values, state));
        SetField(ModelB(), values, state, "RgStopBit", FieldChoice{c.chosen});
        EXPECT_EQ(Take(ModelB(), 0x20, values), (std::vector<AddressedWord>{{0x20, c.written}})) << c.read;
    }
}

} // namespace
} // namespace kova::test
