/*
 * Tests the printer configuration protocol: the frames sent for word reads, word writes and update
 * commands, when a reply counts as one word, how long reads wait, and the hex and bit helpers.
 * Most tests use a FakeRig whose line records the bytes sent in wire and delivers queued replies
 * at set clock times, so waits advance a ManualClock instead of taking real time. One test shows a
 * parallel-port link sending frames without reading anything back, and the last one runs the same
 * calls over a serial Link opened on a simulated printer's path.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/ConfigRig.h"
#include "link/FakeParallel.h"
#include "link/FakeSerial.h"

namespace kova::test {
namespace {

using Rig = FakeRig;

// What a read yields, as text a test can compare.
std::string Got(const std::optional<std::string>& value)
{
    // A read that yields nothing becomes a fixed marker, so EXPECT_EQ can compare it as text.
    return value.value_or("(nothing)");
}

TEST(KovaRW, EveryFrameGoesOutByteForByte)
{
    struct Case {
        const char* name;
        bool (*send)(PortIO&);
        std::string wire;
    };
    // The read case is negated because no reply is queued and the read must come back empty; a
    // write sends the address and only the first four characters of the value as typed, so "00015"
    // goes out as 0001 and "00a0" keeps its lower case.
    const Case cases[] = {
        {"read", [](PortIO& l) { return !ReadConfigWord(l, 0x52); }, STX + "Ke52"},
        {"write", [](PortIO& l) { return WriteConfigWord(l, 0x0A, "00A0"); }, STX + "KE0A00A0"},
        {"value as typed", [](PortIO& l) { return WriteConfigWord(l, 0x1F, "00a0"); }, STX + "KE1F00a0"},
        {"write, first four", [](PortIO& l) { return WriteConfigWord(l, 0x44, "00015"); }, STX + "KE440001"},
        {"check off", [](PortIO& l) { return CloseCommedCheck(l, true); }, STX + "j34000\r\n" + STX + "JX01"},
        {"check on", [](PortIO& l) { return CloseCommedCheck(l, false); }, STX + "JX00"},
        {"finish update", [](PortIO& l) { return FinishUpdate(l); }, STX + "&05000100"},
    };
    for (const Case& c : cases) {
        Rig rig;
        EXPECT_TRUE(c.send(rig.link)) << c.name;
        EXPECT_EQ(rig.line.wire, c.wire) << c.name;
    }
    // STX is one byte, so a read frame is 1 + 4 = 5 bytes, and the check-off case is a 9-byte
    // frame followed by a 5-byte one.
    EXPECT_EQ(cases[0].wire.size(), 5u);
    EXPECT_EQ(cases[1].wire.size(), 9u);
    EXPECT_EQ(cases[4].wire.size(), 9u + 5u);
    EXPECT_EQ(cases[6].wire.size(), 10u);
}

TEST(KovaRW, OnlyAWholeWordIsTaken)
{
    struct Case {
        std::string reply; // arrives with the fixed wait
        std::string value;
    };
    // Only four hex digits, optionally followed by CR LF, are taken, and lower case is kept; came
    // receives the raw bytes even when a reply is refused.
    const Case cases[] = {
        {"0050", "0050"},
        {"0050\r\n", "0050"},
        {"00a0", "00a0"},
        {"0064\r\nXYZ", "(nothing)"}, // more than one word
        {"00500060", "(nothing)"},     // two replies run together
        {"Vexa LP-2824", "(nothing)"}, // the version a probe left behind
        {"12", "(nothing)"},           // never completed
        {"12G4", "(nothing)"},
        {"", "(nothing)"},
    };
    for (const Case& c : cases) {
        Rig rig;
        if (!c.reply.empty())
            rig.line.arrive(c.reply, kConfigReplyWaitMs);
        std::string came;
        EXPECT_EQ(Got(ReadConfigWord(rig.link, 0x10, rig.clock, &came)), c.value) << c.reply;
        EXPECT_EQ(came, c.reply);
    }
}

TEST(KovaRW, ALateWordIsWaitedForWithinItsBound)
{
    struct Case {
        std::vector<std::pair<std::string, std::int64_t>> arrivals;
        std::string value;
        std::int64_t took; // ms on the clock
    };
    // The times show the fixed wait first, then steps of 10 ms (a reply at 101 is seen at 110),
    // giving up at 1000 when nothing complete has come.
    const Case cases[] = {
        {{{"0050", 100}}, "0050", 100},                 // on time: the fixed wait only
        {{{"0050", 101}}, "0050", 110},                 // just late
        {{{"00", 100}, {"50\r\n", 150}}, "0050", 150}, // in pieces
        {{{"0050\r", 100}, {"\n", 120}}, "0050", 120}, // a CR LF split in two
        {{{"0050", 900}}, "0050", 900},                 // slow, within the bound
        {{{"0050", 1200}}, "(nothing)", 1000},          // past the bound
    };
    for (const Case& c : cases) {
        Rig rig;
        for (const auto& [bytes, at] : c.arrivals)
            rig.line.arrive(bytes, at);
        EXPECT_EQ(Got(ReadConfigWord(rig.link, 0x10)), c.value) << c.took;
        EXPECT_EQ(rig.clock.now(), c.took);
    }

    // The waits go through the clock it is given.
    Rig other;
    ManualClock given;
    // The byte queued at time 0 is purged, so the read waits its whole bound on the given clock
    // while the rig's own clock stays at 0.
    other.line.arrive("0050", 0); // stale: purged before the frame
    EXPECT_EQ(Got(ReadConfigWord(other.link, 0x10, given)), "(nothing)");
    EXPECT_EQ(given.now(), kConfigReplyBoundMs);
    EXPECT_EQ(other.clock.now(), 0);
}

TEST(KovaRW, StaleInputIsDrainedBeforeTheFrame)
{
    Rig rig;
    // The 9999 already waiting is drained before the frame, so the reply that follows it is the
    // one read; a write drains pending input in the same way.
    rig.line.arrive("9999", 0);
    rig.line.arrive("0050", 100);
    EXPECT_EQ(Got(ReadConfigWord(rig.link, 0x10)), "0050");

    Rig writer;
    writer.line.arrive("junk", 0);
    EXPECT_TRUE(WriteConfigWord(writer.link, 0x10, "0001"));
    EXPECT_EQ(writer.port.inputPending(), 0u);
}

TEST(KovaRW, AStalledPrinterGetsFiveSecondsPerFrame)
{
    for (bool reading : {true, false}) {
        Rig rig;
        rig.line.stalled = true;
        rig.line.driverBuffer = 0;
        if (reading)
            EXPECT_FALSE(ReadConfigWord(rig.link, 0x10));
        else
            EXPECT_FALSE(WriteConfigWord(rig.link, 0x10, "0001"));
        // Each frame waits 5000 ms on the clock before failing, whether it is a read or a write.
        EXPECT_EQ(rig.clock.now(), 5000) << reading;
    }
}

TEST(KovaRW, FailedWriteReadsNothingAndWaitsNot)
{
    Rig rig;
    rig.line.gone = true;
    rig.line.arrive("0050", 0);
    // With the line gone the read returns at once without waiting, write and FinishUpdate report
    // failure, CloseCommedCheck reports true in both modes, and nothing reaches the wire.
    EXPECT_EQ(Got(ReadConfigWord(rig.link, 0x10)), "(nothing)");
    EXPECT_EQ(rig.clock.now(), 0);
    EXPECT_FALSE(WriteConfigWord(rig.link, 0x10, "0001"));
    EXPECT_FALSE(FinishUpdate(rig.link));
    EXPECT_TRUE(CloseCommedCheck(rig.link, true));
    EXPECT_TRUE(CloseCommedCheck(rig.link, false));
    EXPECT_EQ(rig.line.wire, "");
}

TEST(KovaRW, AShortValueSendsNothing)
{
    Rig rig;
    // Values shorter than four characters are refused before anything is sent.
    EXPECT_FALSE(WriteConfigWord(rig.link, 0x10, "050"));
    EXPECT_FALSE(WriteConfigWord(rig.link, 0x10, ""));
    EXPECT_EQ(rig.line.wire, "");
    EXPECT_EQ(AddressText(0x0A), "0A");
    EXPECT_EQ(AddressText(0xFF), "FF");
}

TEST(KovaRW, ParallelLinkSendsTheFrameButReadsNothing)
{
    ManualClock clock;
    FakeParallelPort regs{clock};
    FakeServiceManager scm;
    FakeOsInfo os;
    os.platformId = 1;
    DriverService driver{scm, os};
    ParallelPort port{regs, clock, driver};
    ASSERT_TRUE(port.OpenLptPort(kLpt1Base));
    FakeLine line{clock};
    FakeSerialDriver serial{line};
    Link parallel{serial, clock, LinkLibraries{&port, nullptr, nullptr}};
    ASSERT_TRUE(parallel.open(ParallelSpec{"LPT1"}).ok());
    PortIO link{parallel};

    EXPECT_EQ(Got(ReadConfigWord(link, 0x10)), "(nothing)");
    // The read frame reaches the parallel registers but no reply is read, and the later write's
    // frame is appended after it.
    EXPECT_EQ(regs.received, STX + "Ke10");
    EXPECT_TRUE(WriteConfigWord(link, 0x10, "0050"));
    EXPECT_EQ(regs.received, STX + "Ke10" + STX + "KE100050");
}

TEST(KovaRW, HexWordToIntReadsTheFirstFourCharacters)
{
    struct Case {
        const char* text;
        int value;
    };
    // Up to the first four characters are read: shorter texts are accepted, and anything after
    // four is ignored, so "12345" gives 0x1234; both overloads must agree.
    const Case cases[] = {
        {"0050", 0x50}, {"00a0", 0xA0}, {"00A0", 0xA0},     {"FFFF", 0xFFFF},  {"ffff", 0xFFFF},
        {"12", 0x12},   {"7", 7},       {"0050\r\n", 0x50}, {"12345", 0x1234}, {"0000", 0},
    };
    for (const Case& c : cases) {
        int value = -1;
        EXPECT_TRUE(HexWordToInt(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(HexWordToInt(c.text), c.value) << c.text;
    }
}

TEST(KovaRW, HexWordToIntRefusesTextThatIsNotHexadecimal)
{
    // A refusal leaves the output value untouched, and the throwing overload throws
    // invalid_argument; a leading space, a sign, a 0x prefix or any non-hex character is refused.
    for (const char* text : {"", "False", "Fals", "12G4", "-001", " 012", "0x12", "+1", "1 2", "\r\n"}) {
        int value = 42;
        EXPECT_FALSE(HexWordToInt(text, value)) << text;
        EXPECT_EQ(value, 42) << text;
        EXPECT_THROW(HexWordToInt(text), std::invalid_argument) << text;
    }
}

TEST(KovaRW, WordsAndCountersBecomeUpperCaseDigits)
{
    EXPECT_EQ(WordToHex(5), "0005");
    EXPECT_EQ(WordToHex(0xA0), "00A0");
    EXPECT_EQ(WordToHex(0xFFFF), "FFFF");
    // CounterToHex writes eight upper-case digits, so 70000 = 0x11170 becomes 00011170.
    EXPECT_EQ(CounterToHex(70000), "00011170");
    EXPECT_EQ(CounterToHex(0), "00000000");
    EXPECT_EQ(CounterToHex(0xFFFFFFFFu), "FFFFFFFF");
}

TEST(KovaRW, TestBitIsTheWordMaskedByTheBit)
{
    struct Case {
        std::uint16_t word;
        int bit;
        std::uint16_t result;
    };
    // The result is the word masked by that one bit, so a bit outside 0 to 15 always gives 0.
    const Case cases[] = {
        {0x0080, 7, 0x80}, {0x0080, 6, 0},      {0x0001, 0, 1},  {0x00FE, 0, 0},  {0xFF7F, 7, 0},
        {0xFFFF, 3, 0x08}, {0x0100, 8, 0x0100}, {0xFFFF, 16, 0}, {0xFFFF, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestBit(c.word, c.bit), c.result) << c.word << " bit " << c.bit;
}

TEST(KovaRW, BitIfSetIsZeroOnlyForItemZero)
{
    struct Case {
        int index;
        int bit;
        std::uint16_t result;
    };
    // Any nonzero index, -1 included, gives the bit's value; index 0 or a bit of 16 gives 0.
    const Case cases[] = {
        {0, 0, 0}, {0, 7, 0}, {1, 0, 1}, {1, 7, 0x80}, {2, 3, 0x08}, {-1, 5, 0x20}, {1, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitIfSet(c.index, c.bit), c.result) << c.index << " bit " << c.bit;
}


TEST(KovaRWSim, ReadsAndWritesThePrinterMemory)
{
    // Both reply forms are run: a bare word and a word ending in CR LF.
    for (bool crlf : {false, true}) {
        sim::SimOptions options;
        options.wordCrLf = crlf;
        sim::SimPrinter printer(options);
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
        Link port;
        SerialSpec spec;
        spec.port = printer.path();
        ASSERT_TRUE(port.open(spec).ok());
        PortIO link{port};
        ReplyClock clock(port);

        printer.setWord(0x10, 0x0050);
        EXPECT_EQ(Got(ReadConfigWord(link, 0x10, clock)), "0050") << crlf;

        ASSERT_TRUE(CloseCommedCheck(link, true));
        ASSERT_TRUE(WriteConfigWord(link, 0x2A, "00a0"));
        ASSERT_TRUE(FinishUpdate(link));
        ASSERT_TRUE(CloseCommedCheck(link, false));
        const std::vector<std::string> update = {
            STX + "j34000\r\n", STX + "JX01", STX + "KE2A00a0", STX + "&05000100", STX + "JX00",
        };
        // 43 bytes are awaited, the sum of the six frames sent: 5 for the read, then 9, 5, 9, 10
        // and 5 for the update sequence.
        ASSERT_TRUE(printer.waitReceived(5 + 9 + 5 + 9 + 10 + 5, 5000));
        std::vector<std::string> commands = printer.commands();
        ASSERT_EQ(commands.size(), 1 + update.size());
        EXPECT_EQ(commands[0], STX + "Ke10");
        EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.end()), update);
        EXPECT_EQ(printer.word(0x2A), 0x00A0);
        // The printer stores the word as a number, so reading back the value written as 00a0
        // returns 00A0.
        EXPECT_EQ(Got(ReadConfigWord(link, 0x2A, clock)), "00A0") << crlf;
        link.CloseLink();
    }
}

} // namespace
} // namespace kova::test
