// The traffic log's lines: one per exchange and direction, split when the
// link falls quiet, blocks for long transfers, and the line's format.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <string>

#include "link/TrafficLog.h"
#include "support/TempDir.h"

namespace kova::test {
namespace {

// The ManualClock moves the quiet-time logic by hand. The lambda gives the log the current value
// of wall, read through this at each call, and that value starts at 1000.
struct TrafficLogTest : ::testing::Test {
    ManualClock clock;
    std::int64_t wall = 1000;
    TrafficLog log{clock, [this] { return wall; }};
};

TEST_F(TrafficLogTest, OneLinePerExchangeHoweverManyWrites)
{
    // The probe goes out one byte per call but must still form a single sent line.
    for (char c : std::string("\x02v"))
        log.sent(std::string(1, c));
    clock.advance(100); // a reply read in two polls
    log.received("Vexa ");
    clock.advance(100);
    log.received("LP");
    log.sent("\x02k"); // the direction turns
    // One millisecond short of kTrafficQuietMs, the sent and received lines, each closed by a
    // change of direction, come out, while the last send stays pending.
    clock.advance(kTrafficQuietMs - 1);
    log.flushIdle();
    ASSERT_EQ(log.take().size(), 2u) << "the open send is not quiet yet";
    // Reaching kTrafficQuietMs exactly closes the pending line, so the quiet bound is inclusive.
    clock.advance(1);
    log.flushIdle();
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].sent);
    EXPECT_EQ(lines[0].bytes, "\x02k");

    log.sent("a");
    clock.advance(kTrafficQuietMs);
    log.sent("b"); // the same direction after a quiet spell is a new exchange
    log.flush();
    EXPECT_EQ(log.take().size(), 2u);
}

TEST_F(TrafficLogTest, LongTransfersGoInCountedBlocks)
{
    std::vector<std::string> sunk;
    log.setSink([&](const TrafficLine& line) { sunk.push_back(FormatTrafficLine(line)); });
    // Twice the block size plus 100 bytes splits into two full blocks and a 100-byte tail. Each
    // line keeps only kTrafficShownBytes of its data, while count holds the real size.
    log.sent(std::string(2 * kTrafficBlockBytes + 100, 'x'));
    log.flush();
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].count, kTrafficBlockBytes);
    EXPECT_EQ(lines[2].count, 100u);
    EXPECT_EQ(lines[0].bytes.size(), kTrafficShownBytes);
    ASSERT_EQ(sunk.size(), 3u);
    // The formatted first block shows the count 4096, equal to kTrafficBlockBytes. Its text part
    // starts with the shown bytes.
    EXPECT_NE(sunk[0].find("… (4096 字节) | xxx"), std::string::npos) << sunk[0];

    // This writes kKept + 5 single-byte lines, each flushed on its own. Memory keeps only the
    // newest kKept, but the sink has received every line.
    for (std::size_t i = 0; i < TrafficLog::kKept + 5; ++i) {
        log.received("r");
        log.flush();
    }
    EXPECT_EQ(log.take().size(), TrafficLog::kKept) << "only the latest stay in memory";
    EXPECT_EQ(sunk.size(), 3 + TrafficLog::kKept + 5) << "the sink hears of every line";
}

TEST(TrafficLine, TimeHexAndVisibleText)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 3723456 ms is 3723.456 s, or 1 h 2 min 3.456 s, so with TZ=UTC it is shown as 01:02:03.456.
    // Here count equals the six bytes, so no count marker is added. Control bytes show as <\xNN>
    // and the two GBK bytes show as one character.
    TrafficLine line{3723456, false, "\x02v\r\n\xC4\xE3", 6};
    EXPECT_EQ(FormatTrafficLine(line), "01:02:03.456 接收 02 76 0D 0A C4 E3 | <\\x02>v<\\x0D><\\x0A>你");
    line.sent = true;
    line.count = 10;
    // A count of 10 that is larger than the bytes held adds the byte count after the hex and an
    // ellipsis after the text.
    EXPECT_EQ(FormatTrafficLine(line), "01:02:03.456 发送 02 76 0D 0A C4 E3 … (10 字节) | <\\x02>v<\\x0D><\\x0A>你…");
}

TEST(TrafficFile, AppendsToRegularFilesOnly)
{
    TempDir dir;
    const std::string path = dir.file("log.txt");
    std::string error;
    for (int i = 0; i < 2; ++i) {
        TrafficFile file;
        ASSERT_TRUE(file.open(path, error)) << error;
        // Opening the same path twice adds one '#' and two newlines each time, so a second open
        // appends rather than truncates.
        file.write(TrafficLine{0, true, "A", 1});
    }
    const std::string text = ReadBytes(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '#'), 2) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;

    TrafficFile replaced;
    // With true as the third argument, the file starts over: one newline remains right after the
    // open, before any write.
    ASSERT_TRUE(replaced.open(path, error, true)) << error;
    const std::string fresh = ReadBytes(path);
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 1) << fresh;

    TrafficFile bad;
    // A directory and a device node are both refused, and the error text starts with the path and
    // a colon.
    EXPECT_FALSE(bad.open(dir.path(), error));
    EXPECT_FALSE(bad.open("/dev/null", error));
    EXPECT_NE(error.find("/dev/null: "), std::string::npos) << error;
}

} // namespace
} // namespace kova::test
