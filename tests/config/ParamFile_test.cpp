/*
 * Covers how configuration INI files are saved, loaded and checked for models A and B. Most tests
 * build file bytes from CRLF lines, load them through a temporary file into fresh ParamValues and
 * EepromState, and inspect the values, the flag words recorded in the state, the baud item shown
 * and any prompt messages. Saving is checked byte for byte and for section order, round trips,
 * files passed between the two models, and keeping hand edits. The extended group opens only when
 * the file holds MEDIA_SENSITIVE_SET. Reading and writing through the prompt check the dialog
 * filters, the appended extension and the open-port requirement.
 */
#include "config/ParamFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/ConfigRig.h"
#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "platform/AppTexts.h"
#include "platform/RecordingPrompt.h"
#include "support/TempDir.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

const ModelDescription* const kModels[] = {&ModelA(), &ModelB()};

// Every line, the last included, ends in CRLF; an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// Goes through a real file so that the path overload of LoadConfigFile, the one the window uses,
// is the one tested.
bool Load(const ModelDescription& description, const std::string& bytes, ParamValues& values, EepromState& state,
          RecordingPrompt& prompt)
{
    TempDir dir;
    const std::string path = dir.file("load.ini");
    WriteBytes(path, bytes);
    return LoadConfigFile(description, values, state, path, prompt);
}

// Checks both directions, so an address missing from either side fails, as does a difference in
// extendedOpen.
void ExpectSameValues(const ParamValues& expected, const ParamValues& actual)
{
    for (const auto& [address, value] : expected.byAddress)
        EXPECT_EQ(actual.text(address), value) << AddressText(address);
    for (const auto& [address, value] : actual.byAddress)
        EXPECT_NE(expected.find(address), nullptr) << AddressText(address) << " = " << value;
    EXPECT_EQ(expected.extendedOpen, actual.extendedOpen);
}

// Model A's values after a read: every word holds its file default, LabelLen 0190.
ParamValues DefaultsValuesA()
{
    // Only Word and Counter rows are set here; flag and choice rows keep what InitialValues gives.
    ParamValues values = InitialValues(ModelA(), EepromState{});
    for (const ParamEntry& entry : ModelA().table)
        if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter)
            values.set(entry.address, std::string(entry.fileDefault));
    // After a read LabelLen holds 0190, where an empty file would leave 400.
    SetValue(ModelA(), values, "LabelLen", "0190");
    // The switch value 0001 is what puts the extended sections into the saved file below.
    SetValue(ModelA(), values, "MEDIA_SENSITIVE_SET", "0001");
    return values;
}

// A file holding a value of its own for every section model B reads.
std::string OwnValuesFileB()
{
    std::vector<std::string> lines;
    // n rises with each Word and Counter so every value differs: Words from 0101 upward in hex,
    // counters from 1001 upward in decimal.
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

// Flag word addresses compared between the models' states after a file passes from one to the
// other.
constexpr std::uint8_t kFlagAddresses[] = {0x1D, 0x1E, 0x1F, 0x20, 0x30, 0x31, 0x32, 0x33};

TEST(ParamFile, IniNamingRule)
{
    struct Case {
        std::string typed;
        int filter;
        std::string saved;
    };
    // With filter 0 the .ini extension is added unless the name already ends in lower-case ".ini",
    // so ".INI" gets a second extension and a bare "ini" gets one too; filter 1 keeps the name
    // exactly as typed.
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
    // A new path, so the text written holds only what SaveConfigFile produces.
    ASSERT_TRUE(SaveConfigFile(ModelA(), DefaultsValuesA(), path, error)) << error;
    // Values are written as they are held, so UserId and TphResolution have two digits and the
    // baud a single character.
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
    EepromState state;
    ParamValues values = InitialValues(ModelB(), state);
    RecordingPrompt prompt;
    // Loading the distinct-values file first gives every row, flags included, a value of its own
    // before the save.
    ASSERT_TRUE(Load(ModelB(), OwnValuesFileB(), values, state, prompt));
    const std::string path = dir.file("b.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFile(ModelB(), values, path, error)) << error;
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
    // Each search starts at the previous match, so a section written out of this order is not
    // found and fails.
    std::size_t at = 0;
    for (const std::string& section : order) {
        const std::size_t found = text.find(section, at);
        ASSERT_NE(found, std::string::npos) << section;
        at = found;
    }
    // Both flag keys are saved empty even though the loaded file gave them values.
    EXPECT_NE(text.find("FLAG1=\r\n"), std::string::npos);
    EXPECT_NE(text.find("FLAG2=\r\n"), std::string::npos);
    EXPECT_NE(text.find("BundSet=B\r\n"), std::string::npos);
    // Sections model B does not read are never written for it.
    for (std::string_view absent :
         {"User Id", "TPH Type", "Printer Type", "Usb Mode", "USB Info", "FLASH NAME"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;

    ParamValues none = InitialValues(ModelB(), EepromState{});
    // With no baud code held, the save leaves out the BundSet key entirely, as the check below
    // shows.
    none.erase(Row(ModelB(), "RgBaudeRate").address); // no rate chosen
    const std::string path2 = dir.file("none.ini");
    ASSERT_TRUE(SaveConfigFile(ModelB(), none, path2, error));
    EXPECT_EQ(ReadBytes(path2).find("BundSet"), std::string::npos);
}

TEST(ParamFile, SaveThenLoadGivesTheSameValues)
{
    for (const ModelDescription* description : kModels) {
        SCOPED_TRACE(description->name);
        EepromState state = InitialEepromState(*description);
        ParamValues values = InitialValues(*description, state);
        // Flag words as a read would leave them, so carried-over bits are in play.
        const std::pair<std::uint8_t, std::string_view> words[] = {
            {0x1D, "A5C3"}, {0x1E, "FF7F"}, {0x1F, "1234"}, {0x20, "00FF"},
            {0x30, "F0F1"}, {0x31, "8001"}, {0x32, "0FF0"}, {0x33, "5AA5"},
        };
        for (const auto& [address, word] : words)
            ASSERT_TRUE(TakeReadWord(*description, *description->find(address), word, values, state));
        for (const ParamEntry& entry : description->table) {
            if (entry.kind == ParamKind::Word)
                values.set(entry.address, "1" + std::to_string(entry.address + 100));
            if (entry.kind == ParamKind::Counter)
                values.set(entry.address, std::to_string(entry.address * 1000 + 7));
        }
        if (description == &ModelA()) {
            SetValue(*description, values, "USB_DEVICE_ID", "0301");
            SetValue(*description, values, "RgUSBMode", "0001");
            SetValue(*description, values, "RgPrinterType", "0000");
            // The 56000 item is cleared first, because BaudCode's character depends on whether
            // that item exists.
            SetBaud56000(*description, values, state, false);
        }
        // The rate is chosen by item index, and BaudCode turns it into the model's code.
        SetValue(*description, values, "RgBaudeRate", BaudCode(6, state.has56000));

        TempDir dir;
        const std::string path = dir.file("round.ini");
        std::string error;
        ASSERT_TRUE(SaveConfigFile(*description, values, path, error)) << error;

        // A fresh state and value set, so only the file can supply what matches.
        EepromState loadedState = InitialEepromState(*description);
        ParamValues loaded = InitialValues(*description, loadedState);
        RecordingPrompt prompt;
        ASSERT_TRUE(LoadConfigFile(*description, loaded, loadedState, path, prompt));
        // A clean round trip raises no prompt.
        EXPECT_TRUE(prompt.shown.empty());
        ExpectSameValues(values, loaded);
        for (const auto& [address, word] : words)
            EXPECT_EQ(WordToHex(loadedState.lastFlagWord(address)), values.text(address));
        EXPECT_EQ(loadedState.has56000, state.has56000);
    }
}

TEST(ParamFile, AnEmptyFileLoadsTheDefaults)
{
    for (const ModelDescription* description : kModels) {
        SCOPED_TRACE(description->name);
        EepromState state;
        ParamValues values = InitialValues(*description, state);
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(*description, "", values, state, prompt));
        EXPECT_TRUE(prompt.shown.empty());
        for (const ParamEntry& entry : description->table) {
            // Extended rows stay closed after an empty file, and TPH_Sensor_F falls back instead
            // of taking its own default.
            if (entry.fileExtended || entry.control == "TPH_Sensor_F")
                continue;
            if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter) {
                EXPECT_EQ(values.text(entry.address), entry.fileDefault) << entry.control;
            }
            if (entry.kind == ParamKind::Flags) {
                EXPECT_EQ(WordToHex(state.lastFlagWord(entry.address)), entry.fileDefault) << entry.section;
            }
        }
        EXPECT_EQ(Value(*description, values, "LabelLen"), "400");
        EXPECT_EQ(Value(*description, values, "TphResolution"), "50");
        // With no key anywhere, TPH_Sensor_F takes 00E4 rather than the 0000 a fresh file saves
        // for it.
        EXPECT_EQ(Value(*description, values, "TPH_Sensor_F"), "00E4");
        // Index 2 is the item BundSet=7 selects in the baud cases below.
        EXPECT_EQ(BaudShown(*description, values, state), 2);
    }
}

TEST(ParamFile, OlderFileClosesTheExtendedGroup)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool extended;
        std::string labelLen;
    };
    // Only the switch section opens the group; an extended row without it, as in the second case,
    // still leaves the group closed.
    const Case cases[] = {
        {"empty file", "", false, "400"},
        {"no switch",
         Lines({"[Label Len]", "LabelLen=0190", "[MEDIA_SENSER_F_SET]", "MEDIA_SENSER_F_SET=0123"}), false,
         "0190"},
        {"switch present", Lines({"[MEDIA_SENSITIVE_SET]", "MEDIA_SENSITIVE_SET=0001"}), true, "400"},
    };
    const ModelDescription& a = ModelA();
    for (const Case& c : cases) {
        EepromState state;
        // The item is set before each load so that clearing it is visible.
        state.has56000 = true;
        ParamValues values = InitialValues(a, state);
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(a, c.bytes, values, state, prompt)) << c.name;
        EXPECT_EQ(values.extendedOpen, c.extended) << c.name;
        // A closed group leaves its rows empty; an open one gives them their defaults.
        EXPECT_EQ(Value(a, values, "MEDIA_SENSER_T_SET"), c.extended ? "0000" : "") << c.name;
        EXPECT_EQ(Value(a, values, "USB_DEVICE_ID"), c.extended ? "0001" : "") << c.name;
        // Defaults: 9600 chosen, the 56000 item gone.
        EXPECT_EQ(BaudShown(a, values, state), 2) << c.name;
        // None of these files selects the 56000 item, so it is cleared even when the group opens.
        EXPECT_FALSE(state.has56000) << c.name;
        EXPECT_EQ(Value(a, values, "LabelLen"), c.labelLen) << c.name;

        // A save after an older file writes no extended section.
        TempDir dir;
        const std::string path = dir.file("after.ini");
        std::string error;
        ASSERT_TRUE(SaveConfigFile(a, values, path, error)) << error;
        // The extended sections are saved only when the group is open, while ordinary sections
        // always are.
        EXPECT_EQ(ReadBytes(path).find("[MEDIA_SENSER_F_SET]") != std::string::npos, c.extended) << c.name;
        EXPECT_NE(ReadBytes(path).find("[Label Len]"), std::string::npos) << c.name;
    }
}

TEST(ParamFile, NewerFileOpensTheGroupAgain)
{
    EepromState state;
    ParamValues values = InitialValues(ModelA(), state);
    RecordingPrompt prompt;
    ASSERT_TRUE(Load(ModelA(), "", values, state, prompt));
    EXPECT_FALSE(values.extendedOpen);
    // Loading again into the same values opens the group, so its state follows the last file
    // loaded.
    ASSERT_TRUE(Load(ModelA(), Lines({"[MEDIA_SENSITIVE_SET]", "MEDIA_SENSITIVE_SET=0001"}), values, state, prompt));
    EXPECT_TRUE(values.extendedOpen);
}

TEST(ParamFile, SensorFFallsBackOnlyWhenItsKeyIsMissing)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string shown;
    };
    // TPH_Sensor_F is looked up in its own section first, where even 0000 is kept, then in the T
    // section, and only then falls back to 00E4.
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
            EepromState state;
            ParamValues values = InitialValues(*description, state);
            RecordingPrompt prompt;
            ASSERT_TRUE(Load(*description, Lines(c.lines), values, state, prompt));
            EXPECT_EQ(Value(*description, values, "TPH_Sensor_F"), c.shown);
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
    // On model A, C or USBInfo 0201 turns the 56000 item on, and C then takes index 5 while A
    // moves to 6; without the item A is 5 and B is 6. Model B ignores USBInfo, reads 0000 as 7,
    // and keeps index 4 for an empty value.
    const Case cases[] = {
        {ModelA(), {"[Bund Set]", "BundSet=000C"}, true, 5},
        {ModelA(), {"[Bund Set]", "BundSet=7"}, false, 2},
        {ModelA(), {"[Bund Set]", "BundSet=b"}, false, 6},
        {ModelA(), {"[USB Info]", "USBInfo=0201", "[Bund Set]", "BundSet=A"}, true, 6},
        {ModelB(), {"[Bund Set]", "BundSet=0007"}, false, 2},
        {ModelB(), {"[Bund Set]", "BundSet=7"}, false, 2},
        {ModelB(), {"[Bund Set]", "BundSet=000b"}, false, 6},
        {ModelB(), {"[Bund Set]", "BundSet=0005"}, false, 0},
        {ModelB(), {"[Bund Set]", "BundSet=000A"}, false, 5},
        {ModelB(), {"[Bund Set]", "BundSet=0000"}, false, 2},
        {ModelB(), {"[Bund Set]", "BundSet="}, false, 4}, // no value: the rate stays
        {ModelB(), {"[USB Info]", "USBInfo=0201", "[Bund Set]", "BundSet=A"}, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model.name) + " " + c.lines.back());
        EepromState state;
        ParamValues values = InitialValues(c.model, state);
        // Item 4 is selected before the load so that a file leaving the rate alone shows it.
        SetValue(c.model, values, "RgBaudeRate", BaudCode(4, state.has56000));
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(c.model, Lines(c.lines), values, state, prompt));
        EXPECT_EQ(state.has56000, c.has56000);
        EXPECT_EQ(BaudShown(c.model, values, state), c.index);
    }
}

TEST(ParamFile, NonHexFlagWordStopsTheLoadNamingItsSection)
{
    struct Case {
        const ModelDescription& model;
        std::vector<std::string> lines;
        std::string section;
        std::string later;      // a parameter the load reaches after the flag word
        std::string laterText;  // its text then
    };
    const Case cases[] = {
        {ModelA(), {"[Label Len]", "LabelLen=0190", "[System Set 2]", "SystemSet2=12G4"}, "System Set 2",
         "SystemBufferSize", ""},
        {ModelA(), {"[Label Len]", "LabelLen=0190", "[Comm Set]", "CommSet=1FFFF"}, "Comm Set", "SystemBufferSize",
         ""},
        {ModelA(), {"[Label Len]", "LabelLen=0190", "[Special Fun]", "SpecialFun=zz"}, "Special Fun",
         "SystemBufferSize", "0020"},
        {ModelB(),
         {"[Label Len]", "LabelLen=0190", "[System Set 2]", "SystemSet2=zz", "[Valid Speed]", "ValidSpeed=1111"},
         "System Set 2", "ValidSpeed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model.name) + " " + c.section);
        EepromState state;
        ParamValues values = InitialValues(c.model, state);
        RecordingPrompt prompt;
        // The load reports failure after one message naming the section in quotes, with the same
        // caption as the other messages.
        EXPECT_FALSE(Load(c.model, Lines(c.lines), values, state, prompt));
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_NE(prompt.messages()[0].find("\"" + c.section + "\""), std::string::npos) << prompt.messages()[0];
        EXPECT_EQ(prompt.shown[0].caption, "设备配置");
        // A value read before the failure stays in place.
        EXPECT_EQ(Value(c.model, values, "LabelLen"), "0190");
        // An empty laterText means the load stopped before setting that parameter; the Special Fun
        // case expects 0020, so System Buffer Size was set there.
        EXPECT_EQ(Value(c.model, values, c.later), c.laterText);
        if (&c.model == &ModelA()) {
            // A failed load on model A leaves the extended switch unset.
            EXPECT_EQ(Value(c.model, values, "MEDIA_SENSITIVE_SET"), "");
        }
    }
}

TEST(ParamFile, AValueThatCannotGoOutAsItIsStopsTheLoad)
{
    struct Case {
        const ModelDescription& model;
        std::vector<std::string> lines;
        std::string message;
    };
    // A Word is refused beyond four hex digits even when its low digits would fit, a counter
    // outside 0 to 4294967295 or not decimal is refused, a flag word wider than 16 bits is
    // refused, and extended rows are judged once the switch opens them.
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
        EepromState state;
        ParamValues values = InitialValues(c.model, state);
        RecordingPrompt prompt;
        EXPECT_FALSE(Load(c.model, Lines(c.lines), values, state, prompt));
        // Exactly one message, equal to the expected text, for each refusal.
        EXPECT_EQ(prompt.messages(), std::vector<std::string>{c.message});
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
    // Builds the same 4096 bytes on every run, each from 0 to 250, NUL and control bytes included.
    std::string random(4096, '\0');
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    // When none of model B's keys are in the file, every one of its rows is missing.
    const std::size_t rowsB = ModelB().table.size();
    // A known key makes anyKey true even when its value is unfit, as with the unknown rate and
    // model B's C.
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
        // Missing counts are checked only for model B, whose row count the cases are built from.
        if (&c.model == &ModelB()) {
            EXPECT_EQ(check.missing.size(), c.missing);
        }
        EXPECT_EQ(!check.unfit.empty(), c.unfit) << check.unfit;
    }
}

TEST(ParamFile, ModelBNeverLoadsItsTwoFileFlags)
{
    EepromState state;
    ParamValues values = InitialValues(ModelB(), state);
    RecordingPrompt prompt;
    ASSERT_TRUE(Load(ModelB(), Lines({"[FLAG1]", "FLAG1=1234", "[FLAG2]", "FLAG2=5678"}), values, state, prompt));
    IniFile saved;
    StoreConfig(ModelB(), values, saved);
    // The "?" default tells an absent key apart from an empty one: both keys are stored empty
    // whatever the file held.
    EXPECT_EQ(saved.read("FLAG1", "FLAG1", "?"), "");
    EXPECT_EQ(saved.read("FLAG2", "FLAG2", "?"), "");
}

TEST(ParamFile, FilesPassBetweenTheTwoModels)
{
    TempDir dir;
    EepromState bState;
    ParamValues b = InitialValues(ModelB(), bState);
    RecordingPrompt prompt;
    ASSERT_TRUE(Load(ModelB(), OwnValuesFileB(), b, bState, prompt));
    const std::string fromB = dir.file("fromb.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFile(ModelB(), b, fromB, error)) << error;

    EepromState aState;
    ParamValues a = InitialValues(ModelA(), aState);
    // Model A loads model B's saved file without any prompt.
    ASSERT_TRUE(LoadConfigFile(ModelA(), a, aState, fromB, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    // Rows are matched by control name on model A, so each value B holds must appear under the
    // same control there.
    for (const ParamEntry& entry : ModelB().table)
        if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter) {
            EXPECT_EQ(Value(ModelA(), a, entry.control), b.text(entry.address)) << entry.control;
        }
    EXPECT_EQ(BaudShown(ModelA(), a, aState), BaudShown(ModelB(), b, bState));
    // Flag words, hidden bits included, pass across unchanged.
    for (std::uint8_t address : kFlagAddresses)
        EXPECT_EQ(aState.lastFlagWord(address), bState.lastFlagWord(address)) << int(address);

    const std::string fromA = dir.file("froma.ini");
    ASSERT_TRUE(SaveConfigFile(ModelA(), a, fromA, error)) << error;
    EepromState backState;
    ParamValues back = InitialValues(ModelB(), backState);
    ASSERT_TRUE(LoadConfigFile(ModelB(), back, backState, fromA, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    // Passing back through model A must give model B exactly the values it saved.
    ExpectSameValues(b, back);
    for (std::uint8_t address : kFlagAddresses)
        EXPECT_EQ(backState.lastFlagWord(address), bState.lastFlagWord(address)) << int(address);
}

TEST(ParamFile, SavingOverAHandEditedFileKeepsEveryOtherByte)
{
    TempDir dir;
    const std::string path = dir.file("edited.ini");
    ParamValues values = DefaultsValuesA();
    std::string error;
    ASSERT_TRUE(SaveConfigFile(ModelA(), values, path, error)) << error;

    // Adds a comment, a foreign section with bare LF endings and a blank line, all of which must
    // survive the next save byte for byte.
    std::string edited = "; kept by hand\r\n[Other]\nfoo=bar\n\r\n" + ReadBytes(path);
    const std::string from = "LabelLen=0190\r\n";
    // A note and an unknown key are slipped in after LabelLen inside its own section.
    edited.replace(edited.find(from), from.size(), "LabelLen=0190\r\n; note\nExtra=1\r\n");
    WriteBytes(path, edited);

    SetValue(ModelA(), values, "LabelLen", "0200");
    ASSERT_TRUE(SaveConfigFile(ModelA(), values, path, error)) << error;
    std::string expected = edited;
    // 13 is the length of "LabelLen=0190"; only that value changes, and every other edited byte is
    // expected unchanged.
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
            // The queued choice answers the save dialog with a path and the filter chosen.
            prompt.files.push_back(FileChoice{dir.file(c.typed), c.filter});
            EXPECT_TRUE(WriteParamFile(*description, InitialValues(*description, EepromState{}), prompt));
            ASSERT_EQ(prompt.shown.size(), 1u);
            EXPECT_EQ(prompt.shown[0].kind, "save");
            // The filter text differs between the two models.
            EXPECT_EQ(prompt.shown[0].text, description == &ModelA()
                                                ? "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*"
                                                : "Ini文件(*.ini)|*.ini|所有文件(*.*)|*.*");
            EXPECT_TRUE(fs::exists(dir.file(c.saved))) << c.saved;
        }
        // With no queued choice the dialog counts as cancelled, and nothing is written.
        RecordingPrompt cancel;
        EXPECT_FALSE(WriteParamFile(*description, InitialValues(*description, EepromState{}), cancel));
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
            EepromState state;
            ParamValues values = InitialValues(*description, state);
            RecordingPrompt prompt;
            prompt.files.push_back(FileChoice{path, 0});
            // A closed port gives only a message and no dialog, and the values stay unread.
            EXPECT_EQ(ReadParamFile(*description, values, state, opened, prompt).has_value(), opened);
            EXPECT_EQ(Value(*description, values, "LabelLen"), opened ? "0190" : "");
            ASSERT_EQ(prompt.shown.size(), 1u);
            if (opened) {
                EXPECT_EQ(prompt.shown[0].kind, "open");
                // Reading shows the same filter text for both models, unlike writing.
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
