/*
 * Tests the model-B configuration file code: loading an INI file into a ConfigModel and
 * EepromState, saving it back, and the WriteFileB and ReadFileB wrappers that ask for a file
 * first. Most tests write bytes to a temporary file through LoadB, then check control texts, the
 * baud item index and the flag words the state last recorded at fixed addresses. A generated file
 * with a distinct value in each mapped section drives the round-trip tests, including one trip
 * through the model-A loader and saver. RecordingPrompt stands in for dialogs: it records what was
 * shown and supplies the file choices pushed onto it.
 */
#include "config/FilesB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "config/FilesA.h"
#include "config/KovaRW.h"
#include "config/ParamMapA.h"
#include "config/ParamMapB.h"
#include "platform/RecordingPrompt.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the CR LF pairs that Lines produces exactly as given, and the temporary
    // stream is flushed and closed when the statement ends.
    std::ofstream(path, std::ios::binary) << bytes;
}

class TempDir {
public:
    // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the created directory's name
    // afterwards; a failure is recorded by EXPECT_NE but does not stop the test.
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "kova-filesb-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if removal fails.
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Each line gets its own CR LF, the last one included, so {"[A]", "K=1"} becomes "[A]\r\nK=1\r\n"
// and an empty list becomes an empty string.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// The directory lives only for this call; LoadConfigFileB has finished reading the file before
// TempDir's destructor removes it.
bool LoadB(const std::string& bytes, ConfigModel& model, EepromState& state, RecordingPrompt& prompt)
{
    TempDir dir;
    const std::string path = dir.file("load.ini");
    Put(path, bytes);
    return LoadConfigFileB(model, state, path, prompt);
}

// A file holding a value of its own for every section model B reads.
std::string OwnValuesFile()
{
    std::vector<std::string> lines;
    int n = 1;
    for (const ParamEntry& entry : ParamMapB()) {
        // Entries with a fileOrder of zero or less are left out, so only sections that take part
        // in the file get a header.
        if (entry.fileOrder <= 0)
            continue;
        lines.push_back("[" + std::string(entry.section) + "]");
        std::string value;
        // n advances only for Word and Counter entries, giving each a different value, for example
        // 0101 for the first word; Baud always gets 000B, and each remaining entry keeps its
        // default's low byte under A5, so a default of 0070 becomes A570.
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

// Checking the sizes first means that finding every name of a in b proves both models hold the
// same set of controls.
void ExpectSameControls(const ConfigModel& a, const ConfigModel& b)
{
    ASSERT_EQ(a.controls.size(), b.controls.size());
    for (const auto& [name, value] : a.controls) {
        const ControlValue* other = b.find(name);
        ASSERT_NE(other, nullptr) << name;
        EXPECT_EQ(value.text, other->text) << name;
        EXPECT_EQ(value.index, other->index) << name;
        EXPECT_EQ(value.checked, other->checked) << name;
        EXPECT_EQ(value.enabled, other->enabled) << name;
    }
}

// Addresses of the flag words the tests compare; EmptyFileLoadsEveryDefault lists its expected
// words in this same order.
constexpr std::uint8_t kFlagAddresses[] = {0x1D, 0x1E, 0x1F, 0x20, 0x30, 0x31, 0x32, 0x33};

TEST(FilesB, EmptyFileLoadsEveryDefault)
{
    ConfigModel model = MakeInitialModelB();
    EepromState state;
    RecordingPrompt prompt;
    ASSERT_TRUE(LoadB("", model, state, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    // Word and Counter entries must show their fileDefault text; TPH_Sensor_F is skipped here
    // because its empty-file value is checked on its own below.
    for (const ParamEntry& entry : ParamMapB())
        if (entry.fileOrder > 0 && (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter) &&
            entry.control != "TPH_Sensor_F") {
            EXPECT_EQ(model.at(entry.control).text, entry.fileDefault) << entry.control;
        }
    EXPECT_EQ(model.at("LabelLen").text, "400");
    EXPECT_EQ(model.at("TphResolution").text, "50");
    EXPECT_EQ(model.at("TPH_Sensor_F").text, "00E4");
    EXPECT_EQ(model.at("RgBaudeRate").index, 2);
    // Expected flag words after loading an empty file, matched to kFlagAddresses by position, so
    // the word at 0x1D is 0x0070.
    const std::uint16_t words[] = {0x0070, 0x008C, 0x0018, 0x0000, 0x0008, 0x0089, 0x0000, 0x0060};
    for (std::size_t i = 0; i < std::size(kFlagAddresses); ++i)
        EXPECT_EQ(state.lastFlagWord(kFlagAddresses[i]), words[i]) << int(kFlagAddresses[i]);
    EXPECT_TRUE(model.at("btnSetPrint").enabled);
    EXPECT_TRUE(model.at("btnWrintFile").enabled);
}

TEST(FilesB, SensorFFallsBackOnlyWhenItsKeyIsMissing)
{
    struct Case {
        std::vector<std::string> lines;
        std::string expected;
    };
    // An explicit 0000 is kept rather than treated as missing, and a TPH_Sensor_F key placed under
    // the T section still gives 0022; only the file with no key at all gets 00E4.
    const Case cases[] = {
        {{"[TPH To Sensor(T) Distance]", "TPH_Sensor_T=0011", "TPH_Sensor_F=0022"}, "0022"},
        {{"[TPH To Sensor(F) Distance]", "TPH_Sensor_F=0000"}, "0000"},
        {{"[TPH To Sensor(F) Distance]", "TPH_Sensor_F=0033"}, "0033"},
        {{}, "00E4"},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelB();
        EepromState state;
        RecordingPrompt prompt;
        ASSERT_TRUE(LoadB(Lines(c.lines), model, state, prompt));
        EXPECT_EQ(model.at("TPH_Sensor_F").text, c.expected);
    }
}

TEST(FilesB, BaudCharacterSelectsTheItem)
{
    struct Case {
        std::string value;
        int expected;
    };
    // The model starts at item 4, so the cases expecting 4 ("7x" and "C") show the selection was
    // left alone and those expecting -1 show it was cleared; "0007" and "7" selecting the same
    // item show that leading zeros do not matter.
    const Case cases[] = {
        {"0007", 2}, {"7", 2},    {"000b", 6},  {"7x", 4}, {"0005", 0},
        {"000A", 5}, {"0000", 2}, {"0003", -1}, {"1", -1}, {"C", 4},
    };
    for (const Case& c : cases) {
        ConfigModel model = MakeInitialModelB();
        model.at("RgBaudeRate").index = 4;
        EepromState state;
        RecordingPrompt prompt;
        ASSERT_TRUE(LoadB(Lines({"[Bund Set]", "BundSet=" + c.value}), model, state, prompt));
        EXPECT_EQ(model.at("RgBaudeRate").index, c.expected) << c.value;
    }
}

TEST(FilesB, SaveWritesItsOwnOrderWithBothFlags)
{
    TempDir dir;
    ConfigModel model = MakeInitialModelB();
    EepromState state;
    RecordingPrompt prompt;
    ASSERT_TRUE(LoadB(OwnValuesFile(), model, state, prompt));
    const std::string path = dir.file("b.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFileB(model, state, path, error)) << error;
    const std::string text = Slurp(path);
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
    // Each search starts at the previous match, so the loop checks the sections' relative order
    // and not just that they appear.
    std::size_t at = 0;
    for (const std::string& section : order) {
        const std::size_t found = text.find(section, at);
        ASSERT_NE(found, std::string::npos) << section;
        at = found;
    }
    // Both flag sections are written with empty values.
    EXPECT_NE(text.find("FLAG1=\r\n"), std::string::npos);
    EXPECT_NE(text.find("FLAG2=\r\n"), std::string::npos);
    // The baud item loaded from 000B is saved as the single character B.
    EXPECT_NE(text.find("BundSet=B\r\n"), std::string::npos);
    for (std::string_view absent :
         {"User Id", "TPH Type", "Printer Type", "Usb Mode", "USB Info", "FLASH NAME"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;

    ConfigModel none = MakeInitialModelB();
    // With no baud item selected, the whole BundSet key is left out of the saved file.
    none.at("RgBaudeRate").index = -1;
    const std::string path2 = dir.file("none.ini");
    ASSERT_TRUE(SaveConfigFileB(none, EepromState{}, path2, error));
    EXPECT_EQ(Slurp(path2).find("BundSet"), std::string::npos);
}

TEST(FilesB, FlagsAreNeverLoaded)
{
    ConfigModel model = MakeInitialModelB();
    // Flag1 is emptied first so any value loaded from FLAG1 would show; both flags must stay empty
    // despite the values in the file.
    model.at("Flag1").text = "";
    EepromState state;
    RecordingPrompt prompt;
    ASSERT_TRUE(LoadB(Lines({"[FLAG1]", "FLAG1=1234", "[FLAG2]", "FLAG2=5678"}), model, state, prompt));
    EXPECT_EQ(model.at("Flag1").text, "");
    EXPECT_EQ(model.at("FLAG2").text, "");
}

TEST(FilesB, SaveThenLoadGivesTheSameModel)
{
    TempDir dir;
    ConfigModel first = MakeInitialModelB();
    EepromState firstState;
    RecordingPrompt prompt;
    ASSERT_TRUE(LoadB(OwnValuesFile(), first, firstState, prompt));
    const std::string path = dir.file("trip.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFileB(first, firstState, path, error)) << error;

    ConfigModel second = MakeInitialModelB();
    EepromState secondState;
    // The same prompt is reused, so an empty shown list after this load means that neither load
    // displayed anything.
    ASSERT_TRUE(LoadConfigFileB(second, secondState, path, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    ExpectSameControls(first, second);
    for (std::uint8_t address : kFlagAddresses)
        EXPECT_EQ(firstState.lastFlagWord(address), secondState.lastFlagWord(address)) << int(address);
}

TEST(FilesB, NonHexFlagWordStopsTheLoadNamingItsSection)
{
    ConfigModel model = MakeInitialModelB();
    EepromState state;
    RecordingPrompt prompt;
    EXPECT_FALSE(LoadB(Lines({"[Label Len]", "LabelLen=0190", "[System Set 2]", "SystemSet2=zz",
                              "[System Set 3]", "SystemSet3=00FF", "[Valid Speed]", "ValidSpeed=1111"}),
                       model, state, prompt));
    // The bad word stops the load with exactly one message, and that message names its section.
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_NE(prompt.messages()[0].find("System Set 2"), std::string::npos);
    // Work done before the bad word is kept: LabelLen and the 0x1D word (its empty-file default)
    // are set, while the 0x1F word is still 0 and ValidSpeed is untouched, so the load ends at
    // System Set 2 instead of skipping it.
    EXPECT_EQ(model.at("LabelLen").text, "0190");
    EXPECT_EQ(state.lastFlagWord(0x1D), 0x0070);
    EXPECT_EQ(state.lastFlagWord(0x1F), 0);
    EXPECT_NE(model.at("ValidSpeed").text, "1111");
}

TEST(FilesB, FilesPassBetweenTheTwoModels)
{
    TempDir dir;
    ConfigModel b = MakeInitialModelB();
    EepromState bState;
    RecordingPrompt prompt;
    ASSERT_TRUE(LoadB(OwnValuesFile(), b, bState, prompt));
    const std::string fromB = dir.file("fromb.ini");
    std::string error;
    ASSERT_TRUE(SaveConfigFileB(b, bState, fromB, error)) << error;

    ConfigModel a = MakeInitialModelA();
    EepromState aState;
    ASSERT_TRUE(LoadConfigFileA(a, aState, fromB, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    // Every Word and Counter control in B's map must carry the same text after model A reads B's
    // file.
    for (const ParamEntry& entry : ParamMapB())
        if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter) {
            EXPECT_EQ(a.at(entry.control).text, b.at(entry.control).text) << entry.control;
        }
    EXPECT_EQ(a.at("RgBaudeRate").index, b.at("RgBaudeRate").index);
    for (std::uint8_t address : kFlagAddresses)
        EXPECT_EQ(aState.lastFlagWord(address), bState.lastFlagWord(address)) << int(address);

    const std::string fromA = dir.file("froma.ini");
    // Model A's saved file, read back by model B, must reproduce B's controls and flag words
    // exactly.
    ASSERT_TRUE(SaveConfigFileA(a, aState, fromA, error)) << error;
    ConfigModel back = MakeInitialModelB();
    EepromState backState;
    ASSERT_TRUE(LoadConfigFileB(back, backState, fromA, prompt));
    EXPECT_TRUE(prompt.shown.empty());
    ExpectSameControls(b, back);
    for (std::uint8_t address : kFlagAddresses)
        EXPECT_EQ(backState.lastFlagWord(address), bState.lastFlagWord(address)) << int(address);
}

TEST(FilesB, WriteAsksWithItsOwnFilterAndAppendsTheExtension)
{
    TempDir dir;
    struct Case {
        std::string typed;
        int filter;
        std::string saved;
    };
    // With filter 0 the .ini extension is appended unless the name already ends in .ini; the check
    // is case-sensitive, so setup.INI becomes setup.INI.ini, and filter 1 keeps the typed name.
    const Case cases[] = {
        {"setup", 0, "setup.ini"},
        {"setup.INI", 0, "setup.INI.ini"},
        {"other.ini", 0, "other.ini"},
        {"plain", 1, "plain"},
    };
    for (const Case& c : cases) {
        RecordingPrompt prompt;
        prompt.files.push_back(FileChoice{dir.file(c.typed), c.filter});
        EXPECT_TRUE(WriteFileB(MakeInitialModelB(), EepromState{}, prompt));
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].kind, "save");
        EXPECT_EQ(prompt.shown[0].text, "Ini文件(*.ini)|*.ini|所有文件(*.*)|*.*");
        EXPECT_TRUE(fs::exists(dir.file(c.saved))) << c.saved;
    }
    // With no file choice queued the prompt acts as a cancelled dialog, and WriteFileB reports
    // false.
    RecordingPrompt cancel;
    EXPECT_FALSE(WriteFileB(MakeInitialModelB(), EepromState{}, cancel));
}

TEST(FilesB, ReadNeedsAnOpenPort)
{
    TempDir dir;
    const std::string path = dir.file("p.ini");
    Put(path, Lines({"[Label Len]", "LabelLen=0190"}));
    // A closed port shows only the port message, with no dialog and no load; an open port shows
    // the open dialog, whose filter text differs from the one WriteFileB uses.
    for (const bool opened : {false, true}) {
        PortIO link;
        link.PortOpened = opened;
        ConfigModel model = MakeInitialModelB();
        EepromState state;
        RecordingPrompt prompt;
        prompt.files.push_back(FileChoice{path, 0});
        EXPECT_EQ(ReadFileB(model, state, link, prompt), opened);
        EXPECT_EQ(model.at("LabelLen").text == "0190", opened);
        ASSERT_EQ(prompt.shown.size(), 1u);
        if (opened) {
            EXPECT_EQ(prompt.shown[0].kind, "open");
            EXPECT_EQ(prompt.shown[0].text, "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*");
        } else {
            EXPECT_EQ(prompt.shown[0].kind, "message");
            EXPECT_EQ(prompt.shown[0].text, "端口没有打开,请先打开端口!");
        }
    }
}

} // namespace
} // namespace kova
