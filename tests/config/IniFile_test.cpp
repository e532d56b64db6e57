/*
 * Tests IniFile, a profile kept as raw text: load reads a file, read and has look keys up per
 * section, write edits the text in place and save writes it back. FromText goes through a real
 * temporary file and checks that text() returns the bytes unchanged, so every test starts from
 * exact bytes. Parameterized read cases pin the lookup rules on one sample, and write cases pin
 * byte-exact results for in-place edits, appended keys and new sections. File tests cover a
 * missing file as an empty profile, a directory as an error, and failed saves that leave the old
 * file whole and no temporary file behind.
 */
#include "config/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace kova {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

IniFile FromText(const std::string& bytes)
{
    // Through a real file, since load is the only way in.
    test::TempDir dir{"kova-ini"};
    const std::string path = dir.file("text.ini");
    WriteBytes(path, bytes);
    IniFile ini;
    std::string error;
    EXPECT_TRUE(ini.load(path, error)) << error;
    // load must keep the bytes exactly as given, line ends and any byte-order mark included, which
    // the write tests rely on when they compare whole texts.
    EXPECT_EQ(ini.text(), bytes);
    return ini;
}

class IniFileTest : public ::testing::Test {
protected:
    // Members are set up in declaration order, so dir is read only after temp has made the
    // directory; path names a Param.ini that does not exist until a test writes it.
    test::TempDir temp{"kova-ini"};
    std::string dir = temp.path();
    std::string path = dir + "/Param.ini";
};

// The sample exercises trimmed keys and values, values that contain '=', a commented key, a line
// with no '=', a repeated section and a repeated key in different case; the read cases below show
// that the first section and the first key win, so Baud reads 9600, not 115200.
const std::string kSample = "; printer parameters\r\n"
                            "[Port]\r\n"
                            "  Baud = 9600 \r\n"
                            "Parity=N\r\n"
                            "Cmd=A=B=C\r\n"
                            ";Hidden=1\r\n"
                            "NoEquals\r\n"
                            "\r\n"
                            "[port]\r\n"
                            "Baud=115200\r\n"
                            "[Label]\r\n"
                            "Width=40\r\n"
                            "width=80\r\n"
                            "\tGap\t=\t2\t\r\n";

struct ReadCase {
    const char* section;
    const char* key;
    // "dflt" marks a key that must be absent, and the test derives the expected has() result from
    // that.
    const char* expected;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsAsTheProfileCallDoes)
{
    const IniFile ini = FromText(kSample);
    const ReadCase c = GetParam();
    EXPECT_EQ(ini.read(c.section, c.key, "dflt"), c.expected);
    // has must be true exactly when read returns something other than the default, so no stored
    // value here may equal "dflt".
    EXPECT_EQ(ini.has(c.section, c.key), std::string(c.expected) != "dflt");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniReadTest,
                         ::testing::Values(ReadCase{"Port", "Baud", "9600"}, ReadCase{"PORT", "bAUD", "9600"},
                                           ReadCase{"Port", "Parity", "N"}, ReadCase{"Port", "Cmd", "A=B=C"},
                                           ReadCase{"Port", "Hidden", "dflt"},
                                           ReadCase{"Port", ";Hidden", "dflt"},
                                           ReadCase{"Port", "NoEquals", "dflt"},
                                           ReadCase{"Port", "Stop", "dflt"}, ReadCase{"Label", "Width", "40"},
                                           ReadCase{"Label", "WIDTH", "40"}, ReadCase{"Label", "Gap", "2"},
                                           ReadCase{"Missing", "Baud", "dflt"},
                                           ReadCase{"Label", "Baud", "dflt"}));

TEST(IniFile, EmptyValueIsPresentAndNotTheDefault)
{
    // A value of spaces trims to empty, yet the key still counts as present and an empty value is
    // returned instead of the default.
    const IniFile ini = FromText("[A]\nK=  \nL=\n");
    EXPECT_TRUE(ini.has("A", "K"));
    EXPECT_EQ(ini.read("A", "K", "d"), "");
    EXPECT_EQ(ini.read("A", "L", "d"), "");
}

// Files that went through other tools read as a person would expect.
TEST(IniFile, LineEndsOfEveryKindAndAByteOrderMark)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"CR LF", "[Label Len]\r\nLabelLen=0190\r\n[B]\r\nK=2\r\n"},
        {"LF", "[Label Len]\nLabelLen=0190\n[B]\nK=2\n"},
        {"CR CR LF", "[Label Len]\r\r\nLabelLen=0190\r\r\n[B]\r\r\nK=2\r\r\n"},
        {"lone CR", "[Label Len]\rLabelLen=0190\r[B]\rK=2\r"},
        {"lone CR, no last break", "[Label Len]\rLabelLen=0190\r[B]\rK=2"},
        {"byte-order mark", "\xEF\xBB\xBF[Label Len]\r\nLabelLen=0190\r\n[B]\r\nK=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = FromText(c.text);
        EXPECT_EQ(ini.read("Label Len", "LabelLen", "?"), "0190");
        EXPECT_EQ(ini.read("B", "K", "?"), "2");
        // A change touches its value only.
        ini.write("Label Len", "LabelLen", "0400");
        // The expected text is the original with only the value replaced, so write must leave
        // every line end, the doubled CR and the byte-order mark untouched.
        std::string expected = c.text;
        expected.replace(expected.find("0190"), 4, "0400");
        EXPECT_EQ(ini.text(), expected);
    }
}

TEST(IniFile, SectionHeaderAllowsSpacesAndTrailingText)
{
    // Spaces before '[' and inside the brackets are dropped, text after ']' is ignored, and the
    // lookup ignores case.
    const IniFile ini = FromText("  [ Main ] ; note\nKey=1\n");
    EXPECT_EQ(ini.read("main", "key", ""), "1");
}

TEST(IniFile, KeysBeforeAnySectionAreNotFound)
{
    const IniFile ini = FromText("Key=1\n[A]\nOther=2\n");
    // Keys that come before the first header belong to no section, neither the empty-named one nor
    // the first section.
    EXPECT_FALSE(ini.has("", "Key"));
    EXPECT_FALSE(ini.has("A", "Key"));
}

TEST(IniFile, GbkBytesPassThroughReadAndWrite)
{
    // "打印机" in GBK, and a pair whose trail byte is ']' then one whose trail byte is 'A'.
    const std::string gbk = "\xB4\xF2\xD3\xA1\xBB\xFA";
    const std::string bracketName = "\x81\x5D";
    // The header must parse to the two-byte name, so the ']' trail byte does not close the
    // brackets early.
    IniFile ini = FromText("[" + bracketName + "]\r\nName=" + gbk + "\r\n");
    EXPECT_EQ(ini.read(bracketName, "Name", ""), gbk);
    EXPECT_FALSE(ini.has("\x81\x7D", "Name")) << "a trail byte must not match another case";
    ini.write(bracketName, "Name", "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(ini.text(), "[" + bracketName + "]\r\nName=\xC4\xE3\xBA\xC3\r\n");
    // The 'A' trail byte is not case-folded, so "\x81\x61" stays a different section even though
    // plain ASCII folding would match the two.
    ini.write("\x81\x41", "K", gbk);
    EXPECT_EQ(ini.read("\x81\x41", "K", ""), gbk);
    EXPECT_FALSE(ini.has("\x81\x61", "K"));
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, ChangesOnlyWhatItMust)
{
    // The read-back check also proves that the text write produced parses back to the value
    // written.
    const WriteCase& c = GetParam();
    IniFile ini = FromText(c.before);
    ini.write(c.section, c.key, c.value);
    EXPECT_EQ(ini.text(), c.after);
    EXPECT_EQ(ini.read(c.section, c.key, "dflt"), c.value);
}

// Together the cases show that an in-place edit keeps the key's spelling and the space before '='
// but drops the old spaces after it, that only the first matching section changes, that an
// appended key goes after the section's last non-blank line, that added lines follow the file's
// line ends, that an empty file gets CR LF, and that a commented-out key is never replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"InPlaceKeepsKeySpellingAndEnding",
                  ";c\r\n[Port]\r\n  BAUD =  9600 \r\nX=1\n[Port]\r\nBaud=1\r\n", "port", "baud", "19200",
                  ";c\r\n[Port]\r\n  BAUD =19200\r\nX=1\n[Port]\r\nBaud=1\r\n"},
        WriteCase{"InPlaceOnLastLineWithoutBreak", "[A]\nK=old", "A", "K", "new", "[A]\nK=new"},
        WriteCase{"InPlaceKeepsLfLine", "[A]\r\nK=1\nL=2\r\n", "A", "K", "x=y", "[A]\r\nK=x=y\nL=2\r\n"},
        WriteCase{"AppendBeforeBlankLinesOfNextSection", "[A]\r\nK=1\r\n;end\r\n\r\n  \r\n[B]\r\nK=2\r\n",
                  "a", "New", "v", "[A]\r\nK=1\r\n;end\r\nNew=v\r\n\r\n  \r\n[B]\r\nK=2\r\n"},
        WriteCase{"AppendToLastSectionWithoutFinalBreak", "[A]\r\nK=1\r\n[B]\r\nK=2", "B", "L", "3",
                  "[A]\r\nK=1\r\n[B]\r\nK=2\r\nL=3"},
        WriteCase{"AppendToEmptySectionHeaderAtEnd", "[A]", "A", "K", "1", "[A]\r\nK=1"},
        WriteCase{"AppendToFirstOfDuplicateSections", "[A]\nX=1\n[a]\nK=2\n", "A", "K", "3",
                  "[A]\nX=1\nK=3\n[a]\nK=2\n"},
        WriteCase{"AddedLinesFollowTheFilesLineEnds", "[A]\nX=1\n", "B", "K", "3", "[A]\nX=1\n[B]\nK=3\n"},
        // A lone CR ends the last line: what follows starts a line of its own.
        WriteCase{"LoneCrEndsTheLastLine", "[A]\nX=1\r", "B", "K", "3", "[A]\nX=1\r[B]\nK=3\n"},
        WriteCase{"LoneCrEndsItsSectionsLastLine", "[A]\nX=1\r", "A", "K", "3", "[A]\nX=1\rK=3\n"},
        WriteCase{"NewSectionAtEnd", "[A]\r\nK=1\r\n", "B", "L", "2", "[A]\r\nK=1\r\n[B]\r\nL=2\r\n"},
        WriteCase{"NewSectionAfterMissingFinalBreak", "[A]\r\nK=1", "B", "L", "2",
                  "[A]\r\nK=1\r\n[B]\r\nL=2\r\n"},
        WriteCase{"NewSectionInEmptyFile", "", "B", "L", "2", "[B]\r\nL=2\r\n"},
        WriteCase{"CommentedKeyIsNotReplaced", "[A]\r\n;K=1\r\n", "A", "K", "2", "[A]\r\n;K=1\r\nK=2\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.name); });

TEST_F(IniFileTest, MissingFileIsAnEmptyProfile)
{
    IniFile ini;
    std::string error;
    // A missing file loads successfully as an empty profile, so reads return their defaults.
    ASSERT_TRUE(ini.load(path, error)) << error;
    EXPECT_EQ(ini.text(), "");
    EXPECT_EQ(ini.read("A", "K", "d"), "d");
}

TEST_F(IniFileTest, UnreadableFileIsAnError)
{
    IniFile ini;
    std::string error;
    // Loading the directory itself must fail and give a reason.
    EXPECT_FALSE(ini.load(dir, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(IniFileTest, HandEditedFileKeepsEveryOtherByteAcrossSaves)
{
    IniFile ini;
    std::string error;
    ASSERT_TRUE(ini.load(path, error)) << error;
    ini.write("Port", "Baud", "9600");
    ASSERT_TRUE(ini.save(path, error)) << error;
    // The first save, made from a missing file, uses CR LF line ends.
    ASSERT_EQ(ReadBytes(path), "[Port]\r\nBaud=9600\r\n");

    const std::string edited = "; edited by hand\n"
                               "[Port]\r\n"
                               "Baud = 9600\r\n"
                               "  ; keep me\n"
                               "Extra==odd\n"
                               "\n"
                               "[Other]\r\n"
                               "\tTab\t=\t\xB4\xF2\xD3\xA1\r\n"
                               "last";
    WriteBytes(path, edited);
    ASSERT_TRUE(ini.load(path, error)) << error;
    ini.write("PORT", "baud", "115200");
    ini.write("port", "Stop", "1");
    ini.write("New", "K", "v");
    ASSERT_TRUE(ini.save(path, error)) << error;

    // The appended Stop key takes the LF end of the line it follows, while the unterminated last
    // line is closed with CR LF before the new section.
    const std::string expected = "; edited by hand\n"
                                 "[Port]\r\n"
                                 "Baud =115200\r\n"
                                 "  ; keep me\n"
                                 "Extra==odd\n"
                                 "Stop=1\n"
                                 "\n"
                                 "[Other]\r\n"
                                 "\tTab\t=\t\xB4\xF2\xD3\xA1\r\n"
                                 "last\r\n"
                                 "[New]\r\n"
                                 "K=v\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
    IniFile again;
    ASSERT_TRUE(again.load(path, error)) << error;
    // Only the first '=' splits a line, so Extra==odd reads as "=odd".
    EXPECT_EQ(again.read("Port", "Extra", ""), "=odd");
    EXPECT_EQ(again.read("Other", "Tab", ""), "\xB4\xF2\xD3\xA1");
}

TEST_F(IniFileTest, SaveIntoMissingFolderFailsAndLeavesOldFile)
{
    WriteBytes(path, "[A]\r\nK=1\r\n");
    IniFile ini;
    std::string error;
    ASSERT_TRUE(ini.load(path, error)) << error;
    ini.write("A", "K", "2");
    const std::string missing = dir + "/absent/Param.ini";
    EXPECT_FALSE(ini.save(missing, error));
    // The failure message must name the target path, nothing may be created there, and the old
    // file must stay as it was.
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(ReadBytes(path), "[A]\r\nK=1\r\n");
}

TEST_F(IniFileTest, FailedWriteLeavesOldFileWhole)
{
    const std::string old = "[A]\r\nK=1\r\n";
    WriteBytes(path, old);
    IniFile ini;
    std::string error;
    ASSERT_TRUE(ini.load(path, error)) << error;
    ini.write("A", "K", std::string(1000, 'x'));

    // A file-size limit makes the temporary file's write fail part way.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that going over the limit fails the write with an error instead of
    // killing the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The old limit and handler are restored right after save and before any assertion, since a
    // failed ASSERT would return with the 10-byte limit still in force.
    const bool saved_ok = ini.save(path, error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(path), old);
    // Only Param.ini may remain in the directory, so the partly written temporary file must have
    // been removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "temporary file left";
}

} // namespace
} // namespace kova
