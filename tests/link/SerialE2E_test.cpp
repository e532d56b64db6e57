// The link against the simulated printer on a real pseudo-terminal.
#include <gtest/gtest.h>

#include "SimPrinter.h"
#include "link/PortIO.h"
#include "link/SerialConnect.h"

namespace kova::test {
namespace {

using sim::SimOptions;
using sim::SimPrinter;

// Returns the program's SystemClock time, the same clock whose sleep the polling loop uses, so
// deadlines and elapsed-time checks compare in one unit. A 300 ms write timeout measured as at
// least 300 shows the unit is milliseconds.
std::int64_t Now()
{
    return SystemClock::instance().now();
}

// Pairs one simulated printer with one Link and the PortIO wrapped around it. The printer starts
// in the constructor, so its pty path exists before open() builds a SerialSpec from it. A failed
// start is only reported, so the later open assertions are the ones that stop the test.
struct Rig {
    explicit Rig(SimOptions o = {}) : printer(std::move(o))
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
    }
    // The defaults are 38400 baud, hardware flow, one stop bit, eight data bits and no parity.
    // Only the ok flag of the open result comes back, and tests read the failure text through
    // link.LastError().
    bool open(BaudRate baud = BaudRate::Bps38400, Flow flow = Flow::Hardware, StopBits stop = StopBits::One,
              DataBits dataBits = DataBits::Eight, Parity parity = Parity::None)
    {
        SerialSpec spec;
        spec.port = printer.path();
        spec.baud = baud;
        spec.flow = flow;
        spec.stopBits = stop;
        spec.dataBits = dataBits;
        spec.parity = parity;
        return port.open(spec).ok();
    }
    // Until the printer's bytes wait at the link (bounded: a pty delivers in microseconds).
    bool arrived(std::size_t count)
    {
        // Polls every 2 ms for up to 2000 ms and returns as soon as inputPending reports at least
        // count bytes, so a short reply does not cost the whole window.
        for (std::int64_t end = Now() + 2000; Now() < end; SystemClock::instance().sleep(2))
            if (port.inputPending() >= count)
                return true;
        return false;
    }

    SimPrinter printer;
    Link port;
    // Declared after port, and members initialise in declaration order, so PortIO is bound to an
    // already constructed Link.
    PortIO link{port};
};

TEST(SerialE2E, EveryLineSettingOpens)
{
    // Every combination of settings is opened in turn on the same rig. After each open the
    // simulator reads back the settings it sees on its end of the pty.
    Rig rig;
    for (BaudRate baud : kBaudRateList) {
        for (DataBits dataBits : {DataBits::Seven, DataBits::Eight}) {
            for (StopBits stop : {StopBits::One, StopBits::Two}) {
                for (Flow flow : {Flow::Software, Flow::Hardware}) {
                    for (Parity parity : {Parity::None, Parity::Odd, Parity::Even}) {
                        // ASSERT stops at the first combination that fails and prints its rate and
                        // the link's error description.
                        ASSERT_TRUE(rig.open(baud, flow, stop, dataBits, parity))
                            << RateOf(baud) << " " << rig.link.LastError().describe();
                        LineSettings got = rig.printer.lineSettings();
                        EXPECT_EQ(got.baud, RateOf(baud));
                        // A pty forces 8 data bits and no parity; the fake
                        // serial tests show those reach the driver.
                        EXPECT_EQ(got.stopBits, static_cast<int>(stop));
                        // Stop bits are compared through the enum's integer value, so
                        // StopBits::One and StopBits::Two must be 1 and 2 for this to pass.
                        EXPECT_EQ(got.hardwareFlow, flow == Flow::Hardware);
                    }
                }
            }
        }
    }
}

TEST(SerialE2E, SentBytesArriveExactly)
{
    Rig rig;
    ASSERT_TRUE(rig.open(BaudRate::Bps115200));
    // All 256 byte values, including zero, CR and LF, followed by four high bytes. This checks
    // that nothing on the way is translated, dropped or added.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    all += "\xD6\xD0\xCE\xC4"; // GBK text goes as it is
    // Sends one byte per WritePort call, each with a 2000 ms timeout, and ASSERT reports the first
    // byte that fails.
    for (char b : all)
        ASSERT_TRUE(rig.link.WritePort(&b, 1, 2000));
    ASSERT_TRUE(rig.printer.waitReceived(all.size(), 2000));
    // Comparing the whole string checks the order and that no byte was inserted, for example a CR
    // before an LF.
    EXPECT_EQ(rig.printer.received(), all);
}

TEST(SerialE2E, ReadPortKeepsZerosAndTakesAtMost450)
{
    Rig rig;
    ASSERT_TRUE(rig.open());
    // The length 7 is given explicitly so that the embedded zero is kept. The C-string constructor
    // would stop after "AB".
    const std::string reply("AB\0CD\r\n", 7);
    rig.printer.send(reply);
    ASSERT_TRUE(rig.arrived(reply.size()));
    // ReadPort hands back a std::string that still contains the zero, not text cut off at it.
    EXPECT_EQ(rig.link.ReadPort(), reply);

    std::string flood;
    // 600 digits cycling through 0 to 9, which is more than a single ReadPort returns.
    for (int i = 0; i < 600; ++i)
        flood.push_back(static_cast<char>('0' + i % 10));
    rig.printer.send(flood);
    ASSERT_TRUE(rig.arrived(flood.size()));
    // The first read returns exactly the first 450 bytes. The next call returns empty, so the 150
    // bytes past the cap are not handed out by a later read.
    EXPECT_EQ(rig.link.ReadPort(), flood.substr(0, 450));
    EXPECT_EQ(rig.link.ReadPort(), "");
}

TEST(SerialE2E, ConnectionProbe)
{
    // reply is what the simulator answers to the probe, silent makes it answer nothing, and ok is
    // the result TestConnection must give.
    struct Case {
        const char* name;
        std::string reply;
        bool silent;
        bool ok;
    };
    // A Y counts after leading bytes and before a trailing CR LF, but "Yes" is refused, so the
    // cases fix what may follow the Y. Silence must fail as well.
    const Case cases[] = {
        {"answers Y", "Y", false, true},
        {"Y after other bytes", "OKY", false, true},
        {"Y CR LF", "Y\r\n", false, true},
        {"Y then a word", "Yes", false, false},
        {"silence", "Y", true, false},
    };
    for (const Case& c : cases) {
        SimOptions o;
        o.probeReply = c.reply;
        o.silent = c.silent;
        // Each case gets a fresh rig, because a failed probe closes the port and the command log
        // has to start empty.
        Rig rig(o);
        ASSERT_TRUE(rig.open());
        const auto start = Now();
        EXPECT_EQ(rig.link.TestConnection(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_NE(rig.port.ComHandle(), kNoHandle) << c.name;
        } else {
            EXPECT_EQ(rig.port.ComHandle(), kNoHandle) << c.name;
            EXPECT_GE(Now() - start, 1100) << c.name; // probe pause plus the full window
        }
        // Whatever the outcome, the printer saw exactly one probe command, so a failing probe is
        // not retried.
        EXPECT_EQ(rig.printer.commands(), std::vector<std::string>{"\x02k"}) << c.name;
    }
}

TEST(SerialE2E, WriteUnderXoffFailsAtTheTimeoutNotBefore)
{
    Rig rig;
    ASSERT_TRUE(rig.open(BaudRate::Bps115200, Flow::Software));
    ASSERT_TRUE(rig.link.WritePort("A", 1, 2000));
    ASSERT_TRUE(rig.printer.waitReceived(1, 2000));
    // The simulator now holds XOFF, so with software flow the link's output stops at the line
    // discipline.
    rig.printer.holdXoff(true);
    SystemClock::instance().sleep(50); // let the XOFF reach the line discipline
    const auto start = Now();
    // The 300 ms timeout must be waited out in full (at least 300) but not stretched far past it
    // (under 1000).
    EXPECT_FALSE(rig.link.WritePort("B", 1, 300));
    const auto took = Now() - start;
    EXPECT_GE(took, 300);
    EXPECT_LT(took, 1000);
    EXPECT_TRUE(rig.link.PortOpened()); // a stall is not a lost device

    // After XON the line takes bytes again.
    rig.printer.holdXoff(false);
    // Only C follows A after XON, so the failed write of B left nothing queued to go out later.
    EXPECT_TRUE(rig.link.WritePort("C", 1, 1000));
    ASSERT_TRUE(rig.printer.waitReceived(2, 2000));
    EXPECT_EQ(rig.printer.received(), "AC");
}

TEST(SerialE2E, SoftwareFlowControlLosesNothing)
{
    // A slow printer with a small buffer says XOFF when it is full and XON
    // when it has room again; every byte must still arrive, in order.
    SimOptions o;
    // At 4000 bytes per second, draining 2000 bytes takes about 500 ms, well inside the 5000 ms
    // wait. The 256-byte buffer fills long before then, so XOFF and XON have to cycle.
    o.bytesPerSecond = 4000;
    o.xoffBuffer = 256;
    Rig rig(o);
    ASSERT_TRUE(rig.open(BaudRate::Bps115200, Flow::Software));
    std::string sent;
    for (int i = 0; i < 2000; ++i)
        sent.push_back(static_cast<char>('A' + i % 26));
    for (char b : sent)
        ASSERT_TRUE(rig.link.WritePort(&b, 1, 1000));
    ASSERT_TRUE(rig.printer.waitReceived(sent.size(), 5000));
    // With EXPECT_TRUE, a mismatch is reported without printing both 2000-byte strings.
    EXPECT_TRUE(rig.printer.received() == sent);
}

TEST(SerialE2E, VanishedPrinterFailsPromptly)
{
    Rig rig;
    ASSERT_TRUE(rig.open());
    rig.printer.vanish();
    // Although the write is given 5000 ms, the write and the read must both finish within 500 ms
    // of the loss. The link must then close itself and drop its handle.
    const auto start = Now();
    EXPECT_FALSE(rig.link.WritePort("A", 1, 5000));
    EXPECT_EQ(rig.link.ReadPort(), "");
    EXPECT_LT(Now() - start, 500);
    EXPECT_FALSE(rig.link.PortOpened());
    EXPECT_EQ(rig.port.ComHandle(), kNoHandle);

    // A second rig checks that ReadPending alone also notices the loss and closes the link,
    // without a write first.
    Rig other;
    ASSERT_TRUE(other.open());
    other.printer.vanish();
    EXPECT_EQ(other.link.ReadPending(), "");
    EXPECT_FALSE(other.link.PortOpened());
}

TEST(SerialE2E, SecondOpenerIsToldThePortIsBusy)
{
    Rig rig;
    ASSERT_TRUE(rig.open());
    Link second;
    // The first Link still holds the pty, so this open fails and the error description carries the
    // port-busy phrase.
    EXPECT_FALSE(second.OpenComPort(rig.printer.path(), 38400, 8, 0, 1, 0));
    EXPECT_NE(second.lastError().describe().find("端口忙"), std::string::npos) << second.lastError().describe();
    rig.port.CloseComPort();
    // After the holder closes, the same call succeeds, so the refusal came only from the other
    // holder.
    EXPECT_TRUE(second.OpenComPort(rig.printer.path(), 38400, 8, 0, 1, 0));
}

} // namespace
} // namespace kova::test
