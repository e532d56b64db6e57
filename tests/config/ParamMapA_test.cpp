/*
 * Exercises the parameter table from ParamMapA, keyed by one-byte word addresses, and the
 * functions that move values between its 16-bit words, the ConfigModel controls and the
 * configuration file. Words travel as hex text: ShowWord and ShowCounter decode read words into
 * control values, while TakeWords and BuildFlagWord turn controls back into AddressedWord output,
 * with bits outside the stored fields carried through EepromState. EepromState also records
 * whether the baud list holds the 56000 item, which ApplyUsbDeviceId, ApplyFileBaud and
 * SetBaud56000 change. Most cases build a fresh model with MakeInitialModelA, so one case's
 * decoded words cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigModel.h"
#include "config/ParamMapA.h"

namespace kova::test {
namespace {

// Looks an entry up by its low word address; a missing entry records a non-fatal failure that
// names the address, so the failing case can be identified.
const ParamEntry& Entry(std::uint8_t address)
{
    const ParamEntry* entry = FindParamByAddress(address);
    EXPECT_NE(entry, nullptr) << int(address);
    return *entry;
}

std::string Selected(const ConfigModel& model, std::string_view control)
{
    const ControlValue* value = model.find(control);
    if (value == nullptr || value->index < 0 || value->index >= static_cast<int>(value->items.size()))
        return "<none>";
    return value->items[static_cast<std::size_t>(value->index)];
}

// Collects the words TakeWords emits for one entry into a fresh vector and fails the test if it
// reports an error; an entry that writes nothing yields an empty vector.
std::vector<AddressedWord> Take(std::uint8_t address, const ConfigModel& model, const EepromState& state)
{
    std::vector<AddressedWord> out;
    EXPECT_TRUE(TakeWords(Entry(address), model, state, out));
    return out;
}

TEST(ParamMapA, ReadsSeventyFourWordsInOrder)
{
    // Counter entries span two words, the high word right after the low one, e.g. 0x0A then 0x0B.
    // 0x40 sits between 0x20 and 0x21, and 0x42 and 0x4A to 0x4D come last, so this is table
    // order, not address order.
    const std::vector<int> expected = {
        0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
        0x20, 0x40, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2A, 0x2B, 0x2C, 0x2D, 0x30,
        0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3E, 0x3F, 0x41, 0x44,
        0x45, 0x46, 0x47, 0x48, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x42, 0x4A, 0x4B, 0x4C, 0x4D};
    std::vector<int> read;
    // 70 entries give 74 words because each of the four counter entries adds its high word.
    for (const ParamEntry& entry : ParamMapA()) {
        read.push_back(entry.address);
        if (entry.kind == ParamKind::Counter)
            read.push_back(entry.highAddress);
    }
    EXPECT_EQ(read.size(), 74u);
    EXPECT_EQ(read, expected);
}

TEST(ParamMapA, UnusedAddressesHaveNoEntry)
{
    // These gaps in the address sequence have no entry of their own.
    for (int address : {0x01, 0x17, 0x29, 0x2E, 0x2F, 0x3C, 0x3D, 0x43, 0x49, 0x53})
        EXPECT_EQ(FindParamByAddress(static_cast<std::uint8_t>(address)), nullptr) << address;
}

TEST(ParamMapA, ControlNamesAreUniqueAndFileKeysToo)
{
    std::set<std::string_view> controls;
    std::set<std::string_view> sections;
    std::size_t count = 0;
    for (const ParamEntry& entry : ParamMapA()) {
        // Every entry, flag words included, owns one file section, so the 70 entries yield 70
        // distinct sections, i.e. 74 words less the four counter high halves.
        EXPECT_TRUE(sections.insert(entry.section).second) << entry.section;
        EXPECT_FALSE(entry.key.empty());
        // A flag word has no control of its own; its fields carry the controls, and these must be
        // unique across the whole table, not only within one word.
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
    // Compares the distinct names with the number counted, so any duplicate also shows up as a
    // size mismatch.
    EXPECT_EQ(controls.size(), count);
    EXPECT_EQ(sections.size(), 74u - 4u);
}

TEST(ParamMapA, AnUpdateWritesAtMostSixtyEightWords)
{
    const ConfigModel model = MakeInitialModelA();
    EepromState state;
    std::vector<AddressedWord> out;
    // TakeWords appends to out rather than replacing it, so the whole table accumulates into one
    // list.
    for (const ParamEntry& entry : ParamMapA()) {
        if (entry.kind == ParamKind::Counter && entry.written) {
            // A copy is edited so the shared initial model stays unchanged for the entries that
            // follow. Counters marked written get the text "0", a value TakeWords accepts, as the
            // sheet-count test shows.
            ConfigModel withCount = model;
            withCount.at(entry.control).text = "0";
            EXPECT_TRUE(TakeWords(entry, withCount, state, out));
        } else {
            EXPECT_TRUE(TakeWords(entry, model, state, out));
        }
    }
    // 74 read words less the six counter halves that are never written leaves 68; among the
    // counters only the sheet count at 0x0A and 0x0B goes back.
    EXPECT_EQ(out.size(), 68u);
    std::set<int> addresses;
    for (const AddressedWord& word : out)
        addresses.insert(word.address);
    for (int never : {0x0C, 0x0D, 0x4A, 0x4B, 0x4C, 0x4D})
        EXPECT_EQ(addresses.count(never), 0u) << never;
}

TEST(ParamMapA, KeepMasksCoverExactlyTheBitsNoControlStores)
{
    int flagWords = 0;
    for (const ParamEntry& entry : ParamMapA()) {
        if (entry.kind != ParamKind::Flags)
            continue;
        ++flagWords;
        int stored = 0;
        for (const FlagField& field : entry.fields) {
            // A field of width bits at lowBit covers ((1 << bits) - 1) << lowBit, e.g. bits 2 at
            // lowBit 4 gives 0x30. Fields with stored false add nothing, so their bits must lie
            // inside keepMask.
            if (field.stored)
                stored |= ((1 << field.bits) - 1) << field.lowBit;
        }
        // Together these say keepMask is the exact 16-bit complement of the stored bits: no
        // overlap, and no bit left out of both.
        EXPECT_EQ(stored & entry.keepMask, 0) << int(entry.address);
        EXPECT_EQ(stored | entry.keepMask, 0xFFFF) << int(entry.address);
    }
    EXPECT_EQ(flagWords, 8);
}

TEST(ParamMapA, LabelsAndEditsCarryTheirAttributes)
{
    struct Case {
        std::string_view control;
        std::string_view caption;
        std::string_view hint;
        KeyFilter filter;
        int maxLength;
        int tab;
    };
    // Hex edits here carry maxLength 4 and decimal counter edits 10, while free-text edits have
    // filter None and maxLength 0. Each hint follows the pattern that EveryHintNamesItsAddress
    // checks for the whole table.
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
        const ParamEntry* entry = FindParamByControl(c.control);
        ASSERT_NE(entry, nullptr) << c.control;
        EXPECT_EQ(entry->caption, c.caption) << c.control;
        EXPECT_EQ(entry->hint, c.hint) << c.control;
        EXPECT_EQ(entry->filter, c.filter) << c.control;
        EXPECT_EQ(entry->maxLength, c.maxLength) << c.control;
        EXPECT_EQ(entry->tab, c.tab) << c.control;
    }
    EXPECT_TRUE(FindParamByControl("TphStorbeTimeMax")->readOnly);
    EXPECT_TRUE(FindParamByControl("Flag1")->hidden);
    EXPECT_TRUE(FindParamByControl("FLAG2")->hidden);
}

TEST(ParamMapA, ExtendedGroupIsExactlyTheListedControls)
{
    // The set mixes whole-entry controls with flag-word field controls such as RgBuzzerMode and
    // RgNibblePart, which ShowWord sets from words 0x31 and 0x33.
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
    std::set<std::string_view> extended;
    for (const ParamEntry& entry : ParamMapA()) {
        // A flag word's own control is empty, so a flag entry marked extended would add "" and
        // break the equality; only its fields may carry the mark.
        if (entry.extended)
            extended.insert(entry.control);
        for (const FlagField& field : entry.fields) {
            if (field.extended)
                extended.insert(field.control);
        }
    }
    EXPECT_EQ(extended, expected);
}

TEST(ParamMapA, FileSectionsKeysAndDefaults)
{
    struct Case {
        std::uint8_t address;
        std::string_view section;
        std::string_view key;
        std::string_view fileDefault;
        bool fileExtended;
    };
    // Keys are not always the section with spaces dropped: "TPH Distance RECORD" keys as
    // "TPHDistanceRecord". fileDefault may be empty, as at 0x2A.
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
        const ParamEntry& entry = Entry(c.address);
        EXPECT_EQ(entry.section, c.section);
        EXPECT_EQ(entry.key, c.key);
        EXPECT_EQ(entry.fileDefault, c.fileDefault);
        EXPECT_EQ(entry.fileExtended, c.fileExtended) << c.section;
    }
}

TEST(ParamMapA, InitialControlStates)
{
    struct Case {
        std::string_view control;
        std::string_view selected; // empty for check boxes and edits
        bool checked;
        bool enabled;
    };
    // Item texts are compared exactly, so trailing spaces such as in "切刀 " and "标记/距离 " are part
    // of the item. The counter edits and both write buttons start disabled while both read buttons
    // start enabled.
    const Case cases[] = {
        {"RgPrnMode", "热转印", false, true},
        {"RgOutPaperMode", "切刀 ", false, true},
        {"RgTagMode", "标记/距离 ", false, true},
        {"CbDoubleBufPrint", "", false, true},
        {"CbSerilCheck", "", true, true},
        {"CbRealTimeAllow", "", true, true},
        {"CbDynicCheck", "", true, true},
        {"RgSystemUnit", "毫米", false, true},
        {"RgParity", "无校验", false, true},
        {"RgTagSensor", "反射", false, true},
        {"RgExistSensorType", "透射", false, true},
        {"RgAutoCheck", "关闭", false, true},
        {"RgCutType", "类型2", false, true},
        {"RgSensorSet", "单反射安装", false, true},
        {"RgBaudeRate", "9600", false, true},
        {"RgUSBMode", "API模式", false, true},
        {"RgPrinterType", "以往自动校验控制方法", false, true},
        {"PrintTicketNumber", "", false, false},
        {"PrintDistanceRecord", "", false, false},
        {"TPHDISTANCERECORD", "", false, false},
        {"CUTNORECORD", "", false, false},
        {"MEDIA_SENSITIVE_SET", "", false, true},
        {"btnReadPrint", "", false, true},
        {"btnSetPrint", "", false, false},
        {"btnReadFile", "", false, true},
        {"btnWrintFile", "", false, false},
    };
    const ConfigModel model = MakeInitialModelA();
    for (const Case& c : cases) {
        const ControlValue* value = model.find(c.control);
        ASSERT_NE(value, nullptr) << c.control;
        if (!c.selected.empty()) {
            EXPECT_EQ(Selected(model, c.control), c.selected) << c.control;
        }
        EXPECT_EQ(value->checked, c.checked) << c.control;
        EXPECT_EQ(value->enabled, c.enabled) << c.control;
    }
    // Eight baud items means the initial list has the 56000 item in force; without it there are
    // seven.
    EXPECT_EQ(model.find("RgBaudeRate")->items.size(), 8u);
}

TEST(ParamMapA, FlagWordsShowInTheirControls)
{
    struct Case {
        std::uint8_t address;
        std::string_view word;
        std::string_view control;
        std::string_view selected; // empty: a check box, see checked
        bool checked;
    };
    // Words are hex text and may be lower case ("ff01"). At 0x1E, 0003 and 0002 show the same unit
    // item while 0001 shows another, and a set 0x0004 bit unchecks CbRealTimeAllow.
    // CbDoubleBufPrint likewise reads checked from 0000 and unchecked from 00A8.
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
        // A fresh model and state per case keep one decoded word from affecting the next.
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        ASSERT_TRUE(ShowWord(Entry(c.address), c.word, model, state)) << c.word;
        if (c.selected.empty()) {
            EXPECT_EQ(model.find(c.control)->checked, c.checked) << c.control << " " << c.word;
        } else {
            EXPECT_EQ(Selected(model, c.control), c.selected) << c.control << " " << c.word;
        }
    }
}

TEST(ParamMapA, FlagWordsAreRebuiltWithTheirKeepMasks)
{
    struct Case {
        std::uint8_t address;
        std::string_view read;
        std::string_view control; // changed after the read, empty for none
        int index;                // radio item, or 0/1 for a check box
        std::string_view written;
    };
    // Unchanged reads round-trip only where each field's item encodes back to the same bits, e.g.
    // 12FF. 0003 at 0x1E comes back as 0002 because 3 and 2 show the same item, and 0010 at 0x20
    // comes back as 0000. For FFFF at 0x1E with CbSerilCheck cleared, 0x80 drops and unit 3
    // becomes 2, dropping 0x01, so FF becomes 7E. High bytes such as A0 in A01F pass through the
    // keep mask.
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
    // Clearing an inverted box sets its bit: CbRealTimeAllow adds 0x0004 and CbDynicCheck turns
    // 0020 into 0028. Reading 00F0 at 0x32 and writing it back gives 0000, so the items those bits
    // decode to encode as zero. At 0x20, RgStopBit index 0 still writes 0008.
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        ASSERT_TRUE(ShowWord(Entry(c.address), c.read, model, state));
        if (!c.control.empty()) {
            // A control with no items is a check box, so the case's index stands for checked;
            // otherwise it selects a radio item.
            ControlValue& control = model.at(c.control);
            if (control.items.empty())
                control.checked = c.index != 0;
            else
                control.index = c.index;
        }
        const std::vector<AddressedWord> expected = {{c.address, std::string(c.written)}};
        EXPECT_EQ(Take(c.address, model, state), expected) << int(c.address) << " " << c.read;
    }
}

TEST(ParamMapA, FlagWordsStartFromTheControlsAndZero)
{
    // With a default EepromState the kept bits are zero, so each word holds only what the initial
    // controls encode.
    const ConfigModel model = MakeInitialModelA();
    const EepromState state;
    // 0x1D: thermal transfer, continuous, cutter, double buffer off, mark/distance.
    EXPECT_EQ(BuildFlagWord(Entry(0x1D), model, state), 0x00CA);
    // 0x1E: serial check on, real-time allowed (inverted), millimetres.
    EXPECT_EQ(BuildFlagWord(Entry(0x1E), model, state), 0x0080);
    EXPECT_EQ(BuildFlagWord(Entry(0x20), model, state), 0x0000);
}

TEST(ParamMapA, NonHexNumbersAreRefusedWithoutChange)
{
    for (std::uint8_t address :
         {std::uint8_t{0x1D}, std::uint8_t{0x20}, std::uint8_t{0x44}, std::uint8_t{0x45}}) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        // A remembered word is planted so the test can see that a refused read leaves it alone.
        // The addresses cover flag words and the whole-word choices at 0x44 and 0x45.
        state.lastFlagWords[address] = 0x1234;
        const ConfigModel before = model;
        // Both non-hex text and empty text are refused, and ShowWord returns false without
        // changing the state or any control's index.
        EXPECT_FALSE(ShowWord(Entry(address), "zz", model, state)) << int(address);
        EXPECT_FALSE(ShowWord(Entry(address), "", model, state)) << int(address);
        EXPECT_EQ(state.lastFlagWord(address), 0x1234);
        EXPECT_EQ(model.controls.size(), before.controls.size());
        // Only the selected indices are compared; checked and text are not.
        for (const auto& [name, value] : before.controls)
            EXPECT_EQ(model.find(name)->index, value.index) << name;
    }
}

TEST(ParamMapA, WordEditsPassTextThrough)
{
    struct Case {
        std::uint8_t address;
        std::string_view text;
    };
    // Text passes unchanged in both directions: lower case (00ab), six characters (ABCDEF) and
    // empty text at 0x42 are neither padded nor checked.
    const Case cases[] = {{0x00, "0190"}, {0x18, "00ab"}, {0x50, "ABCDEF"}, {0x42, ""}, {0x4E, "0045"}};
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        ASSERT_TRUE(ShowWord(Entry(c.address), c.text, model, state));
        EXPECT_EQ(model.find(Entry(c.address).control)->text, c.text);
        const std::vector<AddressedWord> expected = {{c.address, std::string(c.text)}};
        EXPECT_EQ(Take(c.address, model, state), expected);
    }
}

TEST(ParamMapA, WholeWordChoices)
{
    struct Case {
        std::uint8_t address;
        std::string_view read;
        int index;
        std::string_view written;
    };
    // Any nonzero word selects item 1 and is written back as 0001, e.g. 00ff at 0x44 and 8000 at
    // 0x45; 0000 selects item 0 and writes 0000.
    const Case cases[] = {
        {0x44, "0000", 0, "0000"}, {0x44, "0001", 1, "0001"}, {0x44, "00ff", 1, "0001"},
        {0x45, "0000", 0, "0000"}, {0x45, "8000", 1, "0001"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        ASSERT_TRUE(ShowWord(Entry(c.address), c.read, model, state));
        EXPECT_EQ(model.find(Entry(c.address).control)->index, c.index) << c.read;
        const std::vector<AddressedWord> expected = {{c.address, std::string(c.written)}};
        EXPECT_EQ(Take(c.address, model, state), expected);
    }
}

TEST(ParamMapA, CountersAreShownFromTwoWords)
{
    struct Case {
        std::string_view control;
        std::string_view low;
        std::string_view high;
        std::string_view resolution;
        std::string_view shown;
    };
    // The shown count is high << 16 | low: 0001 and 1170 give 65536 + 4464 = 70000.
    // PrintDistanceRecord is scaled by TphResolution and truncated: 3E80 is 16000, shown as 2 with
    // 0050 but as 1 with 0051, and 3E7F (15999) also shows 1. 0x15C4D, or 89165, shows as 11, and
    // an empty resolution still yields a value.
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
    // All-ones reads as 0 for TPHDISTANCERECORD and CUTNORECORD, in either case of hex digit, yet
    // as 4294967295 for PrintTicketNumber. A single all-ones half is taken at face value: FFFF
    // over 0000 is 65535 and 0000 under FFFF is 4294901760.
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        // Set per case because the distance counter's shown value depends on it; an empty string
        // is one of the cases.
        model.at("TphResolution").text = std::string(c.resolution);
        ASSERT_TRUE(ShowCounter(*FindParamByControl(c.control), c.low, c.high, model));
        EXPECT_EQ(model.find(c.control)->text, c.shown) << c.control << " " << c.low << c.high;
    }
    ConfigModel model = MakeInitialModelA();
    model.at("PrintTicketNumber").text = "7";
    // A bad low or high half makes ShowCounter return false and leave the text as it was.
    EXPECT_FALSE(ShowCounter(*FindParamByControl("PrintTicketNumber"), "12G4", "0000", model));
    EXPECT_FALSE(ShowCounter(*FindParamByControl("PrintTicketNumber"), "0000", "", model));
    EXPECT_EQ(model.find("PrintTicketNumber")->text, "7");
}

TEST(ParamMapA, OnlyTheSheetCountIsWrittenBack)
{
    struct Case {
        std::string_view text;
        bool ok;
        std::vector<AddressedWord> written;
    };
    // The count goes out low word first: 70000 is 0x00011170, giving 1170 then 0001. Values wrap
    // modulo 2^32, so 4294967296 writes zeros and -1 writes FFFF twice. Empty, non-digit or
    // 0x-prefixed text is refused with nothing appended.
    const std::vector<Case> cases = {
        {"70000", true, {{0x0A, "1170"}, {0x0B, "0001"}}},
        {"0", true, {{0x0A, "0000"}, {0x0B, "0000"}}},
        {"4294967295", true, {{0x0A, "FFFF"}, {0x0B, "FFFF"}}},
        {"4294967296", true, {{0x0A, "0000"}, {0x0B, "0000"}}},
        {"-1", true, {{0x0A, "FFFF"}, {0x0B, "FFFF"}}},
        {"", false, {}},
        {"12a", false, {}},
        {"0x10", false, {}},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        model.at("PrintTicketNumber").text = std::string(c.text);
        std::vector<AddressedWord> out;
        EXPECT_EQ(TakeWords(Entry(0x0A), model, state, out), c.ok) << c.text;
        EXPECT_EQ(out, c.written) << c.text;
    }
    // The other three counters emit nothing even with valid text, yet Take still sees TakeWords
    // return true.
    for (std::uint8_t address : {std::uint8_t{0x0C}, std::uint8_t{0x4A}, std::uint8_t{0x4C}}) {
        ConfigModel model = MakeInitialModelA();
        model.at(Entry(address).control).text = "123";
        EXPECT_TRUE(Take(address, model, EepromState{}).empty()) << int(address);
    }
}

TEST(ParamMapA, UsbDeviceIdDecidesThe56000Item)
{
    struct Case {
        std::string_view usbInfo;
        bool has56000;
    };
    // Each ID is tried from both starting lists and must land on the same result, so the outcome
    // depends on the ID alone. With 56000 present the list has eight items and 56000 sits at index
    // 5, pushing 57600 to 6; without it 57600 is at index 5.
    const Case cases[] = {{"0501", true},  {"0201", true}, {"07", true}, {"0401", false},
                          {"5001", false}, {"", false},    {"0", false}, {"020", true}};
    for (const Case& c : cases) {
        for (bool before : {false, true}) {
            ConfigModel model = MakeInitialModelA();
            EepromState state;
            SetBaud56000(model, state, before);
            ApplyUsbDeviceId(model, state, c.usbInfo);
            const auto& items = model.find("RgBaudeRate")->items;
            EXPECT_EQ(state.has56000, c.has56000) << c.usbInfo;
            // ASSERT stops the case before items[5] is read if the list came out the wrong size.
            ASSERT_EQ(items.size(), c.has56000 ? 8u : 7u) << c.usbInfo;
            EXPECT_EQ(items[5], c.has56000 ? "56000" : "57600") << c.usbInfo;
        }
    }
}

TEST(ParamMapA, BaudWordIsDecodedByTheListInForce)
{
    struct Case {
        std::string_view usbInfo;
        std::string_view word;
        std::string_view selected; // before: "19200"
    };
    const Case cases[] = {
        {"0501", "0000", "9600"},   {"0401", "0000", "9600"},   {"0501", "0003", "<none>"},
        {"0401", "0001", "<none>"}, {"0501", "0005", "2400"},   {"0401", "0009", "38400"},
        {"0501", "000C", "56000"},  {"0401", "000C", "19200"},  {"0501", "000A", "57600"},
        {"0401", "000A", "57600"},  {"0501", "000B", "115200"}, {"0401", "000B", "115200"},
        {"0501", "000a", "19200"},  {"0401", "0010", "19200"},  {"0401", "False", "19200"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        ApplyUsbDeviceId(model, state, c.usbInfo);
        // Index 3 is set after the list is chosen; 19200 sits at index 3 in both lists, since only
        // items from index 5 on differ.
        model.at("RgBaudeRate").index = 3;
        ASSERT_TRUE(ShowWord(Entry(0x21), c.word, model, state));
        EXPECT_EQ(Selected(model, "RgBaudeRate"), c.selected) << c.usbInfo << " " << c.word;
    }
}

TEST(ParamMapA, BaudCodeIsWrittenByTheSelectedItem)
{
    struct Case {
        std::string_view usbInfo;
        int index;
        std::string_view code; // empty: not written
        std::string_view fileChar;
    };
    // Codes follow the item, not its index: 57600 is 000A at index 6 of eight items and at index 5
    // of seven. 9600 is written as 0007 even though 0000 also reads as 9600. Index -1 writes
    // nothing and gives an empty file character, while TakeWords still succeeds.
    const Case cases[] = {
        {"0501", 0, "0005", "5"}, {"0501", 5, "000C", "C"}, {"0501", 6, "000A", "A"},
        {"0501", 7, "000B", "B"}, {"0401", 5, "000A", "A"}, {"0401", 6, "000B", "B"},
        {"0401", 2, "0007", "7"}, {"0401", -1, "", ""},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        ApplyUsbDeviceId(model, state, c.usbInfo);
        model.at("RgBaudeRate").index = c.index;
        std::vector<AddressedWord> expected;
        if (!c.code.empty())
            expected.push_back({0x21, std::string(c.code)});
        EXPECT_EQ(Take(0x21, model, state), expected) << c.usbInfo << " " << c.index;
        // The file character is the last hex digit of the written code, e.g. C for 000C.
        EXPECT_EQ(BaudFileChar(model, state), c.fileChar);
    }
}

TEST(ParamMapA, FileBaudSetsThe56000ItemAndSelects)
{
    struct Case {
        std::string_view usbInfo;
        std::string_view bundSet;
        bool has56000;
        std::string_view selected; // before: "19200"
    };
    // A C code turns the 56000 item on even when the USB ID alone would not, as with 0401.
    // Single-digit and lower-case codes such as a are accepted here, unlike 000a in ShowWord, and
    // X or empty text leaves the selection at 19200.
    const Case cases[] = {
        {"", "000C", true, "56000"},     {"0401", "C", true, "56000"},  {"", "7", false, "9600"},
        {"", "0000", false, "9600"},     {"", "0003", false, "<none>"}, {"", "5", false, "2400"},
        {"", "a", false, "57600"},       {"", "B", false, "115200"},    {"0701", "B", true, "115200"},
        {"0201", "000A", true, "57600"}, {"0501", "9", true, "38400"},  {"", "X", false, "19200"},
        {"", "", false, "19200"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        model.at("RgBaudeRate").index = 3;
        // ApplyFileBaud sets the item list before decoding, so 000C with an empty ID still finds
        // 56000.
        ApplyFileBaud(model, state, c.usbInfo, c.bundSet);
        EXPECT_EQ(state.has56000, c.has56000) << c.usbInfo << " " << c.bundSet;
        EXPECT_EQ(model.find("RgBaudeRate")->items.size(), c.has56000 ? 8u : 7u);
        EXPECT_EQ(Selected(model, "RgBaudeRate"), c.selected) << c.usbInfo << " " << c.bundSet;
    }
}

TEST(ParamMapA, ExtendedEditsAndThePrintHeadTypeAreWrittenOnlyWhileEnabled)
{
    // Only entries with a non-empty writeGate appear, keyed by their control. Each gated edit
    // names itself except EdTPHType, which follows MEDIA_SENSER_T_SET.
    std::map<std::string_view, std::string_view> gates;
    for (const ParamEntry& entry : ParamMapA()) {
        if (!entry.writeGate.empty())
            gates[entry.control] = entry.writeGate;
    }
    const std::map<std::string_view, std::string_view> expected = {
        {"MEDIA_SENSITIVE_SET", "MEDIA_SENSITIVE_SET"},
        {"MEDIA_SENSER_F_SET", "MEDIA_SENSER_F_SET"},
        {"MEDIA_SENSER_T_SET", "MEDIA_SENSER_T_SET"},
        {"EdTPHType", "MEDIA_SENSER_T_SET"},
        {"CON_MEDIA_FLAG_AD_T", "CON_MEDIA_FLAG_AD_T"},
        {"CON_MEDIA_FLAG_AD_F", "CON_MEDIA_FLAG_AD_F"},
        {"NOC_MEDIA_FLAG_AD_T", "NOC_MEDIA_FLAG_AD_T"},
        {"NOC_MEDIA_FLAG_AD_F", "NOC_MEDIA_FLAG_AD_F"},
        {"LABEL_LENGTH_T", "LABEL_LENGTH_T"},
        {"LABEL_LENGTH_F", "LABEL_LENGTH_F"},
        {"GAP_LENGTH_F", "GAP_LENGTH_F"},
        {"GAP_LENGTH_T", "GAP_LENGTH_T"},
        {"Flag1", "Flag1"},
        {"FLAG2", "FLAG2"},
        {"USB_DEVICE_ID", "USB_DEVICE_ID"},
        {"EXIST_JUDGE_VAL", "EXIST_JUDGE_VAL"},
        {"RBN_JUDGE_VAL", "RBN_JUDGE_VAL"}};
    EXPECT_EQ(gates, expected);
}

TEST(ParamMapA, FileSectionsFollowTheSaveOrder)
{
    std::vector<const ParamEntry*> entries;
    for (const ParamEntry& entry : ParamMapA())
        entries.push_back(&entry);
    // Sorting by fileOrder and requiring position i to hold i + 1 proves the orders run from 1 to
    // 70 with no gap or repeat.
    std::sort(entries.begin(), entries.end(),
              [](const ParamEntry* a, const ParamEntry* b) { return a->fileOrder < b->fileOrder; });
    std::vector<std::string_view> sections;
    for (std::size_t i = 0; i < entries.size(); ++i) {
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
    // Zero-based, so these are the 10th, 21st and 39th sections in the file.
    EXPECT_EQ(sections[9], "User Id");
    EXPECT_EQ(sections[20], "MEDIA_SENSITIVE_SET");
    EXPECT_EQ(sections[38], "Print Ticket Number");
}

TEST(ParamMapA, EveryHintNamesItsAddress)
{
    const std::set<int> zebra = {0x46, 0x47, 0x48, 0x4E, 0x4F, 0x51, 0x52};
    for (const ParamEntry& entry : ParamMapA()) {
        // Three bytes hold two upper-case hex digits and the terminator; a uint8_t address never
        // needs more than two.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", entry.address);
        std::string expected = std::string("地址:0x") + hex;
        // Only these seven addresses add the suffix. A counter's hint names only its low word, the
        // entry's own address.
        if (zebra.count(entry.address) != 0)
            expected += "，斑马指令";
        EXPECT_EQ(entry.hint, expected);
    }
}

TEST(ParamMapA, BaudSelectionKeepsItsPositionWhenTheListChanges)
{
    struct Case {
        bool to56000;
        int index;
        std::string_view selected;
    };
    // Switching to seven items keeps index 2 on 9600, moves index 5 from the dropped 56000 to
    // 57600 and index 7 to 115200, the last of seven. Switching to eight leaves index 5 or 6
    // landing on 56000 or 57600, and -1 stays unselected.
    const Case cases[] = {
        {false, 2, "9600"}, {false, 5, "57600"}, {false, 7, "115200"}, {false, -1, "<none>"},
        {true, 5, "56000"}, {true, 6, "57600"},  {true, 4, "38400"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        // The first call fixes the starting list whatever the initial model holds, so the second
        // call is a real change.
        SetBaud56000(model, state, !c.to56000);
        model.at("RgBaudeRate").index = c.index;
        SetBaud56000(model, state, c.to56000);
        EXPECT_EQ(Selected(model, "RgBaudeRate"), c.selected) << c.to56000 << " " << c.index;
    }
}

} // namespace
} // namespace kova::test
