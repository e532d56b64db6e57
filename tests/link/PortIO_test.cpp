#include <gtest/gtest.h>

#include <cerrno>

#include "link/FakeSerial.h"
#include "link/PortIO.h"

namespace kova::test {
namespace {

struct RecordingSink : ReceiveSink {
    bool hex = false;
    std::string shown;
    bool hexView() const override { return hex; }
    void append(std::string_view s) override { shown.append(s); }
};

class PortIOTest : public ::testing::Test {
protected:
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver driver{line};
    PortIO link{driver, clock};

    void open(int baud = 115200)
    {
        ASSERT_TRUE(link.OpenComPort("/dev/ttyS0", baud, 8, 0, 1, 0));
        link.PortOpened = true;
    }
};

TEST_F(PortIOTest, NothingOpenNothingWritten)
{
    EXPECT_EQ(link.ComHandle(), Handle{0});
    EXPECT_FALSE(link.WritePort("A", 1));
    EXPECT_EQ(link.ReadPort(), "");
    EXPECT_TRUE(line.opens.empty());
}

TEST_F(PortIOTest, OtherLinkKindsNeitherWriteNorRead)
{
    open();
    line.arrive("Y");
    for (int kind : {int(kPortParallel), int(kPortUsbApi), int(kPortUsbClass), 9}) {
        link.PortType = kind;
        EXPECT_FALSE(link.WritePort("A", 1)) << kind;
        EXPECT_EQ(link.ReadPort(), "") << kind;
    }
    EXPECT_EQ(line.wire, "");
}

TEST_F(PortIOTest, OpenPassesTheLineSettings)
{
    // stop-bit selector 1 means two; flow selector 0 means XON/XOFF; parity 2 even
    ASSERT_TRUE(link.OpenComPort("/dev/ttyUSB0", 56000, 7, 1, 0, 2));
    ASSERT_EQ(line.opens.size(), 1u);
    const LineSettings& s = line.opens[0].second;
    EXPECT_EQ(line.opens[0].first, "/dev/ttyUSB0");
    EXPECT_EQ(s.baud, 56000);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.parity, 2);
    EXPECT_FALSE(s.hardwareFlow);
    EXPECT_NE(link.ComHandle(), kNoHandle);

    // Opening again closes the first port; closing leaves no handle.
    ASSERT_TRUE(link.OpenComPort("/dev/ttyUSB0", 9600, 8, 0, 1, 0));
    EXPECT_EQ(line.closes, 1);
    EXPECT_TRUE(link.CloseComPort());
    EXPECT_EQ(link.ComHandle(), kNoHandle);
    EXPECT_FALSE(link.WritePort("A", 1));
}

TEST_F(PortIOTest, FailedOpenKeepsTheReason)
{
    struct Case {
        int code;
        const char* says;
    };
    for (Case c : {Case{EACCES, "dialout"}, Case{EBUSY, "端口忙"}, Case{ENOENT, "没有这个设备"}}) {
        line.openError = c.code;
        EXPECT_FALSE(link.OpenComPort("/dev/ttyS3", 9600, 8, 0, 1, 0));
        EXPECT_EQ(link.ComHandle(), kNoHandle);
        std::string why = link.LastError().describe();
        EXPECT_NE(why.find("/dev/ttyS3"), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST_F(PortIOTest, WriteSucceedsWhenTheLineTakesEveryByte)
{
    open();
    link.WriteTimeout = 1000;
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_TRUE(link.WritePort(all));
    line.update();
    EXPECT_EQ(line.wire, all);
    EXPECT_EQ(clock.now(), 0);
}

TEST_F(PortIOTest, StalledPrinterFailsTheWriteAtTheTimeout)
{
    open();
    link.WriteTimeout = 1000;
    line.bytesPerMs = 11.52;
    line.driverBuffer = 512;
    line.stalled = true;
    // Bigger than the driver takes: waits for room that never comes.
    EXPECT_FALSE(link.WritePort(std::string(600, 'x')));
    EXPECT_GE(clock.now(), 1000);
    EXPECT_LE(clock.now(), 1001);

    // Taken whole, but more than a window (20 ms of line time) never leaves:
    // also a failure, and not before the timeout.
    line.queued.clear();
    const auto start = clock.now();
    EXPECT_FALSE(link.WritePort(std::string(300, 'x')));
    EXPECT_GE(clock.now() - start, 1000);
    EXPECT_LE(clock.now() - start, 1001);
}

TEST_F(PortIOTest, ByteByByteWritesKeepTheLinePace)
{
    open(115200);
    link.WriteTimeout = 1000;
    line.bytesPerMs = 11.52;
    line.driverBuffer = 4096;
    const int n = 11520;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(link.WritePort("z", 1)) << i;
    // No more than one window (20 ms of line time) may still be queued at the end.
    const double lineMs = n / 11.52;
    EXPECT_GE(double(clock.now()), lineMs - 25);
    EXPECT_LE(double(clock.now()), lineMs + 5);
    EXPECT_TRUE(link.DrainOutput(100));
    EXPECT_EQ(line.wire.size(), std::size_t(n));
}

TEST_F(PortIOTest, VanishedDeviceEndsTheLink)
{
    open();
    link.WriteTimeout = 1000;
    line.gone = true;
    EXPECT_FALSE(link.WritePort("A", 1));
    EXPECT_FALSE(link.PortOpened);
    EXPECT_EQ(link.ComHandle(), kNoHandle);
    EXPECT_EQ(clock.now(), 0);
    EXPECT_EQ(link.ReadPort(), "");
    EXPECT_FALSE(link.WritePort("A", 1));

    line.gone = false;
    open();
    line.gone = true;
    EXPECT_EQ(link.ReadPending(), "");
    EXPECT_FALSE(link.PortOpened);
    EXPECT_NE(link.LastError().describe().find("已不在"), std::string::npos);
}

TEST_F(PortIOTest, ReadPortTakes450AndDropsTheRestKeepingZeros)
{
    open();
    std::string sent;
    for (int i = 0; i < 600; ++i)
        sent.push_back(static_cast<char>(i % 7 == 0 ? 0 : 'a' + i % 26));
    line.arrive(sent);
    EXPECT_EQ(link.ReadPort(), sent.substr(0, 450));
    EXPECT_EQ(link.ReadPort(), "");

    line.arrive(sent);
    EXPECT_EQ(link.ReadPending(), sent);
}

TEST_F(PortIOTest, FlushReplyShowsEveryByteAsTheSinkAsks)
{
    open();
    RecordingSink sink;
    link.SetReceiveSink(&sink);
    line.arrive(std::string("OK\0\r\n", 5));
    link.FlushReply();
    EXPECT_EQ(sink.shown, std::string("OK\0\r\n", 5));

    sink = {};
    sink.hex = true;
    line.arrive(std::string("OK\0\r\n", 5));
    link.FlushReply();
    EXPECT_EQ(sink.shown, "4F 4B 00 0D 0A \r\n");
    EXPECT_EQ(link.ReadPending(), "");
}

TEST_F(PortIOTest, WaitForYReplyLooksAtTheLastByteOfEachChunk)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> chunks;
        bool ok;
    };
    const Case cases[] = {
        {"Y", {{0, "Y"}}, true},
        {"bytes then Y", {{0, "abcY"}}, true},
        {"Y CR LF", {{0, "Y\r\n"}}, false},
        {"silence", {}, false},
        {"late but in time", {{50, "x"}, {900, "Y"}}, true},
        {"too late", {{1100, "Y"}}, false},
    };
    for (const Case& c : cases) {
        open();
        line.input.clear();
        line.arrivals.clear();
        const auto start = clock.now();
        for (const auto& [at, bytes] : c.chunks)
            line.arrive(bytes, start + at);
        EXPECT_EQ(link.WaitForYReply(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_NE(link.ComHandle(), kNoHandle) << c.name;
        } else {
            // A printer that never answered leaves no open port behind.
            EXPECT_EQ(link.ComHandle(), kNoHandle) << c.name;
            EXPECT_GE(clock.now() - start, 1000) << c.name;
        }
    }
}

TEST_F(PortIOTest, TestConnectionSendsTheProbeFirst)
{
    open();
    link.WriteTimeout = 2000;
    line.arrive("stale");
    line.arrive("Y", 50);
    EXPECT_TRUE(link.TestConnection());
    line.update();
    EXPECT_EQ(line.wire, "\x02k");
}

} // namespace
} // namespace kova::test

#include "link/FakeParallel.h"
#include "link/FakeUsb.h"

namespace kova::test {
namespace {

TEST(PortIOUsb, ReadsAndWritesGoThroughTheLibraryOfTheLinkKind)
{
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver driver{line};
    FakeUsbApi api;
    FakeUsbClass cls;
    PortIO link{driver, clock, LinkLibraries{nullptr, &api, &cls}};

    FakeUsbPrinter& printer = api.add(2);
    link.PortType = kPortUsbApi;
    link.UsbHandle = static_cast<std::uint32_t>(api.OpenDeviceX(2));
    link.PortOpened = true;
    EXPECT_TRUE(link.WritePort(std::string("\x02v\0", 3)));
    EXPECT_EQ(printer.received, std::string("\x02v\0", 3));
    printer.replies.push_back(std::string(600, 'r'));
    EXPECT_EQ(link.ReadPort().size(), 450u); // one read of at most 450
    printer.takeAtMost = 1;
    EXPECT_FALSE(link.WritePort("AB", 2)); // a short write is a failed write
    EXPECT_TRUE(link.PortOpened);

    // Unplugged: the link ends as a vanished serial port does.
    api.unplug(2);
    EXPECT_FALSE(link.WritePort("A", 1));
    EXPECT_FALSE(link.PortOpened);
    EXPECT_TRUE(link.Lost());
    EXPECT_EQ(link.UsbHandle.load(), kNoUsbHandle);

    cls.add().replies.push_back("Y");
    link.PortType = kPortUsbClass;
    ASSERT_EQ(cls.OpenViVIZUdeveru(1), 1);
    EXPECT_TRUE(link.WritePort("\x02k", 2));
    EXPECT_EQ(cls.printers[0].received, "\x02k");
    EXPECT_EQ(link.ReadPending(), "Y");
    link.CloseLink();
    EXPECT_EQ(cls.openNumber, 0);
}

} // namespace
} // namespace kova::test
