/*
 * Exercises CommandPages, the paged send area: next and previous store the text of the page being
 * left and return the text of the page arrived at, converted into whichever view (hex or text) the
 * window is in. A RecordingPrompt stands in for every dialog: answer() queues file-dialog replies,
 * an empty queue reads as a cancelled dialog, and each dialog or message shown is recorded for
 * counting. save asks for a file once per page visit and keeps the answer in PageFileName, which
 * any page move clears; saveAs always asks and leaves PageFileName alone. open returns a file's
 * bytes in the requested view without touching any page.
 */
#include "terminal/Pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/RecordingPrompt.h"
#include "platform/AppTexts.h"
#include "support/TempDir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

// Moving, saving and save-as each have their own wording; kSaveTooLong and kSaveAsTooLong differ
// only in the trailing "!", which is how the cases below tell save from save as.
const std::string kMoveTooLong = "输入语法错误,请连续输入1~2个字符";
const std::string kMoveIllegal = "有非法字符,不能转换,输入字符应在\"0~F\"之间!";
const std::string kSaveTooLong = "输入语法错误,不能保存,请连续输入1~2个字符!";
const std::string kSaveAsTooLong = "输入语法错误,不能保存,请连续输入1~2个字符";
const std::string kSaveIllegal = "有非法字符,不能保存,输入字符应在\"0~F\"之间!";

// "A", byte 01, a line break, "B" in each of the send area's views.
const std::string kCommandText = "A<\\x01>\r\nB";
// The bytes are 0x41 for "A", 0x01 for the escape, CR LF kept as is, and "B"; the hex view writes
// each byte as two uppercase digits followed by a space, including the last.
const std::string kBytes = "\x41\x01\r\nB";
const std::string kHexText = "41 01 0D 0A 42 ";

using test::ReadBytes;

// Each test gets a fresh CommandPages on page 0, a prompt with no queued answers and its own
// temporary folder, which is removed when the test ends.
class PagesTest : public ::testing::Test {
protected:
    CommandPages pages;
    RecordingPrompt prompt;
    test::TempDir temp{"pages"};
    std::string dir = temp.path();

    // filterIndex picks the dialog's filter; index 0 is the txt filter (see
    // TheTxtFilterNamesTheSavedFile), and 1 is the default.
    void answer(const std::string& path, int filterIndex = 1)
    {
        prompt.files.push_back(FileChoice{path, filterIndex});
    }

    // Counts the recorded entries of one kind ("save", "open" or "message"), cancelled dialogs
    // included, so a test can tell how often a dialog was raised.
    int dialogs(const std::string& kind) const
    {
        int n = 0;
        for (const auto& s : prompt.shown)
            n += s.kind == kind ? 1 : 0;
        return n;
    }
};

// A page never visited comes back as ""; previous returns what next stored for page 0, and next
// stores "second" for page 1 before returning it.
TEST_F(PagesTest, TextLeftOnAPageIsThereOnComingBack)
{
    EXPECT_EQ(pages.next(kCommandText, false, prompt), "");
    EXPECT_EQ(pages.CurrentPage, 1);
    EXPECT_EQ(pages.previous("second", false, prompt), kCommandText);
    EXPECT_EQ(pages.CurrentPage, 0);
    EXPECT_EQ(pages.next(kCommandText, false, prompt), "second");
    EXPECT_TRUE(prompt.shown.empty());
}

// The hex text is not normalised: its spaces, the single digit "5" and the CR LF all survive,
// because the page returns in the same view it was left in.
TEST_F(PagesTest, HexTextIsKeptAsTypedWhileTheViewStaysHex)
{
    EXPECT_EQ(pages.next("  41   5\r\n", true, prompt), "");
    EXPECT_EQ(pages.previous("", true, prompt), "  41   5\r\n");
    EXPECT_TRUE(pages.PageIsHex[0]);
    EXPECT_TRUE(pages.PageIsHex[1]);
}

// Switching views converts the stored text: "41 1 0D 0A 42" reads the lone "1" as byte 01, giving
// A, 01, CR LF, B, which is kCommandText; PageIsHex then follows the view passed in.
TEST_F(PagesTest, APageComesBackInTheViewOfThePageLeft)
{
    // Page 1 left in hex view; page 2 switched to text view by the window.
    pages.next("41 1 0D 0A 42", true, prompt);
    EXPECT_TRUE(pages.PageIsHex[0]);
    EXPECT_EQ(pages.previous("", false, prompt), kCommandText);
    EXPECT_FALSE(pages.PageIsHex[0]);

    // And the other way round.
    pages.next("A<\\x01>", false, prompt);
    // The reverse direction: "A<\x01>" becomes bytes 41 and 01, each written as two digits and a
    // space.
    EXPECT_EQ(pages.previous("", true, prompt), "41 01 ");
    EXPECT_TRUE(pages.PageIsHex[0]);
    EXPECT_TRUE(prompt.shown.empty());
}

// An empty page takes whatever view is passed in: hex for page 1, text for page 2.
TEST_F(PagesTest, AnEmptyPageComesInEitherView)
{
    EXPECT_EQ(pages.next("41", true, prompt), "");
    EXPECT_TRUE(pages.PageIsHex[1]);
    EXPECT_EQ(pages.next("", false, prompt), "");
    EXPECT_FALSE(pages.PageIsHex[2]);
}

// The label shows the 1-based current page and the total of 20 pages.
TEST_F(PagesTest, TheFirstAndLastPagesGoNoFurther)
{
    EXPECT_EQ(pages.label(), "第( 1 )页  共( 20 )页");
    EXPECT_FALSE(pages.canGoPrevious());
    EXPECT_TRUE(pages.canGoNext());
    pages.PageFileName = "/tmp/a.txt";
    // At either end the move is refused with nullopt and CurrentPage stays put, yet the remembered
    // file name is still cleared.
    EXPECT_EQ(pages.previous("x", false, prompt), std::nullopt);
    EXPECT_EQ(pages.CurrentPage, 0);
    EXPECT_EQ(pages.PageFileName, "");

    // Nineteen moves forward, from index 0 to index 19, so page 20 holds "page 19".
    for (int page = 1; page < kPageCount; ++page)
        ASSERT_EQ(pages.next("page " + std::to_string(page), false, prompt), "");
    EXPECT_EQ(pages.label(), "第( 20 )页  共( 20 )页");
    EXPECT_TRUE(pages.canGoPrevious());
    EXPECT_FALSE(pages.canGoNext());
    pages.PageFileName = "/tmp/a.txt";
    EXPECT_EQ(pages.next("x", false, prompt), std::nullopt);
    EXPECT_EQ(pages.CurrentPage, 19);
    EXPECT_EQ(pages.PageFileName, "");
    EXPECT_EQ(pages.previous("last", false, prompt), "page 19");
    EXPECT_TRUE(prompt.shown.empty());
}

// Each bad text is tried in both directions on a fresh set of pages sitting on page 5. A refused
// move keeps the page, its stored text and the remembered file, and the error shows as a single
// message box captioned kAppTitle.
TEST_F(PagesTest, BadHexTextRefusesToLeaveThePage)
{
    struct Case {
        std::string text;
        std::string message;
    };
    // The message says where, and the page remembers the byte for the window to select.
    const std::vector<Case> cases = {{"0x41", kMoveIllegal + "\n第 1 行, 第 2 列"},
                                     {"4142", kMoveTooLong + "\n第 1 行, 第 3 列"},
                                     {"41\r\n4 G", kMoveIllegal + "\n第 2 行, 第 3 列"}};
    // Rows and columns in the messages are 1-based and restart after each CR LF; hexFault is the
    // 0-based offset of the offending character within the whole text.
    for (const bool forward : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + (forward ? " next" : " previous"));
            CommandPages p;
            p.CurrentPage = 5;
            p.PageText[5] = "stored";
            p.PageFileName = "/tmp/kept.txt";
            RecordingPrompt asked;
            const auto shown = forward ? p.next(c.text, true, asked) : p.previous(c.text, true, asked);
            EXPECT_EQ(shown, std::nullopt);
            EXPECT_EQ(asked.messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(asked.shown[0].caption, kAppTitle);
            ASSERT_TRUE(p.hexFault.has_value());
            EXPECT_EQ(c.text.substr(*p.hexFault, 1), c.text == "4142" ? "4" : c.text == "0x41" ? "x" : "G");
            EXPECT_EQ(p.CurrentPage, 5);
            EXPECT_EQ(p.PageText[5], "stored");
            EXPECT_EQ(p.PageFileName, "/tmp/kept.txt");
        }
    }
}

// The second save writes straight to a.txt, overwriting "one", without a dialog. Leaving the page
// and coming back clears the name, so the third save asks again; with no answer queued it is
// cancelled and the file keeps "two".
TEST_F(PagesTest, SaveAsksForAFileOncePerPageVisit)
{
    const std::string a = dir + "/a.txt";
    answer(a);
    ASSERT_TRUE(pages.save("one", false, prompt));
    ASSERT_TRUE(pages.save("two", false, prompt));
    EXPECT_EQ(dialogs("save"), 1);
    EXPECT_EQ(ReadBytes(a), "two");
    EXPECT_EQ(pages.PageFileName, a);

    pages.next("two", false, prompt);
    pages.previous("", false, prompt);
    EXPECT_EQ(pages.PageFileName, "");
    EXPECT_FALSE(pages.save("three", false, prompt)); // cancelled
    EXPECT_EQ(dialogs("save"), 2);
    EXPECT_EQ(ReadBytes(a), "two");
}

// open reads b.txt but PageFileName still holds a.txt, so the following save overwrites a.txt and
// leaves b.txt untouched.
TEST_F(PagesTest, OpeningAnotherFileDoesNotChangeWhereSaveWrites)
{
    const std::string a = dir + "/a.txt";
    const std::string b = dir + "/b.txt";
    std::ofstream(b) << "from b";
    answer(a);
    ASSERT_TRUE(pages.save("first", false, prompt));
    answer(b);
    EXPECT_EQ(pages.open(false, prompt), "from b");
    ASSERT_TRUE(pages.save("edited b", false, prompt));
    EXPECT_EQ(ReadBytes(a), "edited b");
    EXPECT_EQ(ReadBytes(b), "from b");
}

// What the file holds is the decoded bytes; open converts them into the view asked for, and no
// message box is shown.
TEST_F(PagesTest, SavedBytesOpenInEitherView)
{
    const std::string path = dir + "/cmd.txt";
    answer(path);
    ASSERT_TRUE(pages.save(kCommandText, false, prompt));
    EXPECT_EQ(ReadBytes(path), kBytes);

    answer(path);
    EXPECT_EQ(pages.open(false, prompt), kCommandText);
    answer(path);
    EXPECT_EQ(pages.open(true, prompt), kHexText);
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{});
}

// PageFileName is cleared every round so each save asks again and takes that round's queued path.
TEST_F(PagesTest, SaveWritesTheBytesOfEitherView)
{
    struct Case {
        std::string text;
        bool hexView;
        std::string bytes;
    };
    // In hex, a single digit pads to two, a CR LF typed in the text is written as CR LF, and
    // whitespace alone yields only the line break's bytes.
    const std::vector<Case> cases = {
        {kCommandText, false, kBytes},
        {"41 1 0D 0A 42", true, kBytes},
        {"41 01\r\n42", true, kBytes}, // a line break in hex is CR LF
        {"41 01 0D 0A\r\n42", true, "A\x01\r\n\r\nB"},
        {"", false, ""},
        {"", true, ""},
        {" \r\n ", true, "\r\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir + "/f" + std::to_string(n++);
        answer(path);
        pages.PageFileName.clear();
        ASSERT_TRUE(pages.save(c.text, c.hexView, prompt));
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

// With filter 0, the chosen name "Label" comes back as dir/label.txt, and that is both the file
// written and the name remembered. The dialog's recorded text is kTextFilter.
TEST_F(PagesTest, TheTxtFilterNamesTheSavedFile)
{
    answer(dir + "/Label", 0);
    ASSERT_TRUE(pages.save("x", false, prompt));
    EXPECT_EQ(pages.PageFileName, dir + "/label.txt");
    EXPECT_EQ(ReadBytes(dir + "/label.txt"), "x");
    EXPECT_EQ(prompt.shown[0].text, kTextFilter);
}

// Bad hex is refused before any file dialog opens, whether or not a file is remembered: exactly
// one message is shown, the queued answer is never used, and the folder stays empty.
TEST_F(PagesTest, BadHexTextIsNeverSaved)
{
    struct Case {
        std::string text;
        bool saveAs;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"4142", false, kSaveTooLong + "\n第 1 行, 第 3 列"},
        {"0x41", false, kSaveIllegal + "\n第 1 行, 第 2 列"},
        {"4142", true, kSaveAsTooLong + "\n第 1 行, 第 3 列"},
        {"0x41", true, kSaveIllegal + "\n第 1 行, 第 2 列"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.saveAs ? " save as" : " save"));
        for (const std::string& remembered : {std::string(), dir + "/kept.txt"}) {
            CommandPages p;
            p.PageFileName = remembered;
            RecordingPrompt asked;
            asked.files.push_back(FileChoice{dir + "/chosen.txt", 1});
            EXPECT_FALSE(c.saveAs ? p.saveAs(c.text, true, asked) : p.save(c.text, true, asked));
            ASSERT_EQ(asked.shown.size(), 1u);
            EXPECT_EQ(asked.shown[0].kind, "message");
            EXPECT_EQ(asked.shown[0].text, c.message);
            EXPECT_EQ(asked.shown[0].caption, kAppTitle);
            EXPECT_TRUE(fs::is_empty(dir));
        }
    }
}

// saveAs writes b.txt yet the remembered file stays a.txt.
TEST_F(PagesTest, SaveAsAlwaysAsksAndKeepsTheRememberedFile)
{
    const std::string a = dir + "/a.txt";
    const std::string b = dir + "/b.txt";
    answer(a);
    ASSERT_TRUE(pages.save("for a", false, prompt));
    answer(b);
    ASSERT_TRUE(pages.saveAs("for b", false, prompt));
    EXPECT_EQ(dialogs("save"), 2);
    EXPECT_EQ(pages.PageFileName, a);
    EXPECT_EQ(ReadBytes(a), "for a");
    EXPECT_EQ(ReadBytes(b), "for b");

    // Both a cancelled dialog (no answer queued) and an empty path return false; each still counts
    // as a save dialog, making four in all, and neither shows a message.
    EXPECT_FALSE(pages.saveAs("x", false, prompt)); // cancelled
    answer("");
    EXPECT_FALSE(pages.saveAs("x", false, prompt));
    EXPECT_EQ(dialogs("save"), 4);
    EXPECT_TRUE(prompt.messages().empty());
}

// The first save has no queued answer and the second gets an empty path; neither remembers a name,
// shows a message or creates a file.
TEST_F(PagesTest, CancellingOrNamingNothingSavesNothing)
{
    EXPECT_FALSE(pages.save("x", false, prompt));
    answer("");
    EXPECT_FALSE(pages.save("x", false, prompt));
    EXPECT_EQ(pages.PageFileName, "");
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

// Writing into a folder that does not exist fails with the path and the system error text, shows
// an Error icon and remembers no name, so the next save asks again and then remembers the good
// path.
TEST_F(PagesTest, AFailedSaveIsReportedAndTheNextSaveAsksAgain)
{
    const std::string bad = dir + "/missing/a.txt";
    answer(bad);
    EXPECT_FALSE(pages.save("x", false, prompt));
    ASSERT_EQ(prompt.messages(),
              std::vector<std::string>{"保存文件失败\n" + bad + ": No such file or directory"});
    EXPECT_EQ(prompt.shown.back().icon, Icon::Error);
    EXPECT_EQ(prompt.shown.back().caption, kAppTitle);
    EXPECT_EQ(pages.PageFileName, "");

    const std::string good = dir + "/a.txt";
    answer(good);
    EXPECT_TRUE(pages.save("x", false, prompt));
    EXPECT_EQ(pages.PageFileName, good);
}

// A cancelled dialog and a missing file both return nullopt without a message, whereas opening a
// directory reports the system error. None of these changes page 0's text, its view or the
// remembered file.
TEST_F(PagesTest, OpenShowsTheFileWithoutTouchingThePages)
{
    pages.PageText[0] = "41 ";
    pages.PageIsHex[0] = true;
    pages.PageFileName = dir + "/remembered.txt";

    EXPECT_EQ(pages.open(false, prompt), std::nullopt); // cancelled
    answer(dir + "/missing.txt");
    EXPECT_EQ(pages.open(false, prompt), std::nullopt);
    EXPECT_TRUE(prompt.messages().empty());

    answer(dir);
    EXPECT_EQ(pages.open(true, prompt), std::nullopt);
    ASSERT_EQ(prompt.messages(), std::vector<std::string>{"打开文件失败\n" + dir + ": Is a directory"});
    EXPECT_EQ(prompt.shown.back().icon, Icon::Error);
    EXPECT_EQ(prompt.shown.back().caption, kAppTitle);

    // Three open dialogs, one per call, each showing kTextFilter as its text.
    EXPECT_EQ(dialogs("open"), 3);
    EXPECT_EQ(prompt.shown[0].text, kTextFilter);
    EXPECT_EQ(pages.PageText[0], "41 ");
    EXPECT_TRUE(pages.PageIsHex[0]);
    EXPECT_EQ(pages.PageFileName, dir + "/remembered.txt");
}

} // namespace
} // namespace kova
