/*
 * These tests cover saving and loading text files. ApplyTxtFilter shapes a typed name.
 * WriteFileReplacing swaps in new contents but keeps permissions, owner, hard links and symlinks,
 * and leaves no stray files. ReadWholeFile loads exact bytes. Failures from both are reported as
 * "path: system reason", and SaveBytesReporting shows such a failure as an error message through a
 * prompt. The fixture gives each test a fresh temporary folder and lists its entries, so leftover
 * temporary files are caught.
 */
#include "platform/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/RecordingPrompt.h"
#include "platform/AppTexts.h"
#include "support/TempDir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using test::ReadBytes;
using test::WriteBytes;

class TextFilesTest : public ::testing::Test {
protected:
    test::TempDir temp{"textfiles"};
    std::string dir = temp.path();

    // The names are sorted so comparisons do not depend on the order the folder lists them.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(ApplyTxtFilter, TxtFilterLowerCasesTheNameAndAddsTheExtension)
{
    struct Case {
        std::string typed;
        int filter;
        std::string saved;
    };
    // Filter 0 lowercases only the last path part and adds .txt unless the lowercased name already
    // ends in ".txt". For example, "/A.B/Label.Prn" becomes "/A.B/label.prn.txt" and "txt" becomes
    // "txt.txt". Filter 1 returns the name unchanged.
    const std::vector<Case> cases = {
        {"Test", 0, "test.txt"},
        {"X.TXT", 0, "x.txt"},
        {"notes.txt", 0, "notes.txt"},
        {"/tmp/Dir/Name", 0, "/tmp/Dir/name.txt"},
        {"/A.B/Label.Prn", 0, "/A.B/label.prn.txt"},
        {"a.txt.bak", 0, "a.txt.bak.txt"},
        {"txt", 0, "txt.txt"},
        {"/tmp/标签", 0, "/tmp/标签.txt"},
        {"/tmp/Dir/Name", 1, "/tmp/Dir/Name"},
        {"X.TXT", 1, "X.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " filter " + std::to_string(c.filter));
        EXPECT_EQ(ApplyTxtFilter(c.typed, c.filter), c.saved);
    }
}

TEST_F(TextFilesTest, WritesExactlyTheBytesAndLeavesNoTemporaryFile)
{
    const std::string path = dir + "/a.txt";
    std::string error;
    // The s literals keep the embedded NUL. The sizes shrink to zero so any leftover tail from a
    // longer earlier write would show.
    for (const std::string& bytes : {"A\x01\r\nB\0\xFF"s, "much longer first contents"s, "short"s, ""s}) {
        ASSERT_TRUE(WriteFileReplacing(path, bytes, error)) << error;
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_EQ(error, "");
    }
    // Only a.txt is left, so nothing made during a write survives it.
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(TextFilesTest, ReplacingKeepsTheFilePermissions)
{
    const std::string path = dir + "/a.txt";
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(path, "new", error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 keeps the permission bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TextFilesTest, ReplacingKeepsTheFilesOwnerAndGroup)
{
    // Handing a file to another owner with chown needs root, so other users skip this test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to someone else";
    const std::string path = dir + "/a.txt";
    WriteBytes(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(path, "new", error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(ReadBytes(path), "new");
}

// Every name of a hard-linked file sees the new bytes: it is written in
// place, and the copy made first is gone once the new bytes are safe.
TEST_F(TextFilesTest, AFileWithOtherNamesIsWrittenInPlace)
{
    const std::string path = dir + "/a.ini";
    WriteBytes(path, "[A]\r\nK=old value that is longer\r\n");
    ASSERT_EQ(::link(path.c_str(), (dir + "/b.ini").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(path, "[A]\r\nK=new\r\n", error)) << error;
    EXPECT_EQ(ReadBytes(dir + "/b.ini"), "[A]\r\nK=new\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The same inode and a link count of 2 show the file was rewritten, not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.ini", "b.ini"}));
}

TEST_F(TextFilesTest, AnEmptyNameIsNoPlaceToWrite)
{
    // An empty name is rejected with a message, while a new file in an existing folder gives an
    // empty string, meaning no problem.
    EXPECT_EQ(CheckOutputFile(""), "没有给出文件名");
    EXPECT_EQ(CheckOutputFile(dir + "/new.ini"), "");
}

TEST_F(TextFilesTest, SavingThroughALinkReplacesTheFileItPointsTo)
{
    fs::create_directory(dir + "/real");
    WriteBytes(dir + "/real/a.txt", "old");
    fs::create_symlink(dir + "/real/a.txt", dir + "/link.txt");
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(dir + "/link.txt", "new", error)) << error;
    // The link itself stays a link; only its target gets the new bytes.
    EXPECT_TRUE(fs::is_symlink(dir + "/link.txt"));
    EXPECT_EQ(ReadBytes(dir + "/real/a.txt"), "new");
}

TEST_F(TextFilesTest, AFileNameNearTheLengthLimitCanBeReplaced)
{
    // The 250 characters plus ".txt" make a 254-byte name, just under the usual 255-byte name
    // limit on Linux filesystems.
    const std::string path = dir + "/" + std::string(250, 'n') + ".txt";
    WriteBytes(path, "old");
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(path, "new", error)) << error;
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(TextFilesTest, WriteFailuresNameThePathAndTheReason)
{
    WriteBytes(dir + "/plain", "x");
    fs::create_directory(dir + "/folder");
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir + "/missing/a.txt", "No such file or directory"},
        {dir + "/plain/a.txt", "Not a directory"},
        {dir + "/folder", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(WriteFileReplacing(c.path, "bytes", error));
        EXPECT_EQ(error, c.path + ": " + c.reason);
    }
    // After the failed writes, the plain file, the folder and the folder list are all unchanged.
    EXPECT_EQ(ReadBytes(dir + "/plain"), "x");
    EXPECT_TRUE(fs::is_empty(dir + "/folder"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(TextFilesTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    const std::string path = dir + "/a.txt";
    const std::string old(100, 'o');
    WriteBytes(path, old);

    // A file size limit makes the write itself fail, which permissions cannot do for root.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going over the size limit makes the write fail with EFBIG instead of
    // killing the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A 10-byte limit makes the 1000-byte write fail partway.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteFileReplacing(path, std::string(1000, 'n'), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, path + ": File too large");
    // All 100 old bytes are still there, and no partial file is left beside them.
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(TextFilesTest, ReadsWholeFilesOfAnySize)
{
    std::string big;
    // Multiplying by 7 and wrapping to char cycles through every byte value across 200000 bytes.
    for (int i = 0; i < 200000; ++i)
        big += static_cast<char>(i * 7);
    for (const std::string& bytes : {""s, "A\0\r\nB"s, big}) {
        WriteBytes(dir + "/f", bytes);
        // "stale" is there to prove the output is replaced, not appended to.
        std::string read = "stale";
        std::string error;
        ASSERT_TRUE(ReadWholeFile(dir + "/f", read, error)) << error;
        EXPECT_EQ(read, bytes);
    }
}

TEST_F(TextFilesTest, ReadFailuresNameThePathAndTheReason)
{
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir + "/missing.txt", "No such file or directory"},
        {dir, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "stale";
        std::string error;
        EXPECT_FALSE(ReadWholeFile(c.path, bytes, error));
        EXPECT_EQ(error, c.path + ": " + c.reason);
        // On failure the output is cleared, not left holding its old value.
        EXPECT_EQ(bytes, "");
    }
}

TEST_F(TextFilesTest, SaveReportsAFailureAsAnError)
{
    RecordingPrompt prompt;
    const std::string bad = dir + "/missing/a.txt";
    EXPECT_FALSE(SaveBytesReporting(bad, "x", prompt));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, "message");
    // The message is the Chinese failure line, then the path and the system's reason, with the
    // application title as caption.
    EXPECT_EQ(prompt.shown[0].text, "保存文件失败\n" + bad + ": No such file or directory");
    EXPECT_EQ(prompt.shown[0].caption, kAppTitle);
    EXPECT_EQ(prompt.shown[0].icon, Icon::Error);

    EXPECT_TRUE(SaveBytesReporting(dir + "/a.txt", "x", prompt));
    // A successful save adds nothing to the prompt.
    EXPECT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(ReadBytes(dir + "/a.txt"), "x");
}

} // namespace
} // namespace kova
