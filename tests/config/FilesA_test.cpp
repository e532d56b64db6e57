/*
 * Tests the A-variant configuration file code: the naming rule for saved files, the exact bytes of
 * a fresh save, save and load round trips, how an older file without the switch section disables
 * the extended controls, load fallbacks and errors, keeping hand edits when saving over a file,
 * and the write and read dialogs. Helpers put bytes into a fresh temporary directory, load them
 * into a model from MakeInitialModelA, and compare models through a text rendering of each
 * control. A RecordingPrompt stands in for dialogs: tests queue file choices on it and inspect
 * what it showed. Each test builds its own model, state and prompt, except where one deliberately
 * loads twice into the same model.
 */
#include "config/FilesA.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "config/ParamMapA.h"
#include "platform/RecordingPrompt.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so CRLF and bare LF bytes are compared exactly; if the file
// cannot be opened the iterator range is empty and an empty string comes back.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps "\r\n" and "\n" exactly as given; the temporary stream is flushed and closed
// at the end of the statement.
void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Owns a uniquely named directory under the system temp path and deletes it with everything inside
// when destroyed, so files a test creates last only as long as the TempDir.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp rewrites the trailing six X characters in place, which is why the pattern is
        // kept in a mutable std::string and passed through data().
        std::string pattern = (fs::temp_directory_path() / "kova-filesa-XXXXXX").string();
        // On failure the test is marked failed but construction goes on, and path_ then holds the
        // unreplaced pattern.
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing, even if the directory was
        // never created.
        fs::remove_all(path_, ec);
    }
    // Only builds a path inside the directory; it does not create the file.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// The dialog after a read: every edit holds its file default, LabelLen 0190.
ConfigModel DefaultsModel()
{
    ConfigModel model = MakeInitialModelA();
    // Only Word and Counter entries get their fileDefault text; controls of other kinds keep what
    // MakeInitialModelA gave them.
    for (const ParamEntry& entry : ParamMapA())
        if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter)
            model.at(entry.control).text = std::string(entry.fileDefault);
    // These two assignments run after the loop, so they override whatever fileDefault the loop
    // wrote for the same controls; the fresh-file test expects exactly these values.
    model.at("LabelLen").text = "0190";
    model.at("MEDIA_SENSITIVE_SET").text = "0001";
    return model;
}

// Every line, including the last, gets a CRLF, e.g. {"a","b"} becomes "a\r\nb\r\n", matching the
// endings the save writes.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// The directory and file are removed when this returns; model and state are changed in place, so a
// caller can load twice into the same model.
bool Load(const std::string& bytes, ConfigModel& model, EepromState& state, RecordingPrompt& prompt)
{
    TempDir dir;
    const std::string path = dir.file("load.ini");
    Put(path, bytes);
    return LoadConfigFileA(model, state, path, prompt);
}

// Puts all compared fields into one string so a mismatch reports text, index, checked, enabled and
// items together; each item is followed by a comma, so an empty list ("items=") differs from a
// list holding one empty item ("items=,").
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
    // Checks each expected control exists and renders the same; the size check afterwards also
    // catches controls present only in actual.
    for (const auto& [name, value] : expected.controls) {
        const ControlValue* other = actual.find(name);
        // A failed ASSERT here returns from this helper only, ending the comparison at the first
        // missing control.
        ASSERT_NE(other, nullptr) << name;
        EXPECT_EQ(Describe(value), Describe(*other)) << name;
    }
    EXPECT_EQ(expected.controls.size(), actual.controls.size());
}

// With filter 0, ".ini" is appended unless the name already ends in lowercase ".ini": the match is
// case sensitive, so ".INI" gets a second extension, "ini" with no dot is extended, and ".ini"
// alone is kept. Filter 1 leaves any name as typed.
TEST(FilesA, IniNamingRule)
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

// Saving to a path that does not exist yet writes every section in a fixed order, each as a
// "[Section]" header followed by a single key line.
TEST(FilesA, FreshFileHasEverySectionInSaveOrder)
{
    TempDir dir;
    const std::string path = dir.file("fresh.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFileA(DefaultsModel(), EepromState{}, path, error)) << error;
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
    // Exact byte comparison: any change in order, spacing, case or line ending fails.
    EXPECT_EQ(Slurp(path), expected);
}

TEST(FilesA, SaveThenLoadGivesTheSameModel)
{
    ConfigModel model = MakeInitialModelA();
    EepromState state;
    // Flag words as a read would leave them, so carried-over bits are in play.
    const std::pair<std::uint8_t, std::string_view> words[] = {
        {0x1D, "A5C3"}, {0x1E, "FF7F"}, {0x1F, "1234"}, {0x20, "00FF"},
        {0x30, "F0F1"}, {0x31, "8001"}, {0x32, "0FF0"}, {0x33, "5AA5"},
    };
    // ShowWord fills the controls and state from each flag word the same way a read would, and
    // each call must succeed for the setup to be valid.
    for (const auto& [address, word] : words)
        ASSERT_TRUE(ShowWord(*FindParamByAddress(address), word, model, state));
    // Gives every entry a distinct value so a key saved under the wrong section shows up: a Word
    // at address 5 gets "1105", a Counter at address 3 gets "3007".
    for (const ParamEntry& entry : ParamMapA()) {
        if (entry.kind == ParamKind::Word)
            model.at(entry.control).text = "1" + std::to_string(entry.address + 100);
        if (entry.kind == ParamKind::Counter)
            model.at(entry.control).text = std::to_string(entry.address * 1000 + 7);
    }
    model.at("USB_DEVICE_ID").text = "0301";
    model.at("EditUserID").text = "12345"; // longer than a word: kept whole
    model.at("RgUSBMode").index = 1;
    model.at("RgPrinterType").index = 0;
    SetBaud56000(model, state, false);
    model.at("RgBaudeRate").index = 6;
    model.at("btnSetPrint").enabled = true;
    model.at("btnWrintFile").enabled = true;

    TempDir dir;
    const std::string path = dir.file("round.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFileA(model, state, path, error)) << error;

    ConfigModel loaded = MakeInitialModelA();
    EepromState loadedState;
    RecordingPrompt prompt;
    ASSERT_TRUE(LoadConfigFileA(loaded, loadedState, path, prompt));
    // A well-formed file causes no prompt at all.
    EXPECT_TRUE(prompt.shown.empty());
    ExpectSameModel(model, loaded);
    // Flag words rebuilt from the loaded state must equal those built from the saved model and
    // state, so bits not shown by any control survive the file too.
    for (const auto& [address, word] : words)
        EXPECT_EQ(loadedState.lastFlagWord(address),
                  BuildFlagWord(*FindParamByAddress(address), model, state));
    EXPECT_EQ(loadedState.has56000, state.has56000);
}

// Covers an empty file, a file lacking the MEDIA_SENSITIVE_SET section even though it has an
// extended key, and a file with that section.
TEST(FilesA, OlderFileDisablesTheExtendedGroup)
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
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        // Set to true beforehand so the test shows that every load leaves it false when the file
        // picks no 56000 rate.
        state.has56000 = true;
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(c.bytes, model, state, prompt)) << c.name;
        EXPECT_EQ(model.at("MEDIA_SENSER_F_SET").enabled, c.extended) << c.name;
        // Extended edits are cleared when the group is disabled and get "0000" or "0001" when it
        // is enabled and the file omits them.
        EXPECT_EQ(model.at("MEDIA_SENSER_T_SET").text, c.extended ? "0000" : "") << c.name;
        EXPECT_EQ(model.at("USB_DEVICE_ID").text, c.extended ? "0001" : "") << c.name;
        EXPECT_EQ(model.at("RgAutoCheck").enabled, c.extended) << c.name;
        EXPECT_EQ(model.at("RgNibblePart").enabled, c.extended) << c.name;
        // The history edits stay disabled whichever case applies.
        EXPECT_FALSE(model.at("TPHDISTANCERECORD").enabled) << c.name;
        EXPECT_FALSE(model.at("CUTNORECORD").enabled) << c.name;
        EXPECT_TRUE(model.at("btnSetPrint").enabled) << c.name;
        EXPECT_TRUE(model.at("btnWrintFile").enabled) << c.name;
        // Defaults: 9600 selected, the 56000 item gone.
        EXPECT_EQ(model.at("RgBaudeRate").index, 2) << c.name;
        EXPECT_FALSE(state.has56000) << c.name;
        // "400" is expected whenever the file has no LabelLen key; only the "no switch" file
        // supplies one.
        EXPECT_EQ(model.at("LabelLen").text, c.labelLen) << c.name;

        // A save after an older file writes no extended section.
        TempDir dir;
        const std::string path = dir.file("after.ini");
        std::string error;
        ASSERT_TRUE(SaveConfigFileA(model, state, path, error)) << error;
        // The extended section is written only while its group is enabled, but the base sections
        // are always written.
        EXPECT_EQ(Slurp(path).find("[MEDIA_SENSER_F_SET]") != std::string::npos, c.extended) << c.name;
        EXPECT_NE(Slurp(path).find("[Label Len]"), std::string::npos) << c.name;
    }
}

// The first load of an empty file disables the group; the second load, into the same model, must
// enable it again without enabling the history edits.
TEST(FilesA, NewerFileEnablesTheGroupAgainButNotTheHistoryEdits)
{
    ConfigModel model = MakeInitialModelA();
    EepromState state;
    RecordingPrompt prompt;
    ASSERT_TRUE(Load("", model, state, prompt));
    ASSERT_TRUE(Load(Lines({"[MEDIA_SENSITIVE_SET]", "MEDIA_SENSITIVE_SET=0001"}), model, state, prompt));
    EXPECT_TRUE(model.at("MEDIA_SENSER_F_SET").enabled);
    EXPECT_TRUE(model.at("RgAutoCheck").enabled);
    EXPECT_FALSE(model.at("TPHDISTANCERECORD").enabled);
    EXPECT_FALSE(model.at("CUTNORECORD").enabled);
}

// TPH_Sensor_F is read from its own section first; if it is missing there, the key is looked up
// under the T section, and "00E4" is shown only when both lack it. A stored "0000" counts as
// present, so the first case never falls back to the T section's "0123".
TEST(FilesA, SensorFFallsBackOnlyWhenItsKeyIsMissing)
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
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(Lines(c.lines), model, state, prompt)) << c.name;
        EXPECT_EQ(model.at("TPH_Sensor_F").text, c.shown) << c.name;
    }
}

// The BundSet value picks the baud item and decides whether the 56000 item exists; the cases
// include a four-digit value, a digit, a lowercase letter, and an uppercase letter together with a
// USBInfo section.
TEST(FilesA, BaudCharacterSelectsTheItem)
{
    struct Case {
        std::vector<std::string> lines;
        bool has56000;
        std::string selected;
    };
    const Case cases[] = {
        {{"[Bund Set]", "BundSet=000C"}, true, "56000"},
        {{"[Bund Set]", "BundSet=7"}, false, "9600"},
        {{"[Bund Set]", "BundSet=b"}, false, "115200"},
        {{"[USB Info]", "USBInfo=0201", "[Bund Set]", "BundSet=A"}, true, "57600"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        RecordingPrompt prompt;
        ASSERT_TRUE(Load(Lines(c.lines), model, state, prompt)) << c.lines.back();
        EXPECT_EQ(state.has56000, c.has56000) << c.lines.back();
        const ControlValue& baud = model.at("RgBaudeRate");
        // Guards against a negative index before it is used to index items.
        ASSERT_GE(baud.index, 0);
        EXPECT_EQ(baud.items[static_cast<std::size_t>(baud.index)], c.selected) << c.lines.back();
    }
}

// A flag word that is not valid hex (a bad digit, an empty value, or letters only) makes the load
// fail with exactly one message that names the section in double quotes.
TEST(FilesA, NonHexFlagWordStopsTheLoadNamingItsSection)
{
    struct Case {
        std::vector<std::string> lines;
        std::string section;
        bool bufferLoaded; // read between the two groups of flag words
    };
    const Case cases[] = {
        {{"[Label Len]", "LabelLen=0190", "[System Set 2]", "SystemSet2=12G4"}, "System Set 2", false},
        {{"[Label Len]", "LabelLen=0190", "[Comm Set]", "CommSet="}, "Comm Set", false},
        {{"[Label Len]", "LabelLen=0190", "[Special Fun]", "SpecialFun=zz"}, "Special Fun", true},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        RecordingPrompt prompt;
        EXPECT_FALSE(Load(Lines(c.lines), model, state, prompt)) << c.section;
        ASSERT_EQ(prompt.messages().size(), 1u) << c.section;
        EXPECT_NE(prompt.messages()[0].find("\"" + c.section + "\""), std::string::npos)
            << prompt.messages()[0];
        EXPECT_EQ(prompt.shown[0].caption, "设备配置");
        // LabelLen is read before the failing section, so its value stays loaded in every case.
        EXPECT_EQ(model.at("LabelLen").text, "0190") << c.section;
        // SystemBufferSize is loaded only when the failing section is read after it, as with
        // Special Fun.
        EXPECT_EQ(model.at("SystemBufferSize").text, c.bufferLoaded ? "0020" : "") << c.section;
        // MEDIA_SENSITIVE_SET stays empty in every case, so none of these failed loads fills it.
        EXPECT_EQ(model.at("MEDIA_SENSITIVE_SET").text, "") << c.section;
    }
}

// Saving over an existing file changes only the value that differs; a leading comment, an
// unrelated section, bare LF endings, an inserted note and an extra key all survive byte for byte.
TEST(FilesA, SavingOverAHandEditedFileKeepsEveryOtherByte)
{
    TempDir dir;
    const std::string path = dir.file("edited.ini");
    ConfigModel model = DefaultsModel();
    std::string error;
    ASSERT_TRUE(SaveConfigFileA(model, EepromState{}, path, error)) << error;

    std::string edited = "; kept by hand\r\n[Other]\nfoo=bar\n\r\n" + Slurp(path);
    const std::string from = "LabelLen=0190\r\n";
    edited.replace(edited.find(from), from.size(), "LabelLen=0190\r\n; note\nExtra=1\r\n");
    Put(path, edited);

    model.at("LabelLen").text = "0200";
    ASSERT_TRUE(SaveConfigFileA(model, EepromState{}, path, error)) << error;
    std::string expected = edited;
    // 13 is the length of "LabelLen=0190", so only the value digits change in the expected bytes.
    expected.replace(expected.find("LabelLen=0190"), 13, "LabelLen=0200");
    EXPECT_EQ(Slurp(path), expected);
}

// WriteFileA must show exactly one save dialog with the ini filter string and then save to the
// chosen name after the filter rule is applied.
TEST(FilesA, WriteAsksForTheNameAndAppendsTheExtension)
{
    struct Case {
        std::string typed;
        int filter;
        std::string saved;
    };
    const Case cases[] = {{"printer", 0, "printer.ini"}, {"printer", 1, "printer"}};
    for (const Case& c : cases) {
        TempDir dir;
        RecordingPrompt prompt;
        // Queues the path the dialog will return, with the chosen filter index.
        prompt.files.push_back(FileChoice{dir.file(c.typed), c.filter});
        EXPECT_TRUE(WriteFileA(DefaultsModel(), EepromState{}, prompt));
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].kind, "save");
        EXPECT_EQ(prompt.shown[0].text, "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*");
        EXPECT_TRUE(fs::exists(dir.file(c.saved))) << c.saved;
    }
    // With no file queued the dialog returns no choice, and WriteFileA must return false.
    RecordingPrompt cancel;
    EXPECT_FALSE(WriteFileA(DefaultsModel(), EepromState{}, cancel));
}

// ReadFileA checks the port first: when it is closed only a message is shown and nothing loads;
// when it is open the open dialog is shown and the file is loaded.
TEST(FilesA, ReadNeedsAnOpenPort)
{
    TempDir dir;
    const std::string path = dir.file("p.ini");
    Put(path, Lines({"[Label Len]", "LabelLen=0190"}));
    // The same link is reused across both cases, with PortOpened switched before each one.
    PortIO link;
    struct Case {
        bool opened;
        bool loaded;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        link.PortOpened = c.opened;
        ConfigModel model = MakeInitialModelA();
        EepromState state;
        RecordingPrompt prompt;
        prompt.files.push_back(FileChoice{path, 0});
        EXPECT_EQ(ReadFileA(model, state, link, prompt), c.loaded);
        EXPECT_EQ(model.at("LabelLen").text, c.loaded ? "0190" : "");
        ASSERT_EQ(prompt.shown.size(), 1u);
        if (c.opened) {
            EXPECT_EQ(prompt.shown[0].kind, "open");
            EXPECT_EQ(prompt.shown[0].text, "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*");
        } else {
            EXPECT_EQ(prompt.shown[0].kind, "message");
            EXPECT_EQ(prompt.shown[0].text, "端口没有打开,请先打开端口!");
            EXPECT_EQ(prompt.shown[0].caption, "设备配置");
        }
    }
}

} // namespace
} // namespace kova
