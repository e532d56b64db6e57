/*
 * Tests the download path at two levels: the DownloadSchedule that plans writes, progress-bar
 * moves and pauses, and DownloadFile running such a plan over fake parallel and USB links.
 * Schedule() replays a schedule into a Summary, so each case is checked on its totals, its block
 * sizes and its highest bar. Each Rig bundles the fake links, a recording prompt, a manual clock
 * and a bar callback into one DownloadContext. The test at the end checks that SendUpgradeCommand
 * sends its frame only after the prompt's confirmation.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <numeric>

#include "download/DownLoad.h"
#include "link/FakeLinks.h"
#include "link/FakeParallel.h"
#include "link/FakeSerial.h"
#include "link/FakeUsb.h"
#include "platform/RecordingPrompt.h"
#include "support/TempDir.h"

namespace kova {
namespace {

// Holds what a schedule produced: the size of each write and each bar value in order, plus, for
// large files only, the closing steps.
struct Summary {
    std::vector<std::uint64_t> writes;
    std::vector<int> bars;          // every bar position, in order
    std::vector<DownloadStep> tail; // the steps after the last whole block
};

// Drains the schedule by calling next until it returns false, then sorts the steps into writes and
// bar values.
Summary Schedule(std::uint64_t size, bool serial)
{
    Summary s;
    DownloadSchedule schedule(size, serial);
    DownloadStep step{};
    std::vector<DownloadStep> all;
    while (schedule.next(step))
        all.push_back(step);
    for (const DownloadStep& st : all) {
        if (st.kind == DownloadStep::Write)
            s.writes.push_back(st.value);
        if (st.kind == DownloadStep::Bar)
            s.bars.push_back(static_cast<int>(st.value));
    }
    // Only the large-file scheme ends with a fixed closing run of 11 steps, made of 6 bar moves, 4
    // sleeps and 1 write, so only that scheme fills tail.
    if (schedule.scheme() == Scheme::LargeFile)
        s.tail.assign(all.end() - 11, all.end());
    return s;
}

// The quotient rounds to the nearest integer and ties go to the even one: 1.5 gives 2, 2.5 gives
// 2, 3.5 gives 4, while 1.49 and 12.34 round down.
TEST(DownloadSchedule, RoundsHalvesToEven)
{
    EXPECT_EQ(RoundHalfEven(150, 100), 2u);
    EXPECT_EQ(RoundHalfEven(250, 100), 2u);
    EXPECT_EQ(RoundHalfEven(350, 100), 4u);
    EXPECT_EQ(RoundHalfEven(149, 100), 1u);
    EXPECT_EQ(RoundHalfEven(1234, 100), 12u);
}

// Each size is planned both as a one-byte-per-write serial transfer and as a block transfer, and
// the totals are checked.
TEST(DownloadSchedule, EverySizeOnEveryLinkKind)
{
    struct Case {
        std::uint64_t size;
        bool serial;
        std::size_t writes;  // how many writes
        std::uint64_t block; // the size of the regular writes
        std::uint64_t last;  // the size of the last write
        int highest;         // the highest bar before the closing steps
    };
    const Case cases[] = {
        // serial: one byte per write; the bar moves every size/100 - 1 bytes up to 99
        {0, true, 0, 1, 0, 0},
        {1, true, 1, 1, 1, 0},
        {99, true, 99, 1, 1, 0},
        {150, true, 150, 1, 1, 0}, // under 200 bytes the bar waits for the final 100
        {199, true, 199, 1, 1, 0},
        {200, true, 200, 1, 1, 99},
        {99999, true, 99999, 1, 1, 99},
        // parallel and USB, small files: 100 blocks of size/100, then the rest
        {0, false, 101, 0, 0, 99},
        {1, false, 101, 0, 1, 99},
        {99, false, 101, 0, 99, 99},
        {100, false, 101, 1, 0, 99},
        {150, false, 101, 1, 50, 99},
        {199, false, 101, 1, 99, 99},
        {200, false, 101, 2, 0, 99},
        {99999, false, 101, 999, 99, 99},
        // large files: blocks of 1000, the bar once every s blocks up to 94, then the rest
        {100000, false, 101, 1000, 0, 94},
        {150000, false, 151, 1000, 0, 75},
        {250000, false, 251, 1000, 0, 94},
        {350000, false, 351, 1000, 0, 87},
        {1234567, false, 1235, 1000, 567, 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.serial ? " serial" : " blocks"));
        const Summary s = Schedule(c.size, c.serial);
        ASSERT_EQ(s.writes.size(), c.writes);
        // The write sizes must add up to the file size, so nothing is lost or sent twice.
        EXPECT_EQ(std::accumulate(s.writes.begin(), s.writes.end(), std::uint64_t{0}), c.size);
        if (!s.writes.empty()) {
            EXPECT_EQ(s.writes.back(), c.last);
            // Every write but the last must have the regular block size.
            for (std::size_t i = 0; i + 1 < s.writes.size(); ++i)
                ASSERT_EQ(s.writes[i], c.block) << i;
        }
        ASSERT_FALSE(s.bars.empty());
        EXPECT_EQ(s.bars.back(), 100);
        EXPECT_TRUE(std::is_sorted(s.bars.begin(), s.bars.end()));
        // For large files, bars[size - 7] is the bar just before the six closing moves from 95 to
        // 100. For other schemes it is the bar before the final 100, or 0 when 100 is the only
        // one.
        const int before =
            s.tail.empty() ? (s.bars.size() > 1 ? s.bars[s.bars.size() - 2] : 0) : s.bars[s.bars.size() - 7];
        EXPECT_EQ(before, c.highest);
        EXPECT_LE(s.bars.size(), 110u); // the bar is set about a hundred times, whatever the size
    }
}

// A 100000-byte file is exactly 100 blocks, so the closing write is empty. Its four pauses, 100 +
// 50 + 100 + 200 ms, add up to the 450 ms checked in the USB test.
TEST(DownloadSchedule, LargeFilesCloseWithTheirPauses)
{
    const Summary s = Schedule(100000, false);
    const std::vector<DownloadStep> tail = {
        {DownloadStep::Bar, 95},    {DownloadStep::Sleep, 100}, {DownloadStep::Bar, 96},
        {DownloadStep::Sleep, 50},  {DownloadStep::Bar, 97},    {DownloadStep::Write, 0},
        {DownloadStep::Bar, 98},    {DownloadStep::Sleep, 100}, {DownloadStep::Bar, 99},
        {DownloadStep::Sleep, 200}, {DownloadStep::Bar, 100}};
    EXPECT_EQ(s.tail, tail);
    // n = 100, s = 1: one step of the bar per block until 94.
    EXPECT_EQ(std::vector<int>(s.bars.begin(), s.bars.begin() + 3), (std::vector<int>{1, 2, 3}));
}

// ---- the transfer ------------------------------------------------------------------

std::string TempFileWith(const std::string& bytes)
{
    const std::string path = test::TempFile("download");
    test::WriteBytes(path, bytes);
    return path;
}

// Deterministic, varied bytes, so a dropped, repeated or reordered byte shows up in the
// comparison.
std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 31 + i / 7);
    return s;
}

// Fake links plus the context that DownloadFile runs on. d is declared after prompt and bars, so
// both exist when its constructor and its callback capture them.
struct Rig {
    test::FakeLinks links;
    test::FakeParallelPort& lpt = links.lpt;
    test::FakeUsbClass& usb = links.cls;
    test::FakeLine& line = links.line;
    ManualClock& clock = links.clock;
    Link& link = links.link;
    RecordingPrompt prompt;
    std::vector<int> bars;
    // The callback records only the bar value and ignores its two byte-count arguments.
    DownloadContext d{links.io, prompt, clock,
                      [this](int bar, std::uint64_t, std::uint64_t) { bars.push_back(bar); }};

    void openParallel() { ASSERT_TRUE(links.open(kPortParallel).ok()); }
};

TEST(DownloadFile, ParallelLinkGetsTheFileAndStaysOpen)
{
    Rig rig;
    rig.openParallel();
    const std::string bytes = Pattern(1234);
    // 1234 bytes are below the large-file size, so this runs the small-file schedule over the
    // parallel port.
    EXPECT_EQ(DownloadFile(rig.d, TempFileWith(bytes)), DownloadOutcome::Done);
    EXPECT_EQ(rig.lpt.received, bytes);
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{"下载完毕!请执行其他操作!"});
    EXPECT_TRUE(rig.link.opened());
    // After reaching 100 the bar is set back to 0, which leaves the dialog ready for another file.
    EXPECT_EQ(rig.bars.back(), 0); // back to 0 after the 100
    EXPECT_EQ(rig.bars[rig.bars.size() - 2], 100);
}

TEST(DownloadFile, FailedWriteLeavesThePrinterWithPartOfTheFile)
{
    Rig rig;
    rig.openParallel();
    // The fake port reports paper out once it has taken 500 bytes; the next write fails, and
    // exactly those 500 bytes stay with the printer.
    rig.lpt.after(500, test::PrinterState::PaperOut);
    EXPECT_EQ(DownloadFile(rig.d, TempFileWith(Pattern(2000))), DownloadOutcome::WriteFailed);
    EXPECT_EQ(rig.lpt.received.size(), 500u);
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{"写入数据失败!\n打印机没有及时收下数据"});
    EXPECT_EQ(rig.bars.back(), 0);
    EXPECT_TRUE(rig.link.opened());
}

// 150000 bytes goes over USB with the large-file schedule. Completion closes the link and resets
// the open number to 0.
TEST(DownloadFile, UsbCompletionClosesTheLink)
{
    Rig rig;
    ASSERT_TRUE(rig.links.open(kPortUsbClass).ok());
    const std::string bytes = Pattern(150000);
    EXPECT_EQ(DownloadFile(rig.d, TempFileWith(bytes)), DownloadOutcome::Done);
    EXPECT_EQ(rig.usb.printers[0].received, bytes);
    // The transfer must leave these write and read timeout values on the USB class.
    EXPECT_EQ(rig.usb.writeMs, 45000);
    EXPECT_EQ(rig.usb.readMs, 100);
    EXPECT_FALSE(rig.link.opened());
    EXPECT_EQ(rig.usb.openNumber, 0);
    EXPECT_EQ(rig.prompt.shown.back().text, "下载完毕!请重新连接打印机!");
    EXPECT_EQ(rig.prompt.shown.back().icon, Icon::Information);
    // The manual clock moves only through the schedule's sleeps, so 450 shows no other waiting was
    // done.
    EXPECT_EQ(rig.clock.now(), 450); // the closing pauses: 100 + 50 + 100 + 200
}

// The port check comes before the file is read, so even a one-byte file is refused while no link
// is open.
TEST(DownloadFile, RefusalsSendNothing)
{
    Rig rig;
    EXPECT_EQ(DownloadFile(rig.d, TempFileWith("x")), DownloadOutcome::NotOpen);
    EXPECT_EQ(rig.prompt.shown.back().text, "端口没有打开,请先打开端口!");
    EXPECT_EQ(rig.prompt.shown.back().caption, "文件下载");
    rig.openParallel();
    EXPECT_EQ(DownloadFile(rig.d, TempFileWith("")), DownloadOutcome::EmptyFile);
    EXPECT_EQ(rig.prompt.shown.back().text, "没有选择文件,无法下载!");
    EXPECT_EQ(DownloadFile(rig.d, "/nonexistent/firmware.bin"), DownloadOutcome::OpenFailed);
    // The message must start with the path followed by ": ", with the system's reason after it;
    // rfind at position 0 tests for that prefix.
    EXPECT_EQ(rig.prompt.shown.back().text.rfind("打开文件失败\n/nonexistent/firmware.bin: ", 0), 0u);
    EXPECT_TRUE(rig.lpt.received.empty());
}

// The prompt's confirm answers are used in order: the first call is declined and sends nothing,
// the second is confirmed and sends the 7-byte frame.
TEST(Upgrade, CommandAfterConfirmationOnly)
{
    Rig rig;
    ASSERT_TRUE(rig.links.open(kPortSerial).ok());
    rig.prompt.confirmAnswers = {false, true};
    EXPECT_EQ(SendUpgradeCommand(rig.links.io, rig.prompt), UpgradeOutcome::Cancelled);
    rig.line.update();
    EXPECT_EQ(rig.line.wire, "");
    EXPECT_EQ(SendUpgradeCommand(rig.links.io, rig.prompt), UpgradeOutcome::Sent);
    rig.line.update();
    EXPECT_EQ(rig.line.wire, std::string("\x02!\xAA\x55\xA5\x5A\x0D", 7));
    // The first prompt shown is the confirmation question, with the upgrade caption.
    EXPECT_EQ(rig.prompt.shown[0].text, "你将升级打印机监控程序,并且请检查打印机型号是否正确!");
    EXPECT_EQ(rig.prompt.shown[0].caption, "升级程序");
}

} // namespace
} // namespace kova
