#include "config/ParamFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "platform/AppTexts.h"
#include "platform/RecordingPrompt.h"
#include "support/TempDir.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

const ModelDescription* const kModels[] = {&ModelA(), &ModelB()};

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

bool Load(const ModelDescription& description, const std::string& bytes, ConfigModel& model, EepromState& state,
          RecordingPrompt& prompt)
{
    TempDir dir;
    const std::string path = dir.file("load.ini");
    WriteBytes(path, bytes);
    return LoadConfigFile(description, model, state, path, prompt);
}

std::string Describe(const ControlValue& v)
{
    std::string out = "text=" + v.text + " index=" + std::to_string(v.index) +
                      " checked=" + std::to_string(v.checked) + " enabled=" + std::to_string(v.enabled) +
                      " items=";
    for (const std::string& item : v.items)
        out += item + ",";
    return out;
}

void ExpectSameModel(const ConfigModel& expected, const ConfigModel& actual)
{
    for (const auto& [name, value] : expected.controls) {
        const ControlValue* other = actual.find(name);
        ASSERT_NE(other, nullptr) << name;
        EXPECT_EQ(Describe(value), Describe(*other)) << name;
    }
    EXPECT_EQ(expected.controls.size(), actual.controls.size());
}

// Model A's dialog after a read: every edit holds its file default, LabelLen 0190.
ConfigModel DefaultsModelA()
{
    ConfigModel model = MakeInitialModel(ModelA());
    for (const ParamEntry& entry : ModelA().table)
        if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter)
            model.at(entry.control).text = std::string(entry.fileDefault);
    model.at("LabelLen").text = "0190";
    model.at("MEDIA_SENSITIVE_SET").text = "0001";
    return model;
}

// A file holding a value of its own for every section model B reads.
std::string OwnValuesFileB()
{
    std::vector<std::string> lines;
    int n = 1;
    for (const ParamEntry& entry : ModelB().table) {
        lines.push_back(Cat({"[", entry.section, "]"}));
        std::string value;
        if (entry.kind == ParamKind::Word)
            value = WordToHex(static_cast<std::uint16_t>(0x0100 + n++));
        else if (entry.kind == ParamKind::Counter)
            value = std::to_string(1000 + n++);
        else if (entry.kind == ParamKind::Baud)
            value = "000B";
        else
            // Hidden high bits over the default's low byte, which the controls show.
            value = WordToHex(static_cast<std::uint16_t>(
                0xA500 | (std::stoi(std::string(entry.fileDefault), nullptr, 16) & 0xFF)));
        lines.push_back(std::string(entry.key) + "=" + value);
    }
    return Lines(lines);
}

constexpr std::uint8_t kFlagAddresses[] = {0x1D, 0x1E, 0x1F, 0x20, 0x30, 0x31, 0x32, 0x33};

TEST(ParamFile, IniNamingRule)
{
    struct Case {
        std::string typed;
        int filter;
        std::string saved;
    };
    const Case cases[] = {
        {"/d/printer", 0, "/d/printer.ini"},
        {"/d/printer.ini", 0, "/d/printer.ini"},
        {"/d/printer.INI", 0, "/d/printer.INI.ini"},
        {"ini", 0, "ini.ini"},
        {".ini", 0, ".ini"},
        {"/d/printer", 1, "/d/printer"},
        {"/d/Printer.TXT", 1, "/d/Printer.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyIniFilter(c.typed, c.filter), c.saved) << c.typed << " " << c.filter;
}

TEST(ParamFile, ModelAsFreshFileHasEverySectionInSaveOrder)
{
    TempDir dir;
    const std::string path = dir.file("fresh.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFile(ModelA(), DefaultsModelA(), EepromState{}, path, error)) << error;
    const std::string expected = Lines({
        "[Label Len]",
        "LabelLen=0190",
        "[Flag SeekL Distance]",
        "FlagSeek=0960",
        "[Tph Width]",
        "TphWidth=0340",
        "[Print Buffer Len]",
        "PrintBufferLen=0050",
        "[TPH To Sensor(T) Distance]",
        "TPH_Sensor_T=00E4",
        "[TPH To Sensor(F) Distance]",
        "TPH_Sensor_F=0000",
        "[Tph To Tear]",
        "TphToTear=00CC",
        "[Tph To Peel]",
        "TphToPeel=00CC",
        "[Tph To Cutter]",
        "TphToCutter=00CC",
        "[User Id]",
        "UserId=00",
        "[Tph Resolution]",
        "TphResolution=50",
        "[Heat Time]",
        "HeatTime=0100",
        "[Print Speed]",
        "PrintSpeed=0048",
        "[Feed Speed]",
        "FeedSpeed=0048",
        "[Back Feed Speed]",
        "BackFeedSpeed=0048",
        "[Flag AD]",
        "FlagAD=007F",
        "[Paper Out AD]",
        "PaperOutAD=007F",
        "[Exit AD]",
        "ExitAD=007F",
        "[Ribbon AD]",
        "RibbonAD=007F",
        "[Tear Off Adjust]",
        "TearOffAdjust=0100",
        "[MEDIA_SENSITIVE_SET]",
        "MEDIA_SENSITIVE_SET=0001",
        "[MEDIA_SENSER_F_SET]",
        "MEDIA_SENSER_F_SET=0000",
        "[MEDIA_SENSER_T_SET]",
        "MEDIA_SENSER_T_SET=0000",
        "[CON_MEDIA_FLAG_AD_T]",
        "CON_MEDIA_FLAG_AD_T=0100",
        "[CON_MEDIA_FLAG_AD_F]",
        "CON_MEDIA_FLAG_AD_F=0100",
        "[NOC_MEDIA_FLAG_AD_T]",
        "NOC_MEDIA_FLAG_AD_T=0100",
        "[NOC_MEDIA_FLAG_AD_F]",
        "NOC_MEDIA_FLAG_AD_F=0100",
        "[LABEL_LENGTH_T]",
        "LABEL_LENGTH_T=0100",
        "[LABEL_LENGTH_F]",
        "LABEL_LENGTH_F=0100",
        "[GAP_LENGTH_F]",
        "GAP_LENGTH_F=0100",
        "[GAP_LENGTH_T]",
        "GAP_LENGTH_T=0100",
        "[FLAG1]",
        "FLAG1=55AA",
        "[FLAG2]",
        "FLAG2=55AA",
        "[USB Info]",
        "USBInfo=0001",
        "[Exist Judge]",
        "ExistJudge=0000",
        "[RBN Judge]",
        "RBNJudge=0000",
        "[TPH Distance RECORD]",
        "TPHDistanceRecord=0000",
        "[Cut Record]",
        "CutRecord=0000",
        "[Print Ticket Number]",
        "PrintTicketNumber=0000",
        "[Print Distance Record]",
        "PrintDistanceRecord=0000",
        "[Peel Off Adjust]",
        "PeelOffAdjust=0100",
        "[Cutter Off Adjust]",
        "CutterOffAdjust=0100",
        "[Print Y Adjust]",
        "PrintYAdjust=0000",
        "[Print X Adjust]",
        "PrintXAdjust=0000",
        "[Motor SpeedUp Beging]",
        "MotorSpeedUpBeging=0044",
        "[Motor SpeedUp End]",
        "MotorSpeedUpEnd=0048",
        "[Motor SpeedUp Step]",
        "MotorSpeedUpStep=0040",
        "[TphStorbe Time Min]",
        "TphStorbeTimeMin=012C",
        "[TphStorbe Time Max]",
        "TphStorbeTimeMax=01F4",
        "[Valid Speed]",
        "ValidSpeed=4C47",
        "[System Buffer Size]",
        "SystemBufferSize=0020",
        "[TPH Type]",
        "TPHType=0000",
        "[Printer Type]",
        "PrinterType=0001",
        "[Usb Mode]",
        "UsbMode=0000",
        "[Label command prefix]",
        "Labelcommandprefix=005E",
        "[Label comma]",
        "Labelcomma=002C",
        "[Control command prefix]",
        "Controlcommandprefix=007E",
        "[FLASH NAME]",
        "FLASHNAME=0045",
        "[RAM NAME]",
        "RAMNAME=0052",
        "[PrintX adjust]",
        "PrintXadjust=0000",
        "[PrintY adjust]",
        "PrintYadjust=0000",
        "[System Set 1]",
        "SystemSet1=00CA",
        "[System Set 2]",
        "SystemSet2=0080",
        "[System Set 3]",
        "SystemSet3=007E",
        "[System Set 4]",
        "SystemSet4=0003",
        "[System Set 5]",
        "SystemSet5=0000",
        "[Printer Config]",
        "PrinterConfig=0010",
        "[Special Fun]",
        "SpecialFun=0000",
        "[Comm Set]",
        "CommSet=0000",
        "[Bund Set]",
        "BundSet=7",
    });
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(ParamFile, ModelBWritesItsOwnOrderWithBothFlags)
{
    TempDir dir;
    ConfigModel model = MakeInitialModel(ModelB());
    EepromState state;
    RecordingPrompt prompt;
    ASSERT_TRUE(Load(ModelB(), OwnValuesFileB(), model, state, prompt));
    const std::string path = dir.file("b.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFile(ModelB(), model, state, path, error)) << error;
    const std::string text = ReadBytes(path);
    const std::vector<std::string> order = {
        "[Label Len]",
        "[Tph To Cutter]",
        "[Tph Resolution]",
        "[Heat Time]",
        "[Print Speed]",
        "[Tear Off Adjust]",
        "[FLAG1]",
        "[FLAG2]",
        "[Peel Off Adjust]",
        "[Valid Speed]",
        "[System Buffer Size]",
        "[Print Ticket Number]",
        "[System Set 1]",
        "[System Set 4]",
        "[Special Fun]",
        "[Comm Set]",
        "[Bund Set]",
    };
    std::size_t at = 0;
    for (const std::string& section : order) {
        const std::size_t found = text.find(section, at);
        ASSERT_NE(found, std::string::npos) << section;
        at = found;
    }
    EXPECT_NE(text.find("FLAG1=\r\n"), std::string::npos);
    EXPECT_NE(text.find("FLAG2=\r\n"), std::string::npos);
    EXPECT_NE(text.find("BundSet=B\r\n"), std::string::npos);
    for (std::string_view absent :
         {"User Id", "TPH Type", "Printer Type", "Usb Mode", "USB Info", "FLASH NAME"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;

    ConfigModel none = MakeInitialModel(ModelB());
    none.at("RgBaudeRate").index = -1;
    const std::string path2 = dir.file("none.ini");
    ASSERT_TRUE(SaveConfigFile(ModelB(), none, EepromState{}, path2, error));
    EXPECT_EQ(ReadBytes(path2).find("BundSet"), std::string::npos);
}

TEST(ParamFile, SaveThenLoadGivesTheSameModel)
{
    for (const ModelDescription* description : kModels) {
        SCOPED_TRACE(description->name);
        ConfigModel model = MakeInitialModel(*description);
        EepromState state;
        // Flag words as a read would leave them, so carried-over bits are in play.
        const std::pair<std::uint8_t, std::string_view> words[] = {
            {0x1D, "A5C3"}, {0x1E, "FF7F"}, {0x1F, "1234"}, {0x20, "00FF"},
            {0x30, "F0F1"}, {0x31, "8001"}, {0x32, "0FF0"}, {0x33, "5AA5"},
        };
        for (const auto& [address, word] : words)
            ASSERT_TRUE(ShowWord(*description->find(address), word, model, state));
        for (const ParamEntry& entry : description->table) {
            if (entry.kind == ParamKind::Word)
                model.at(entry.control).text = "1" + std::to_string(entry.address + 100);
            if (entry.kind == ParamKind::Counter)
                model.at(entry.control).text = std::to_string(entry.address * 1000 + 7);
        }
        if (description == &ModelA()) {
            model.at("USB_DEVICE_ID").text = "0301";
            model.at("RgUSBMode").index = 1;
            model.at("RgPrinterType").index = 0;
            SetBaud56000(model, state, false);
        }
        model.at("RgBaudeRate").index = 6;
        model.at("btnSetPrint").enabled = true;
        model.at("btnWrintFile").enabled = true;

        TempDir dir;
        const std::string path = dir.file("round.ini");
        std::string error;
        ASSERT_TRUE(SaveConfigFile(*description, model, state, path, error)) << error;

        ConfigModel loaded = MakeInitialModel(*description);
        EepromState loadedState;
        RecordingPrompt prompt;
        ASSERT_TRUE(LoadConfigFile(*description, loaded, loadedState, path, prompt));
        EXPECT_TRUE(prompt.shown.empty());
        ExpectSameModel(model, loaded);
        for (const auto& [address, word] : words)
            EXPECT_EQ(loadedState.lastFlagWord(address), BuildFlagWord(*description->find(address), model, state));
        EXPECT_EQ(loadedState.has56000, state.has56000);
    }
}

TEST(ParamFile, AnEmptyFileLoadsTheDefaults)
{
    for (const ModelDescription* description : kModels) {
        SCOPED_TRACE(description->name);
        ConfigModel model = MakeInitialModel(*description);
        EepromState state;
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(*description, "", model, state, prompt));
        EXPECT_TRUE(prompt.shown.empty());
        for (const ParamEntry& entry : description->table) {
            if (entry.fileExtended || entry.control == "TPH_Sensor_F")
                continue;
            if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter) {
                EXPECT_EQ(model.at(entry.control).text, entry.fileDefault) << entry.control;
            }
            if (entry.kind == ParamKind::Flags) {
                EXPECT_EQ(WordToHex(state.lastFlagWord(entry.address)), entry.fileDefault) << entry.section;
            }
        }
        EXPECT_EQ(model.at("LabelLen").text, "400");
        EXPECT_EQ(model.at("TphResolution").text, "50");
        EXPECT_EQ(model.at("TPH_Sensor_F").text, "00E4");
        EXPECT_EQ(model.at("RgBaudeRate").index, 2);
        EXPECT_TRUE(model.at("btnSetPrint").enabled);
        EXPECT_TRUE(model.at("btnWrintFile").enabled);
    }
}

TEST(ParamFile, OlderFileDisablesTheExtendedGroup)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool extended;
        std::string labelLen;
    };
    const Case cases[] = {
        {"empty file", "", false, "400"},
        {"no switch",
         Lines({"[Label Len]", "LabelLen=0190", "[MEDIA_SENSER_F_SET]", "MEDIA_SENSER_F_SET=0123"}), false,
         "0190"},
        {"switch present", Lines({"[MEDIA_SENSITIVE_SET]", "MEDIA_SENSITIVE_SET=0001"}), true, "400"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModel(ModelA());
        EepromState state;
        state.has56000 = true;
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(ModelA(), c.bytes, model, state, prompt)) << c.name;
        EXPECT_EQ(model.at("MEDIA_SENSER_F_SET").enabled, c.extended) << c.name;
        EXPECT_EQ(model.at("MEDIA_SENSER_T_SET").text, c.extended ? "0000" : "") << c.name;
        EXPECT_EQ(model.at("USB_DEVICE_ID").text, c.extended ? "0001" : "") << c.name;
        EXPECT_EQ(model.at("RgAutoCheck").enabled, c.extended) << c.name;
        EXPECT_EQ(model.at("RgNibblePart").enabled, c.extended) << c.name;
        EXPECT_FALSE(model.at("TPHDISTANCERECORD").enabled) << c.name;
        EXPECT_FALSE(model.at("CUTNORECORD").enabled) << c.name;
        EXPECT_TRUE(model.at("btnSetPrint").enabled) << c.name;
        EXPECT_TRUE(model.at("btnWrintFile").enabled) << c.name;
        // Defaults: 9600 selected, the 56000 item gone.
        EXPECT_EQ(model.at("RgBaudeRate").index, 2) << c.name;
        EXPECT_FALSE(state.has56000) << c.name;
        EXPECT_EQ(model.at("LabelLen").text, c.labelLen) << c.name;

        // A save after an older file writes no extended section.
        TempDir dir;
        const std::string path = dir.file("after.ini");
        std::string error;
        ASSERT_TRUE(SaveConfigFile(ModelA(), model, state, path, error)) << error;
        EXPECT_EQ(ReadBytes(path).find("[MEDIA_SENSER_F_SET]") != std::string::npos, c.extended) << c.name;
        EXPECT_NE(ReadBytes(path).find("[Label Len]"), std::string::npos) << c.name;
    }
}

TEST(ParamFile, NewerFileEnablesTheGroupAgainButNotTheHistoryEdits)
{
    ConfigModel model = MakeInitialModel(ModelA());
    EepromState state;
    RecordingPrompt prompt;
    ASSERT_TRUE(Load(ModelA(), "", model, state, prompt));
    ASSERT_TRUE(Load(ModelA(), Lines({"[MEDIA_SENSITIVE_SET]", "MEDIA_SENSITIVE_SET=0001"}), model, state, prompt));
    EXPECT_TRUE(model.at("MEDIA_SENSER_F_SET").enabled);
    EXPECT_TRUE(model.at("RgAutoCheck").enabled);
    EXPECT_FALSE(model.at("TPHDISTANCERECORD").enabled);
    EXPECT_FALSE(model.at("CUTNORECORD").enabled);
}

TEST(ParamFile, SensorFFallsBackOnlyWhenItsKeyIsMissing)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string shown;
    };
    const Case cases[] = {
        {"stored 0000 stays",
         {"[TPH To Sensor(F) Distance]", "TPH_Sensor_F=0000", "[TPH To Sensor(T) Distance]",
          "TPH_Sensor_F=0123"},
         "0000"},
        {"stored value", {"[TPH To Sensor(F) Distance]", "TPH_Sensor_F=0055"}, "0055"},
        {"missing, found under T",
         {"[TPH To Sensor(T) Distance]", "TPH_Sensor_T=0011", "TPH_Sensor_F=0123"},
         "0123"},
        {"missing everywhere", {"[TPH To Sensor(T) Distance]", "TPH_Sensor_T=0011"}, "00E4"},
        {"empty file", {}, "00E4"},
    };
    for (const ModelDescription* description : kModels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(description->name) + " " + c.name);
            ConfigModel model = MakeInitialModel(*description);
            EepromState state;
            RecordingPrompt prompt;
            ASSERT_TRUE(Load(*description, Lines(c.lines), model, state, prompt));
            EXPECT_EQ(model.at("TPH_Sensor_F").text, c.shown);
        }
    }
}

TEST(ParamFile, BaudCharacterSelectsTheItem)
{
    struct Case {
        const ModelDescription& model;
        std::vector<std::string> lines;
        bool has56000;
        int index; // from 4 before the load
    };
    const Case cases[] = {
        {ModelA(), {"[Bund Set]", "BundSet=000C"}, true, 5},
        {ModelA(), {"[Bund Set]", "BundSet=7"}, false, 2},
        {ModelA(), {"[Bund Set]", "BundSet=b"}, false, 6},
        {ModelA(), {"[USB Info]", "USBInfo=0201", "[Bund Set]", "BundSet=A"}, true, 6},
        {ModelB(), {"[Bund Set]", "BundSet=0007"}, false, 2},
        {ModelB(), {"[Bund Set]", "BundSet=7"}, false, 2},
        {ModelB(), {"[Bund Set]", "BundSet=000b"}, false, 6},
        {ModelB(), {"[Bund Set]", "BundSet=7x"}, false, 4},
        {ModelB(), {"[Bund Set]", "BundSet=0005"}, false, 0},
        {ModelB(), {"[Bund Set]", "BundSet=000A"}, false, 5},
        {ModelB(), {"[Bund Set]", "BundSet=0000"}, false, 2},
        {ModelB(), {"[Bund Set]", "BundSet=0003"}, false, -1},
        {ModelB(), {"[Bund Set]", "BundSet=1"}, false, -1},
        {ModelB(), {"[Bund Set]", "BundSet=C"}, false, 4},
        {ModelB(), {"[USB Info]", "USBInfo=0201", "[Bund Set]", "BundSet=A"}, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model.name) + " " + c.lines.back());
        ConfigModel model = MakeInitialModel(c.model);
        model.at("RgBaudeRate").index = 4;
        EepromState state;
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(c.model, Lines(c.lines), model, state, prompt));
        EXPECT_EQ(state.has56000, c.has56000);
        EXPECT_EQ(model.at("RgBaudeRate").index, c.index);
    }
}

TEST(ParamFile, NonHexFlagWordStopsTheLoadNamingItsSection)
{
    struct Case {
        const ModelDescription& model;
        std::vector<std::string> lines;
        std::string section;
        std::string later;      // a control the load reaches after the flag word
        std::string laterText;  // its text then
    };
    const Case cases[] = {
        {ModelA(), {"[Label Len]", "LabelLen=0190", "[System Set 2]", "SystemSet2=12G4"}, "System Set 2",
         "SystemBufferSize", ""},
        {ModelA(), {"[Label Len]", "LabelLen=0190", "[Comm Set]", "CommSet="}, "Comm Set", "SystemBufferSize", ""},
        {ModelA(), {"[Label Len]", "LabelLen=0190", "[Special Fun]", "SpecialFun=zz"}, "Special Fun",
         "SystemBufferSize", "0020"},
        {ModelB(),
         {"[Label Len]", "LabelLen=0190", "[System Set 2]", "SystemSet2=zz", "[Valid Speed]", "ValidSpeed=1111"},
         "System Set 2", "ValidSpeed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model.name) + " " + c.section);
        ConfigModel model = MakeInitialModel(c.model);
        EepromState state;
        RecordingPrompt prompt;
        EXPECT_FALSE(Load(c.model, Lines(c.lines), model, state, prompt));
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_NE(prompt.messages()[0].find("\"" + c.section + "\""), std::string::npos) << prompt.messages()[0];
        EXPECT_EQ(prompt.shown[0].caption, "设备配置");
        EXPECT_EQ(model.at("LabelLen").text, "0190");
        EXPECT_EQ(model.at(c.later).text, c.laterText);
        EXPECT_EQ(model.at("MEDIA_SENSITIVE_SET").text, "");
    }
}

TEST(ParamFile, AValueThatCannotGoOutAsItIsStopsTheLoad)
{
    struct Case {
        const ModelDescription& model;
        std::vector<std::string> lines;
        std::string message;
    };
    const Case cases[] = {
        {ModelA(), {"[Label Len]", "LabelLen=12345"},
         "\"Label Len\" 的值 \"12345\" 超出范围: 0~FFFF (至多4位十六进制数)\n键: LabelLen"},
        {ModelA(), {"[User Id]", "UserId=0400FFFF"},
         "\"User Id\" 的值 \"0400FFFF\" 超出范围: 0~FFFF (至多4位十六进制数)\n键: UserId"},
        {ModelA(), {"[Tph Width]", "TphWidth=03G0"}, "\"Tph Width\" 的值 \"03G0\" 不是有效的十六进制数\n键: TphWidth"},
        {ModelB(), {"[Print Ticket Number]", "PrintTicketNumber=-1"},
         "\"Print Ticket Number\" 的值 \"-1\" 超出范围: 0~4294967295\n键: PrintTicketNumber"},
        {ModelB(), {"[Print Ticket Number]", "PrintTicketNumber=4294967296"},
         "\"Print Ticket Number\" 的值 \"4294967296\" 超出范围: 0~4294967295\n键: PrintTicketNumber"},
        {ModelB(), {"[Print Ticket Number]", "PrintTicketNumber=12a"},
         "\"Print Ticket Number\" 的值 \"12a\" 不是有效的十进制数\n键: PrintTicketNumber"},
        {ModelB(), {"[System Set 1]", "SystemSet1=1FFFF"},
         "\"System Set 1\" 的值 \"1FFFF\" 超出范围: 0~FFFF\n键: SystemSet1"},
        {ModelA(), {"[MEDIA_SENSITIVE_SET]", "MEDIA_SENSITIVE_SET=0001", "[LABEL_LENGTH_T]", "LABEL_LENGTH_T=10000"},
         "\"LABEL_LENGTH_T\" 的值 \"10000\" 超出范围: 0~FFFF (至多4位十六进制数)\n键: LABEL_LENGTH_T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        ConfigModel model = MakeInitialModel(c.model);
        EepromState state;
        RecordingPrompt prompt;
        EXPECT_FALSE(Load(c.model, Lines(c.lines), model, state, prompt));
        EXPECT_EQ(prompt.messages(), std::vector<std::string>{c.message});
        EXPECT_FALSE(model.at("btnSetPrint").enabled);
    }
}

TEST(ParamFile, ACheckTellsWhatAFileHoldsForAModel)
{
    struct Case {
        const char* name;
        const ModelDescription& model;
        std::string bytes;
        bool anyKey;
        std::size_t missing;
        bool unfit;
    };
    std::string random(4096, '\0');
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    const std::size_t rowsB = ModelB().table.size();
    const Case cases[] = {
        {"empty", ModelB(), "", false, rowsB, false},
        {"random bytes", ModelB(), random, false, rowsB, false},
        {"unrelated sections", ModelB(), Lines({"[Port]", "Baud=9600", "[Label]", "LabelLen=1"}), false, rowsB, false},
        {"one key", ModelB(), Lines({"[Label Len]", "LabelLen=0190"}), true, rowsB - 1, false},
        {"unknown rate", ModelB(), Lines({"[Bund Set]", "BundSet=Z"}), true, rowsB - 1, true},
        {"56000 on model B", ModelB(), Lines({"[Bund Set]", "BundSet=C"}), true, rowsB - 1, true},
        {"56000 on model A", ModelA(), Lines({"[Bund Set]", "BundSet=C"}), true, 0, false},
        {"too wide", ModelA(), Lines({"[Label Len]", "LabelLen=12345"}), true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini;
        ini.setText(c.bytes);
        const FileCheck check = CheckConfigFile(c.model, ini);
        EXPECT_EQ(check.anyKey, c.anyKey);
        if (&c.model == &ModelB()) {
            EXPECT_EQ(check.missing.size(), c.missing);
        }
        EXPECT_EQ(!check.unfit.empty(), c.unfit) << check.unfit;
    }
}

TEST(ParamFile, ModelBNeverLoadsItsTwoFileFlags)
{
    ConfigModel model = MakeInitialModel(ModelB());
    EepromState state;
    RecordingPrompt prompt;
    ASSERT_TRUE(Load(ModelB(), Lines({"[FLAG1]", "FLAG1=1234", "[FLAG2]", "FLAG2=5678"}), model, state, prompt));
    EXPECT_EQ(model.at("Flag1").text, "");
    EXPECT_EQ(model.at("FLAG2").text, "");
}

TEST(ParamFile, FilesPassBetweenTheTwoModels)
{
    TempDir dir;
    ConfigModel b = MakeInitialModel(ModelB());
    EepromState bState;
    RecordingPrompt prompt;
    ASSERT_TRUE(Load(ModelB(), OwnValuesFileB(), b, bState, prompt));
    const std::string fromB = dir.file("fromb.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFile(ModelB(), b, bState, fromB, error)) << error;

    ConfigModel a = MakeInitialModel(ModelA());
    EepromState aState;
    ASSERT_TRUE(LoadConfigFile(ModelA(), a, aState, fromB, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    for (const ParamEntry& entry : ModelB().table)
        if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter) {
            EXPECT_EQ(a.at(entry.control).text, b.at(entry.control).text) << entry.control;
        }
    EXPECT_EQ(a.at("RgBaudeRate").index, b.at("RgBaudeRate").index);
    for (std::uint8_t address : kFlagAddresses)
        EXPECT_EQ(aState.lastFlagWord(address), bState.lastFlagWord(address)) << int(address);

    const std::string fromA = dir.file("froma.ini");
    ASSERT_TRUE(SaveConfigFile(ModelA(), a, aState, fromA, error)) << error;
    ConfigModel back = MakeInitialModel(ModelB());
    EepromState backState;
    ASSERT_TRUE(LoadConfigFile(ModelB(), back, backState, fromA, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    ExpectSameModel(b, back);
    for (std::uint8_t address : kFlagAddresses)
        EXPECT_EQ(backState.lastFlagWord(address), bState.lastFlagWord(address)) << int(address);
}

TEST(ParamFile, SavingOverAHandEditedFileKeepsEveryOtherByte)
{
    TempDir dir;
    const std::string path = dir.file("edited.ini");
    ConfigModel model = DefaultsModelA();
    std::string error;
    ASSERT_TRUE(SaveConfigFile(ModelA(), model, EepromState{}, path, error)) << error;

    std::string edited = "; kept by hand\r\n[Other]\nfoo=bar\n\r\n" + ReadBytes(path);
    const std::string from = "LabelLen=0190\r\n";
    edited.replace(edited.find(from), from.size(), "LabelLen=0190\r\n; note\nExtra=1\r\n");
    WriteBytes(path, edited);

    model.at("LabelLen").text = "0200";
    ASSERT_TRUE(SaveConfigFile(ModelA(), model, EepromState{}, path, error)) << error;
    std::string expected = edited;
    expected.replace(expected.find("LabelLen=0190"), 13, "LabelLen=0200");
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(ParamFile, WriteAsksWithTheModelsFilterAndAppendsTheExtension)
{
    struct Case {
        std::string typed;
        int filter;
        std::string saved;
    };
    const Case cases[] = {
        {"setup", 0, "setup.ini"},
        {"setup.INI", 0, "setup.INI.ini"},
        {"other.ini", 0, "other.ini"},
        {"plain", 1, "plain"},
    };
    for (const ModelDescription* description : kModels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(description->name) + " " + c.typed);
            TempDir dir;
            RecordingPrompt prompt;
            prompt.files.push_back(FileChoice{dir.file(c.typed), c.filter});
            EXPECT_TRUE(WriteParamFile(*description, MakeInitialModel(*description), EepromState{}, prompt));
            ASSERT_EQ(prompt.shown.size(), 1u);
            EXPECT_EQ(prompt.shown[0].kind, "save");
            EXPECT_EQ(prompt.shown[0].text, description == &ModelA()
                                                ? "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*"
                                                : "Ini文件(*.ini)|*.ini|所有文件(*.*)|*.*");
            EXPECT_TRUE(fs::exists(dir.file(c.saved))) << c.saved;
        }
        RecordingPrompt cancel;
        EXPECT_FALSE(WriteParamFile(*description, MakeInitialModel(*description), EepromState{}, cancel));
    }
}

TEST(ParamFile, ReadNeedsAnOpenPort)
{
    TempDir dir;
    const std::string path = dir.file("p.ini");
    WriteBytes(path, Lines({"[Label Len]", "LabelLen=0190"}));
    for (const ModelDescription* description : kModels) {
        for (const bool opened : {false, true}) {
            SCOPED_TRACE(std::string(description->name) + (opened ? " open" : " closed"));
            ConfigModel model = MakeInitialModel(*description);
            EepromState state;
            RecordingPrompt prompt;
            prompt.files.push_back(FileChoice{path, 0});
            EXPECT_EQ(ReadParamFile(*description, model, state, opened, prompt), opened);
            EXPECT_EQ(model.at("LabelLen").text, opened ? "0190" : "");
            ASSERT_EQ(prompt.shown.size(), 1u);
            if (opened) {
                EXPECT_EQ(prompt.shown[0].kind, "open");
                EXPECT_EQ(prompt.shown[0].text, "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*");
            } else {
                EXPECT_EQ(prompt.shown[0].kind, "message");
                EXPECT_EQ(prompt.shown[0].text, "端口没有打开,请先打开端口!");
                EXPECT_EQ(prompt.shown[0].caption, "设备配置");
            }
        }
    }
}

} // namespace
} // namespace kova::test
