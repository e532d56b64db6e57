/*
 * Tests ParallelPort, which writes bytes to a printer by strobing them through data and control
 * registers, using FakeParallelPort as the registers, ManualClock as time and DriverService for
 * port access. The ParallelTest fixture wires these together in declaration order, and its open()
 * helper claims a base and then clears the recorded traffic so checks see only what follows. The
 * tests cover the per-byte strobe sequence, waiting for a busy or faulted printer up to the write
 * timeout, the order of status reads in the ready test and the pin-to-register-bit table. They
 * also cover claiming and releasing a base, error text, the ieee1284 line/register translations
 * and real LinuxPortRegisters behaviour.
 */
#include <gtest/gtest.h>
#include <ieee1284.h>

#include <cerrno>
#include <string>
#include <vector>

#include "link/FakeParallel.h"
#include "link/Parallel.h"

namespace kova::test {
namespace {

class ParallelTest : public ::testing::Test {
protected:
    ParallelTest() { os.platformId = 1; }

    void open(std::uint16_t base = kLpt1Base)
    {
        // ASSERT_TRUE inside a void helper returns only from the helper, so a failed claim still
        // lets the calling test continue.
        ASSERT_TRUE(port.OpenLptPort(base));
        // Clearing here keeps any register traffic made by the claim itself out of each test's
        // expectations.
        regs.reads.clear();
        regs.writes.clear();
    }

    // The three writes of one strobed byte.
    std::vector<RegisterWrite> strobes(const std::string& bytes, std::uint16_t base = kLpt1Base)
    {
        // For "AB" at LPT1 this yields six writes: data 'A' to the base, 0x0D then 0x0C to base+2,
        // then the same three for 'B'.
        std::vector<RegisterWrite> w;
        for (char c : bytes) {
            w.push_back({base, static_cast<std::uint8_t>(c)});
            w.push_back({static_cast<std::uint16_t>(base + 2), 0x0D});
            w.push_back({static_cast<std::uint16_t>(base + 2), 0x0C});
        }
        return w;
    }

    // Members are built in declaration order: regs needs clock, driver needs scm and os, and port
    // needs regs, clock and driver, so reordering these lines would pass unbuilt objects.
    ManualClock clock;
    FakeParallelPort regs{clock};
    FakeServiceManager scm;
    FakeOsInfo os;
    DriverService driver{scm, os};
    ParallelPort port{regs, clock, driver};
};

// A zero count succeeds before and after opening, even with the printer out of paper, without
// reading status, writing a register or advancing the clock.
TEST_F(ParallelTest, WriteOfZeroBytesIsTrueWithoutTouchingThePort)
{
    // after(0, ...) puts the printer in that state from byte index 0, so any status check would
    // fail.
    regs.after(0, PrinterState::PaperOut);
    EXPECT_TRUE(port.Write("A", 0, 1000));
    open();
    EXPECT_TRUE(port.Write("A", 0, 1000));
    EXPECT_TRUE(regs.reads.empty());
    EXPECT_TRUE(regs.writes.empty());
    EXPECT_EQ(clock.now(), 0);
}

TEST_F(ParallelTest, EachByteIsDataThenStrobeOnThenStrobeOff)
{
    // Each base is opened in turn so the strobe writes are checked against both base and base+2
    // addresses.
    for (std::uint16_t base : {kLpt1Base, kLpt2Base}) {
        regs.writes.clear();
        regs.received.clear();
        open(base);
        // The literal is split because "\x02AB" would be read as one hex escape that swallows the
        // A and B.
        EXPECT_TRUE(port.Write("\x02"
                               "AB",
                               3, 1000));
        EXPECT_EQ(regs.writes, strobes("\x02"
                                       "AB",
                                       base));
        EXPECT_EQ(regs.received, "\x02"
                                 "AB");
        // A printer that is ready at every byte costs no waiting, so the manual clock stays at 0.
        EXPECT_EQ(clock.now(), 0);
    }
}

TEST_F(ParallelTest, PrinterNeverReadyFailsTheFirstByteAfterWriteTimeout)
{
    // Each state gets its own clock, registers and port so every wait is measured from time 0.
    for (PrinterState state : {PrinterState::PaperOut, PrinterState::Busy, PrinterState::Error}) {
        ManualClock c;
        FakeParallelPort r{c};
        ParallelPort p{r, c, driver};
        ASSERT_TRUE(p.OpenLptPort(kLpt1Base));
        r.after(0, state);
        EXPECT_FALSE(p.Write("ABC", 3, 2000));
        // The write gives up at the 2000 ms timeout with at most 1 ms over, and strobes nothing.
        EXPECT_GE(c.now(), 2000);
        EXPECT_LE(c.now(), 2001);
        EXPECT_TRUE(r.writes.empty());
        EXPECT_TRUE(r.received.empty());
    }
}

TEST_F(ParallelTest, BusyLongerThanWriteTimeoutOnTheThirdByteStopsAfterTwo)
{
    open();
    // Busy for 1500 ms before byte index 2, longer than the 1000 ms timeout, so A and B go out and
    // C does not.
    regs.after(2, PrinterState::Busy, 1500);
    EXPECT_FALSE(port.Write("ABCDE", 5, 1000));
    EXPECT_EQ(regs.writes, strobes("AB"));
    EXPECT_EQ(regs.received, "AB");
    EXPECT_GE(clock.now(), 1000);
    EXPECT_LE(clock.now(), 1001);
}

TEST_F(ParallelTest, BusyWithinWriteTimeoutWaitsAndSendsEverything)
{
    struct Case {
        std::int64_t busyMs;
        std::uint32_t timeoutMs;
        bool sent;
    };
    // Busy for 1000 ms against a 1000 ms timeout still succeeds, while 1002 ms fails after the
    // first byte.
    const Case cases[] = {{30, 1000, true}, {1000, 1000, true}, {1002, 1000, false}};
    for (const Case& c : cases) {
        ManualClock clk;
        FakeParallelPort r{clk};
        ParallelPort p{r, clk, driver};
        ASSERT_TRUE(p.OpenLptPort(kLpt1Base));
        // Byte indexes 1 and 2 are each delayed, so a failure leaves only "A" received.
        r.after(1, PrinterState::Busy, c.busyMs);
        r.after(2, PrinterState::Busy, c.busyMs);
        EXPECT_EQ(p.Write("ABC", 3, c.timeoutMs), c.sent) << c.busyMs;
        EXPECT_EQ(r.received, c.sent ? "ABC" : "A") << c.busyMs;
    }
}

TEST_F(ParallelTest, ReadyTestReadsBusyThenErrorThenPaper)
{
    struct Case {
        std::uint8_t status;
        bool ready;
        std::size_t reads;
    };
    // Each case lists how many status reads happen before the answer: busy is tested first, then
    // error, then paper out, and a ready printer passes all three.
    const Case cases[] = {
        {kStatusBusy, false, 1},
        {kStatusError, false, 2},
        {kStatusPaperOut, false, 3},
        {kStatusReady, true, 3},
    };
    open();
    for (const Case& c : cases) {
        regs.reads.clear();
        regs.rawStatus = c.status;
        EXPECT_EQ(port.PrinterReady(), c.ready) << int(c.status);
        // Every read must be of the status register at base+1.
        EXPECT_EQ(regs.reads, std::vector<std::uint16_t>(c.reads, kLpt1Base + 1)) << int(c.status);
    }
}

TEST_F(ParallelTest, LongWaitPollsAboutOncePerMillisecond)
{
    open();
    regs.after(0, PrinterState::PaperOut);
    EXPECT_FALSE(port.Write("A", 1, 50000));
    // Three status reads per pass: a short spin, then one pass per clock tick.
    EXPECT_LT(regs.reads.size(), 3u * (50000 + 2000));
}

TEST_F(ParallelTest, PinsOutsideOneToSeventeenAreFalseWithoutARead)
{
    open();
    regs.rawStatus = 0xFF;
    regs.data = 0xFF;
    regs.control = 0xFF;
    // Pins 0, 18, -1 and 25 are rejected before any register is read, even with all registers at
    // 0xFF.
    for (int pin : {0, 18, -1, 25})
        EXPECT_FALSE(port.ReadPinLevel(pin)) << pin;
    EXPECT_TRUE(regs.reads.empty());
}

TEST_F(ParallelTest, EveryPinIsReadFromItsRegisterBit)
{
    struct Case {
        int pin;
        std::uint16_t reg;
        std::uint8_t mask;
        bool inverted;
    };
    // Register 0 is data, 1 is status and 2 is control at the base. An inverted pin reads the
    // opposite of its bit, so pin 11 reads false when status bit 0x80 is set.
    const Case cases[] = {
        {1, 2, 0x01, true},   {2, 0, 0x01, false},  {3, 0, 0x02, false},  {4, 0, 0x04, false},
        {5, 0, 0x08, false},  {6, 0, 0x10, false},  {7, 0, 0x20, false},  {8, 0, 0x40, false},
        {9, 0, 0x80, false},  {10, 1, 0x40, false}, {11, 1, 0x80, true},  {12, 1, 0x20, false},
        {13, 1, 0x10, false}, {14, 2, 0x02, true},  {15, 1, 0x08, false}, {16, 2, 0x04, false},
        {17, 2, 0x08, true},
    };
    // LPT2 is used so the register offset is added to a base other than the default.
    open(kLpt2Base);
    for (const Case& c : cases) {
        for (bool bit : {false, true}) {
            // Every other bit opposite, so a wrong bit shows.
            const std::uint8_t value = bit ? c.mask : static_cast<std::uint8_t>(~c.mask);
            regs.data = regs.control = value;
            regs.rawStatus = value;
            regs.reads.clear();
            EXPECT_EQ(port.ReadPinLevel(c.pin), bit != c.inverted) << "pin " << c.pin;
            // Exactly one read is expected, at the pin's own register.
            EXPECT_EQ(regs.reads, std::vector<std::uint16_t>{static_cast<std::uint16_t>(kLpt2Base + c.reg)})
                << "pin " << c.pin;
        }
    }
}

TEST_F(ParallelTest, WritePinsFollowThePrinterStatus)
{
    open();
    regs.rawStatus = kStatusBusy;
    // kPinBusy follows kStatusBusy directly. kPinError reads true while ready and false under
    // kStatusError, and kPinPaperEnd turns true only with kStatusPaperOut.
    EXPECT_TRUE(port.ReadPinLevel(kPinBusy));
    regs.rawStatus = kStatusReady;
    EXPECT_FALSE(port.ReadPinLevel(kPinBusy));
    EXPECT_TRUE(port.ReadPinLevel(kPinError));
    EXPECT_FALSE(port.ReadPinLevel(kPinPaperEnd));
    regs.rawStatus = kStatusPaperOut;
    EXPECT_TRUE(port.ReadPinLevel(kPinPaperEnd));
    regs.rawStatus = kStatusError;
    EXPECT_FALSE(port.ReadPinLevel(kPinError));
}

TEST(ParallelChoice, Lpt1IsTheFirstBaseAndAnyOtherTheSecond)
{
    struct Case {
        const char* text;
        std::uint16_t base;
        std::string name;
    };
    // Only "LPT1" picks 0x378. Anything else, including the empty string, picks 0x278 with the
    // name "Lpt2".
    const Case cases[] = {{"LPT1", 0x378, "LPT1"}, {"LPT2", 0x278, "Lpt2"}, {"", 0x278, "Lpt2"}};
    for (const Case& c : cases) {
        const LptChoice choice = LptChoiceForName(c.text);
        EXPECT_EQ(choice.base, c.base) << c.text;
        EXPECT_EQ(choice.portName, c.name) << c.text;
    }
}

TEST_F(ParallelTest, OpenClaimsTheChosenBaseAndCloseReleasesIt)
{
    EXPECT_TRUE(port.OpenLptPort(kLpt2Base));
    EXPECT_EQ(port.LptBaseAddress, kLpt2Base);
    // Opening records one claim of the chosen base and keeps that base in LptBaseAddress.
    EXPECT_EQ(regs.claims, std::vector<std::uint16_t>{kLpt2Base});
    EXPECT_TRUE(regs.claimed);
    EXPECT_TRUE(port.CloseLptPort());
    EXPECT_FALSE(regs.claimed);
    EXPECT_FALSE(port.Claimed());
    // A second close still reports success, and releases stays at 1, so the registers are let go
    // only once.
    EXPECT_TRUE(port.CloseLptPort());
    EXPECT_EQ(regs.releases, 1);
}

TEST_F(ParallelTest, FailedClaimIsReportedWithTheReason)
{
    struct Case {
        int code;
        const char* says;
    };
    // claimError is overwritten for each case, so each failed open reports its own errno.
    const Case cases[] = {{EACCES, "lp 组"}, {ENODEV, "没有这个并口"}, {EBUSY, "端口忙"}};
    for (const Case& c : cases) {
        regs.claimError = c.code;
        EXPECT_FALSE(port.OpenLptPort(kLpt1Base));
        // The requested base is kept even though the claim failed.
        EXPECT_EQ(port.LptBaseAddress, kLpt1Base);
        EXPECT_EQ(port.LastError().code, c.code);
        const std::string text = DescribeParallelError(port.LastError());
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // The description must start with the device path "/dev/parport0: ".
        EXPECT_EQ(text.rfind("/dev/parport0: ", 0), 0u) << text;
    }
}

TEST_F(ParallelTest, PermissionTextNamesTheLpGroupNotDialout)
{
    // For EACCES the text points to the lp group and its usermod command, never to the serial
    // dialout group.
    const std::string text = DescribeParallelError(OsError{EACCES, ""});
    EXPECT_NE(text.find("没有权限"), std::string::npos);
    EXPECT_NE(text.find("usermod -aG lp"), std::string::npos);
    EXPECT_EQ(text.find("dialout"), std::string::npos);
}

TEST_F(ParallelTest, WriteAfterTheDialogsOpenCloseSequenceClaimsAgain)
{
    ASSERT_TRUE(port.OpenLptPort(kLpt2Base));
    port.CloseLptPort();
    ASSERT_TRUE(port.OpenLptPort(kLpt2Base));
    port.CloseLptPort();
    EXPECT_TRUE(port.Write("A", 1, 1000));
    EXPECT_EQ(regs.received, "A");
    // Write claims the base again on its own, giving a third claim, and the port stays claimed
    // until the next close.
    EXPECT_EQ(regs.claims, (std::vector<std::uint16_t>{kLpt2Base, kLpt2Base, kLpt2Base}));
    EXPECT_TRUE(port.Claimed());
    port.CloseLptPort();
    EXPECT_FALSE(regs.claimed);
}

TEST_F(ParallelTest, WriteFailsWithoutTouchingThePortWhenItCannotBeClaimed)
{
    // A port that was never opened has no base to claim, so Write fails without a claim.
    EXPECT_FALSE(port.Write("A", 1, 1000)); // never opened
    EXPECT_TRUE(regs.claims.empty());
    ASSERT_TRUE(port.OpenLptPort(kLpt1Base));
    port.CloseLptPort();
    regs.claimError = EACCES;
    // Once opened and closed, Write tries to claim again, and that claim's EACCES becomes
    // LastError with no register traffic.
    EXPECT_FALSE(port.Write("A", 1, 1000));
    EXPECT_EQ(port.LastError().code, EACCES);
    EXPECT_TRUE(regs.writes.empty());
    EXPECT_TRUE(regs.reads.empty());
}

TEST(ParallelIeee1284, StatusLinesBecomeRegisterBits)
{
    struct Case {
        int lines;
        std::uint8_t reg;
    };
    // Line BUSY high is register bit 7 clear; the other status lines pass unchanged.
    const Case cases[] = {{0x80, 0x00}, {0x00, 0x80}, {0x08, 0x88}, {0x20, 0xA0}, {0xF8, 0x78}, {0x58, 0xD8}};
    for (const Case& c : cases)
        EXPECT_EQ(ieee1284::StatusRegisterFromLines(c.lines), c.reg) << c.lines;
    for (int lines = 0; lines < 256; ++lines)
        EXPECT_EQ(ieee1284::StatusRegisterFromLines(lines), (lines ^ S1284_INVERTED) & 0xFF);
}

TEST(ParallelIeee1284, ControlRegisterAndLinesTranslateBothWays)
{
    struct Case {
        std::uint8_t reg;
        std::uint8_t lines;
    };
    // Strobe on: nStrobe line low, nInit high, nSelectIn low; C2 is not inverted.
    const Case cases[] = {{0x0D, 0x06}, {0x0C, 0x07}, {0x00, 0x0B}, {0x0F, 0x04}, {0x04, 0x0F}};
    for (const Case& c : cases) {
        EXPECT_EQ(ieee1284::ControlLinesFromRegister(c.reg), c.lines) << int(c.reg);
        EXPECT_EQ(ieee1284::ControlRegisterFromLines(c.lines), c.reg) << int(c.reg);
    }
    for (int reg = 0; reg < 16; ++reg) {
        const auto r = static_cast<std::uint8_t>(reg);
        // Both directions are XOR with C1284_INVERTED, so converting a 4-bit register to lines and
        // back gives the same value.
        EXPECT_EQ(ieee1284::ControlLinesFromRegister(r), reg ^ C1284_INVERTED);
        EXPECT_EQ(ieee1284::ControlRegisterFromLines(ieee1284::ControlLinesFromRegister(r)), r);
    }
}

TEST(ParallelIeee1284, PortIsFoundByBaseOrByPlace)
{
    struct Case {
        std::vector<unsigned long> bases;
        std::uint16_t base;
        int index;
    };
    // An exact base match wins. Otherwise 0x378 falls back to index 0 and 0x278 to index 1 when
    // that entry exists, and any other base gives -1, as 0x3BC does.
    const Case cases[] = {
        {{0x378, 0x278}, 0x278, 1}, {{0x278, 0x378}, 0x378, 1},
        {{0x278, 0x378}, 0x278, 0}, {{0xD010}, 0x378, 0},
        {{0xD010}, 0x278, -1},      {{0xD010, 0xD020}, 0x278, 1},
        {{0, 0}, 0x378, 0},         {{}, 0x378, -1},
        {{0x378}, 0x3BC, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ieee1284::ChoosePort(c.bases, c.base), c.index) << c.base;
}

TEST(ParallelIeee1284, LibraryErrorsBecomeOsReasons)
{
    struct Case {
        int e1284;
        int osErrno;
        int code;
    };
    // INIT and SYS pass the OS errno through, or EIO when it is 0. NOTAVAIL and INVALIDPORT become
    // ENODEV whatever the errno. NOMEM becomes ENOMEM.
    const Case cases[] = {
        {E1284_OK, 0, 0},
        {E1284_INIT, EACCES, EACCES},
        {E1284_INIT, ENOENT, ENOENT},
        {E1284_INIT, 0, EIO},
        {E1284_SYS, ENXIO, ENXIO},
        {E1284_SYS, 0, EIO},
        {E1284_NOTAVAIL, 0, ENODEV},
        {E1284_INVALIDPORT, EACCES, ENODEV},
        {E1284_NOMEM, 0, ENOMEM},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ieee1284::ErrnoFromIeee1284(c.e1284, c.osErrno), c.code) << c.e1284 << " " << c.osErrno;
}

TEST(ParallelLinux, NoPortAtAnUnknownBaseAndUnclaimedAccessIsHarmless)
{
    // This uses the real registers: an unknown base fails to claim with ENODEV. Reads from an
    // unclaimed port give 0xFF, and writes and release are expected to return without error.
    LinuxPortRegisters regs;
    OsError err;
    EXPECT_FALSE(regs.claim(0x1234, err));
    EXPECT_EQ(err.code, ENODEV);
    EXPECT_NE(DescribeParallelError(err).find("没有这个并口"), std::string::npos);
    EXPECT_EQ(regs.DlPortReadPortUchar(0x1235), 0xFF);
    regs.DlPortWritePortUchar(0x1234, 0x41);
    regs.release();
}

TEST(ParallelLinux, ClaimingLpt1EitherWorksOrSaysWhy)
{
    LinuxPortRegisters regs;
    OsError err;
    // The outcome depends on the machine, so the test accepts either a clean claim or a failure
    // that sets an error with a non-empty description.
    if (regs.claim(kLpt1Base, err)) {
        EXPECT_FALSE(err);
        regs.release();
        return;
    }
    EXPECT_TRUE(err);
    EXPECT_FALSE(DescribeParallelError(err).empty());
}

} // namespace
} // namespace kova::test
