/*
 * Checks the second parameter map against a control-based dialog model: the address order and
 * count of the words read, the keep masks, hints, captions and tabs of its entries, and the
 * initial selections of MakeInitialModelB. The value tests push hex word text through ShowWord or
 * ShowCounter into a ConfigModel and an EepromState, then pull it back out with TakeWords. Each
 * round trip therefore shows both how a word is displayed and which words an update would write.
 * Every test case builds a fresh model and state, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigModel.h"
#include "config/ParamMapB.h"

namespace kova::test {
namespace {

// Looks up an entry by address; a missing entry records a failure that names the address.
const ParamEntry& EntryB(std::uint8_t address)
{
    const ParamEntry* entry = FindParamBByAddress(address);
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

// Collects the words an update would write for one entry; a false return from TakeWords records a
// failure, and whatever was appended is still returned.
std::vector<AddressedWord> TakeB(std::uint8_t address, const ConfigModel& model, const EepromState& state)
{
    std::vector<AddressedWord> out;
    EXPECT_TRUE(TakeWords(EntryB(address), model, state, out));
    return out;
}

TEST(ParamMapB, ReadsFortyThreeWordsInOrder)
{
    // A counter contributes its low and high addresses together, so 0x0A is followed by 0x0B and
    // 0x0C by 0x0D; the gaps at 0x01, 0x17 and 0x29 to 0x2F are addresses the map does not read.
    const std::vector<int> expected = {0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                       0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                                       0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22,
                                       0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x30, 0x31, 0x32, 0x33};
    std::vector<int> order;
    for (const ParamEntry& entry : ParamMapB()) {
        order.push_back(entry.address);
        if (entry.kind == ParamKind::Counter)
            order.push_back(entry.highAddress);
    }
    EXPECT_EQ(order, expected);
    // The 43 addresses listed must also equal the read count the map exports.
    EXPECT_EQ(order.size(), static_cast<std::size_t>(kReadCountB));
}

TEST(ParamMapB, KeepMasksOfTheFlagWords)
{
    // Bits set in a keep mask come from the word last read rather than from any control; 0x1D
    // keeps 0xFF05, so only its bits 0x00FA are stored by fields.
    const std::pair<std::uint8_t, std::uint16_t> cases[] = {
        {0x1D, 0xFF05}, {0x1E, 0xFF00}, {0x1F, 0xFF03}, {0x20, 0xFF0F},
        {0x30, 0xFF22}, {0x31, 0xFFE5}, {0x32, 0xFF0F}, {0x33, 0xFFBF},
    };
    for (const auto& [address, mask] : cases) {
        EXPECT_EQ(EntryB(address).kind, ParamKind::Flags) << int(address);
        EXPECT_EQ(EntryB(address).keepMask, mask) << int(address);
    }
}

TEST(ParamMapB, HintsNameTheAddresses)
{
    const std::pair<std::uint8_t, std::string_view> cases[] = {
        {0x18, "地址:0x18"},
        {0x0A, "地址:0x0A,0x0B"},
        {0x0C, "地址:0x0C,0x0D"},
        {0x33, "地址:0x33"},
    };
    for (const auto& [address, hint] : cases)
        EXPECT_EQ(EntryB(address).hint, hint) << int(address);
    // Counters are skipped because their hints name both of their addresses, as the cases above
    // show.
    for (const ParamEntry& entry : ParamMapB()) {
        if (entry.kind == ParamKind::Counter)
            continue;
        char hint[16];
        // The expected hint is the prefix plus two uppercase hex digits, so address 10 gives 0x0A.
        std::snprintf(hint, sizeof hint, "地址:0x%02X", static_cast<unsigned>(entry.address));
        EXPECT_EQ(entry.hint, hint);
    }
}

TEST(ParamMapB, CaptionsAndTabs)
{
    struct Case {
        std::string_view control;
        std::string_view caption;
        int tab;
    };
    // Captions are compared byte for byte, including the trailing colon.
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
        const ParamEntry* entry = FindParamBByControl(c.control);
        ASSERT_NE(entry, nullptr) << c.control;
        EXPECT_EQ(entry->caption, c.caption) << c.control;
        EXPECT_EQ(entry->tab, c.tab) << c.control;
    }
}

TEST(ParamMapB, NothingOutsideItsAddresses)
{
    // Each of these addresses lies outside the map, so lookup must return null rather than a
    // neighbouring entry.
    for (int address : {0x01, 0x17, 0x29, 0x2A, 0x2F, 0x34, 0x40, 0x42, 0x4A, 0x50})
        EXPECT_EQ(FindParamBByAddress(static_cast<std::uint8_t>(address)), nullptr) << address;
}

TEST(ParamMapB, OwnCaptionsForSharedControlNames)
{
    // Words 0x30 and 0x31 reuse control names but give them their own caption, items and low bit;
    // each loop is true once any field matches all five properties.
    const ParamEntry& set4 = EntryB(0x30);
    const ParamEntry& set5 = EntryB(0x31);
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

TEST(ParamMapB, InitialSelections)
{
    const ConfigModel model = MakeInitialModelB();
    // Several items carry trailing spaces, as in "切刀 ", and Selected compares the exact text.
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
        EXPECT_EQ(Selected(model, control), item) << control;
    // The baud list has seven items and no 56000 entry, so index 2 is 9600.
    EXPECT_EQ(model.find("RgBaudeRate")->items,
              (std::vector<std::string>{"2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    // Exactly three check boxes start checked; every other box listed must start cleared.
    const std::set<std::string_view> checked = {"CbRealTimeAllow", "CbSerilCheck", "CbDynicCheck"};
    for (std::string_view box :
         {"CbDoubleBufPrint", "CbSerilCheck", "CbInstructionCheck", "CbOpenEnterPaper", "CbLockPanel",
          "CbAutoReturn", "CbRealTimeAllow", "CbErrorPrint", "CbDynicCheck", "CbCheckPrintMap"})
        EXPECT_EQ(model.find(box)->checked, checked.contains(box)) << box;
    // These controls do not exist in this model, so find returns null for each.
    for (const char* gone : {"RgLCDLanguage", "RgAutoCheck", "RgBuzzerMode", "RadioACK", "communication"})
        EXPECT_EQ(model.find(gone), nullptr) << gone;
    // Edits start with empty text until a word is read into them.
    for (const char* edit : {"LabelLen", "TphResolution", "ValidSpeed", "Flag1", "FLAG2", "TphToScan"})
        EXPECT_EQ(model.find(edit)->text, "") << edit;
    // The two counters and the set and write-file buttons start disabled; only the read button
    // starts enabled.
    EXPECT_FALSE(model.find("PrintTicketNumber")->enabled);
    EXPECT_FALSE(model.find("PrintDistanceRecord")->enabled);
    EXPECT_FALSE(model.find("btnSetPrint")->enabled);
    EXPECT_FALSE(model.find("btnWrintFile")->enabled);
    EXPECT_TRUE(model.find("btnReadPrint")->enabled);
}

TEST(ParamMapB, SheetCountShownAndTakenBack)
{
    ConfigModel model = MakeInitialModelB();
    EepromState state;
    // Low word 0xFFFF and high word 0x0001 combine into 0x0001FFFF, shown in decimal as 131071;
    // the update writes the low word first, then the high one.
    ASSERT_TRUE(ShowCounter(EntryB(0x0A), "FFFF", "0001", model));
    EXPECT_EQ(model.at("PrintTicketNumber").text, "131071");
    EXPECT_EQ(TakeB(0x0A, model, state), (std::vector<AddressedWord>{{0x0A, "FFFF"}, {0x0B, "0001"}}));
}

TEST(ParamMapB, DistanceDividesByTheResolution)
{
    struct Case {
        std::string resolution;
        std::string low;
        std::string shown;
    };
    // Low word 0x1F40 is 8000: with resolution "0050" it shows 1, while "0076" needs the larger
    // 0x2E18, which is 11800, to reach 1.
    const Case cases[] = {
        {"0050", "1F40", "1"},
        {"0076", "1F40", "0"},
        {"0076", "2E18", "1"},
        {"50", "1F40", "0"}, // only the exact text "0050" means 8000
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelB();
        EepromState state;
        // The resolution is read before the counter, so the counter read after it is divided by
        // that resolution.
        ASSERT_TRUE(ShowWord(EntryB(0x0E), c.resolution, model, state));
        ASSERT_TRUE(ShowCounter(EntryB(0x0C), c.low, "0000", model));
        EXPECT_EQ(model.at("PrintDistanceRecord").text, c.shown) << c.resolution << " " << c.low;
        std::vector<AddressedWord> out;
        EXPECT_TRUE(TakeWords(EntryB(0x0C), model, state, out));
        // The distance counter appears in no update, whatever its shown value.
        EXPECT_TRUE(out.empty()) << "the distance is never written";
    }
}

TEST(ParamMapB, BaudWordsReadAndWritten)
{
    struct Case {
        std::string word;
        int before;
        std::string shown;
        std::vector<AddressedWord> written;
    };
    // Word 0x0000 selects 9600 and is written back as that item's code 0x0007; 0x0003 and 0x0001
    // select nothing and write nothing; 0x000C is not in this list, so the index set beforehand, 4
    // for 38400, stays and writes 0x0009.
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
        ConfigModel model = MakeInitialModelB();
        EepromState state;
        // The selection is set before the read, so the cases can tell a word that clears the
        // selection from one that leaves it in place.
        model.at("RgBaudeRate").index = c.before;
        ASSERT_TRUE(ShowWord(EntryB(0x21), c.word, model, state)) << c.word;
        EXPECT_EQ(Selected(model, "RgBaudeRate"), c.shown) << c.word;
        EXPECT_EQ(TakeB(0x21, model, state), c.written) << c.word;
    }
}

TEST(ParamMapB, FlagWordsRoundTrip)
{
    struct Case {
        std::uint8_t address;
        std::string read;
        std::string written;
    };
    // 0x1E keeps only 0xFF00, so its unit bits 11 are stored as 10; 0x32 keeps 0xFF0F, and the two
    // groups in bits 4 to 7 each show item 0 for 11, which writes back as 00.
    const Case cases[] = {
        {0x1E, "0003", "0002"},                         // 11 shows as dots, written back as 10
        {0x1D, "00FF", "00FF"},                         // bits 0 and 2 come from the last read
        {0x1F, "FFFF", "FFFF"}, {0x20, "00F8", "00F8"}, // parity 11 is even
        {0x30, "00DD", "00DD"}, {0x31, "0000", "0000"},
        {0x32, "00F0", "0000"}, // 11 shows item 0 in both groups
        {0x33, "1234", "1234"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelB();
        EepromState state;
        ASSERT_TRUE(ShowWord(EntryB(c.address), c.read, model, state)) << int(c.address);
        EXPECT_EQ(TakeB(c.address, model, state), (std::vector<AddressedWord>{{c.address, c.written}}))
            << int(c.address);
    }
}

TEST(ParamMapB, Word1EOfThreeSelectsDots)
{
    ConfigModel model = MakeInitialModelB();
    EepromState state;
    model.at("CbRealTimeAllow").checked = false;
    // The box was cleared first, so the read itself must set it: bit 2 of 0x0003 is clear, and a
    // clear bit 2 means checked.
    ASSERT_TRUE(ShowWord(EntryB(0x1E), "0003", model, state));
    EXPECT_EQ(Selected(model, "RgSystemUnit"), "点");
    EXPECT_TRUE(model.at("CbRealTimeAllow").checked);
    // The raw word is remembered, which is where the keep-mask bits of the next update come from.
    EXPECT_EQ(state.lastFlagWord(0x1E), 0x0003);
}

TEST(ParamMapB, StopBitIsCarriedOver)
{
    struct Case {
        std::string read;
        int chosen;
        std::string written;
    };
    // Bit 3 of 0x20 lies in the keep mask 0xFF0F, so the stop bit written is the one read whatever
    // item is chosen: reading 0x0008 and choosing item 0 still writes 0x0008.
    const Case cases[] = {
        {"0008", 0, "0008"},
        {"0000", 1, "0000"},
        {"0088", 0, "0088"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelB();
        EepromState state;
        ASSERT_TRUE(ShowWord(EntryB(0x20), c.read, model, state));
        model.at("RgStopBit").index = c.chosen;
        EXPECT_EQ(TakeB(0x20, model, state), (std::vector<AddressedWord>{{0x20, c.written}})) << c.read;
    }
}

} // namespace
} // namespace kova::test
