/*
 * Tests PortIO over a serial Link, using FakeSerialDriver and FakeLine as the device and
 * ManualClock as time. The fixture's stale string collects the bytes that FlushReply hands to
 * PortIO's callback. The tests check the line settings passed on open, failure reasons, write
 * pacing and timeouts against the fake line's rate and buffer, how a vanished device ends the link
 * and the 450-byte read limit. They also check the Y-reply connection probe and, through
 * FakeLinks, that writes and reads go only to the open link kind: parallel, USB API or USB class.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "link/FakeLinks.h"

namespace kova::test {
namespace {

class PortIOTest : public ::testing::Test {
protected:
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver driver{line};
    // Declaration order matters: line needs clock, driver needs line, and port needs driver and
    // clock.
    Link port{driver, clock};
    // stale is declared before link, so it exists before the callback can append to it. It grows
    // across every FlushReply in a test.
    std::string stale;
    PortIO link{port, [this](const std::string& bytes) { stale += bytes; }};

    // ASSERT_TRUE here only leaves the helper, so a failed open does not stop the calling test.
    void open(BaudRate baud = BaudRate::Bps115200) { ASSERT_TRUE(port.open(FakeSpec(baud)).ok()); }
};

TEST_F(PortIOTest, NothingOpenNothingWritten)
{
    // Before any open the handle is 0, writes fail, reads are empty and the driver is never asked
    // to open.
    EXPECT_EQ(port.ComHandle(), Handle{0});
    EXPECT_FALSE(link.WritePort("A", 1000));
    EXPECT_EQ(link.ReadPort(), "");
    EXPECT_TRUE(line.opens.empty());
    EXPECT_EQ(port.state().status, LinkStatus::Closed);
}

TEST_F(PortIOTest, OpenPassesTheLineSettings)
{
    // stop-bit selector 1 means two; flow selector 0 means XON/XOFF; parity 2 even
    ASSERT_TRUE(port.OpenComPort("/dev/ttyUSB0", 56000, 7, 1, 0, 2));
    ASSERT_EQ(line.opens.size(), 1u);
    const LineSettings& s = line.opens[0].second;
    EXPECT_EQ(line.opens[0].first, "/dev/ttyUSB0");
    EXPECT_EQ(s.baud, 56000);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.parity, 2);
    EXPECT_FALSE(s.hardwareFlow);
    EXPECT_NE(port.ComHandle(), kNoHandle);

    // Opening again closes the first port; closing leaves no handle.
    ASSERT_TRUE(port.OpenComPort("/dev/ttyUSB0", 9600, 8, 0, 1, 0));
    // Reopening closed the first device once before opening the new one.
    EXPECT_EQ(line.closes, 1);
    EXPECT_TRUE(port.CloseComPort());
    EXPECT_EQ(port.ComHandle(), kNoHandle);
    EXPECT_FALSE(link.WritePort("A", 1000));
}

TEST_F(PortIOTest, FailedOpenKeepsTheReason)
{
    struct Case {
        int code;
        const char* says;
    };
    // Each errno's description must name the device path and its reason. For EACCES that is the
    // dialout group, unlike the parallel port's lp group.
    for (Case c : {Case{EACCES, "dialout"}, Case{EBUSY, "端口忙"}, Case{ENOENT, "没有这个设备"}}) {
        line.openError = c.code;
        EXPECT_FALSE(port.OpenComPort("/dev/ttyS3", 9600, 8, 0, 1, 0));
        EXPECT_EQ(port.ComHandle(), kNoHandle);
        std::string why = link.LastError().describe();
        EXPECT_NE(why.find("/dev/ttyS3"), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST_F(PortIOTest, WriteSucceedsWhenTheLineTakesEveryByte)
{
    open();
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // All 256 byte values, NUL included, go through unchanged, and with room in the line no time
    // passes.
    EXPECT_TRUE(link.WritePort(all, 1000));
    line.update();
    EXPECT_EQ(line.wire, all);
    EXPECT_EQ(clock.now(), 0);
}

TEST_F(PortIOTest, StalledPrinterFailsTheWriteAtTheTimeout)
{
    open();
    // At 115200 baud and 10 bits per byte the line moves 11.52 bytes per ms.
    line.bytesPerMs = 11.52;
    line.driverBuffer = 512;
    line.stalled = true;
    // Bigger than the driver takes: waits for room that never comes.
    EXPECT_FALSE(link.WritePort(std::string(600, 'x'), 1000));
    EXPECT_GE(clock.now(), 1000);
    EXPECT_LE(clock.now(), 1001);

    // Taken whole, but more than a window (20 ms of line time) never leaves:
    // also a failure, and not before the timeout.
    line.queued.clear();
    const auto start = clock.now();
    EXPECT_FALSE(link.WritePort(std::string(300, 'x'), 1000));
    EXPECT_GE(clock.now() - start, 1000);
    EXPECT_LE(clock.now() - start, 1001);
}

TEST_F(PortIOTest, ByteByByteWritesKeepTheLinePace)
{
    open(BaudRate::Bps115200);
    line.bytesPerMs = 11.52;
    line.driverBuffer = 4096;
    // 11520 bytes at 11.52 bytes per ms are 1000 ms of line time. The clock must end between 975
    // and 1005 ms: at most one 20 ms window still queued, plus slack.
    const int n = 11520;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(link.WritePort("z", 1000)) << i;
    // No more than one window (20 ms of line time) may still be queued at the end.
    const double lineMs = n / 11.52;
    EXPECT_GE(double(clock.now()), lineMs - 25);
    EXPECT_LE(double(clock.now()), lineMs + 5);
    // DrainOutput then pushes the rest onto the wire within 100 ms.
    EXPECT_TRUE(link.DrainOutput(100));
    EXPECT_EQ(line.wire.size(), std::size_t(n));
}

TEST_F(PortIOTest, VanishedDeviceEndsTheLink)
{
    open();
    // A vanished device fails the write at once, with the clock still 0, and marks the link Lost
    // with no handle.
    line.gone = true;
    EXPECT_FALSE(link.WritePort("A", 1000));
    EXPECT_FALSE(link.PortOpened());
    EXPECT_EQ(port.state().status, LinkStatus::Lost);
    EXPECT_EQ(port.ComHandle(), kNoHandle);
    EXPECT_EQ(clock.now(), 0);
    EXPECT_EQ(link.ReadPort(), "");
    EXPECT_FALSE(link.WritePort("A", 1000));

    line.gone = false;
    open();
    EXPECT_EQ(port.state().status, LinkStatus::Open);
    line.gone = true;
    // ReadPending also notices the loss, and the link's state keeps the same reason text as
    // LastError.
    EXPECT_EQ(link.ReadPending(), "");
    EXPECT_FALSE(link.PortOpened());
    EXPECT_NE(link.LastError().describe().find("已不在"), std::string::npos);
    EXPECT_EQ(port.state().reason, link.LastError().describe());
}

TEST_F(PortIOTest, ReadPortTakes450AndDropsTheRestKeepingZeros)
{
    open();
    std::string sent;
    for (int i = 0; i < 600; ++i)
        sent.push_back(static_cast<char>(i % 7 == 0 ? 0 : 'a' + i % 26));
    line.arrive(sent);
    // One ReadPort returns the first 450 of 600 bytes with their NULs, and the remaining 150 are
    // dropped, not kept for the next call.
    EXPECT_EQ(link.ReadPort(), sent.substr(0, 450));
    EXPECT_EQ(link.ReadPort(), "");

    line.arrive(sent);
    // ReadPending instead returns everything that arrived.
    EXPECT_EQ(link.ReadPending(), sent);
}

TEST_F(PortIOTest, FlushReplyHandsOnEveryStaleByte)
{
    open();
    line.arrive(std::string("OK\0\r\n", 5));
    EXPECT_EQ(link.FlushReply(), std::string("OK\0\r\n", 5));
    // Flushed bytes, NUL included, go to the callback once. A second flush returns nothing and
    // adds nothing.
    EXPECT_EQ(stale, std::string("OK\0\r\n", 5));
    EXPECT_EQ(link.ReadPending(), "");
    EXPECT_EQ(link.FlushReply(), "");
    EXPECT_EQ(stale.size(), 5u);
}

TEST_F(PortIOTest, WaitForYReplyTakesAYAndSaysWhatCameInstead)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> chunks;
        bool ok;
    };
    // A Y counts when followed by nothing, by line-end characters or by a later chunk after a line
    // end, so "Yes" fails but "Y\r" then "STATUS" passes. Y must come within 1000 ms: 900 passes
    // and 1100 fails.
    const Case cases[] = {
        {"Y", {{0, "Y"}}, true},
        {"bytes then Y", {{0, "abcY"}}, true},
        {"Y CR LF", {{0, "Y\r\n"}}, true},
        {"Y, then its line end apart", {{0, "Y"}, {30, "\r\n"}}, true},
        {"Y LF CR", {{0, "Y\n\r"}}, true},
        {"Y then more", {{0, "Yes"}}, false},
        {"Y then more talk", {{0, "Y\r"}, {0, "STATUS"}}, true},
        {"talk, Y, talk", {{0, "abc\r\nY\nmore"}}, true},
        {"silence", {}, false},
        {"late but in time", {{50, "x"}, {900, "Y"}}, true},
        {"too late", {{1100, "Y"}}, false},
    };
    for (const Case& c : cases) {
        open();
        // The fixture's line is reused across cases, so input left from the previous case is
        // cleared.
        line.input.clear();
        line.arrivals.clear();
        const auto start = clock.now();
        for (const auto& [at, bytes] : c.chunks)
            line.arrive(bytes, start + at);
        std::string why;
        EXPECT_EQ(link.WaitForYReply(&why), c.ok) << c.name;
        if (c.ok) {
            EXPECT_NE(port.ComHandle(), kNoHandle) << c.name;
        } else {
            // A printer that never answered leaves no open port behind, and the reason says what came.
            EXPECT_EQ(port.ComHandle(), kNoHandle) << c.name;
            // Silence or a first chunk at 1000 ms or later gives the no-answer text. Otherwise the
            // text lists the bytes received in hex.
            const bool nothingInTime = c.chunks.empty() || c.chunks[0].first >= 1000;
            EXPECT_EQ(why, nothingInTime          ? "打印机在 1000 毫秒内没有回答连接测试"
                           : c.chunks[0].second == "Yes" ? "打印机回答的不是 Y: 59 65 73"
                                                         : "打印机回答的不是 Y: 59")
                << c.name;
            EXPECT_GE(clock.now() - start, 1000) << c.name;
        }
    }
}

TEST_F(PortIOTest, TestConnectionSendsTheProbeFirst)
{
    open();
    line.arrive("stale");
    // The stale bytes arrive before the probe and the Y arrives 50 ms later. Only the probe
    // "\x02k" must reach the wire.
    line.arrive("Y", 50);
    EXPECT_TRUE(link.TestConnection());
    line.update();
    EXPECT_EQ(line.wire, "\x02k");
}

} // namespace
} // namespace kova::test

namespace kova::test {
namespace {

TEST(PortIOKinds, OnlyTheOpenKindWritesAndReads)
{
    // For each non-serial kind the write reaches only that kind's fake printer, and the Y on the
    // serial line is never read or flushed.
    for (int kind : {int(kPortParallel), int(kPortUsbApi), int(kPortUsbClass)}) {
        FakeLinks links;
        ASSERT_TRUE(links.open(kind).ok()) << kind;
        links.line.arrive("Y");
        EXPECT_TRUE(links.io.WritePort("A", 1000)) << kind;
        EXPECT_EQ(links.line.wire, "") << kind;
        EXPECT_EQ(links.io.ReadPort(), "") << kind;
        EXPECT_EQ(links.io.FlushReply(), "") << kind; // serial only
        // The sum over all fakes must be exactly one "A", so only one backend received it.
        // cls.printers can be empty for kinds that do not use it.
        EXPECT_EQ(links.lpt.received + links.api.printers[0].received +
                      (links.cls.printers.empty() ? "" : links.cls.printers[0].received),
                  "A")
            << kind;
    }
}

TEST(PortIOKinds, ReadsAndWritesGoThroughTheLibraryOfTheLinkKind)
{
    FakeLinks links;
    PortIO& link = links.io;
    ASSERT_TRUE(links.open(kPortUsbApi).ok());
    FakeUsbPrinter& printer = links.api.printers[0];
    EXPECT_TRUE(link.WritePort(std::string("\x02v\0", 3), 1000));
    EXPECT_EQ(printer.received, std::string("\x02v\0", 3));
    printer.replies.push_back(std::string(600, 'r'));
    // A 600-byte reply still yields one read of at most 450 bytes.
    EXPECT_EQ(link.ReadPort().size(), 450u); // one read of at most 450
    printer.takeAtMost = 1;
    // With the printer taking only 1 byte, the write fails but the link stays open.
    EXPECT_FALSE(link.WritePort("AB", 1000)); // a short write is a failed write
    EXPECT_TRUE(link.PortOpened());

    // Unplugged: the link ends as a vanished serial port does.
    links.api.unplug(0);
    EXPECT_FALSE(link.WritePort("A", 1000));
    EXPECT_FALSE(link.PortOpened());
    EXPECT_TRUE(link.Lost());
    EXPECT_EQ(links.link.state().status, LinkStatus::Lost);

    ASSERT_TRUE(links.open(kPortUsbClass).ok());
    links.cls.printers[0].replies.push_back("Y");
    EXPECT_TRUE(link.WritePort("\x02k", 1000));
    EXPECT_EQ(links.cls.printers[0].received, "\x02k");
    EXPECT_EQ(link.ReadPending(), "Y");
    link.CloseLink();
    // CloseLink on a USB class link leaves nothing open and the state Closed.
    EXPECT_EQ(links.cls.openNumber, 0);
    EXPECT_EQ(links.link.state().status, LinkStatus::Closed);
}

} // namespace
} // namespace kova::test
