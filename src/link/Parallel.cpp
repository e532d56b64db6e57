/*
 * Drives a printer on a PC parallel port one register access at a time through PortRegisters.
 * kPins maps each connector pin to a register bit, ReadPinLevel turns that bit into a line level,
 * and Write polls PrinterReady before it strobes out each byte. claimed_ records whether regs_
 * holds a claim, so release is called only for a claim that is held. A failed claim leaves its
 * reason in lastError_.
 */
#include "link/Parallel.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include "link/DevicePermission.h"
#include "platform/Language.h"

namespace kova {

namespace {

// One pin as the program sees it: which register at the base holds it, which bit of that register,
// and whether the register bit reads opposite to the line.
struct PinBit {
    std::uint16_t reg;
    std::uint8_t mask;
    bool inverted; // the port hardware inverts this line
};

// Pins 1..17 of the 25-pin connector; the rest are grounds.
constexpr PinBit kPins[17] = {
    {kLptControl, 0x01, true},  // 1 nStrobe
    {kLptData, 0x01, false},    // 2 D0
    {kLptData, 0x02, false},    // 3 D1
    {kLptData, 0x04, false},    // 4 D2
    {kLptData, 0x08, false},    // 5 D3
    {kLptData, 0x10, false},    // 6 D4
    {kLptData, 0x20, false},    // 7 D5
    {kLptData, 0x40, false},    // 8 D6
    {kLptData, 0x80, false},    // 9 D7
    {kLptStatus, 0x40, false},  // 10 nAck
    {kLptStatus, 0x80, true},   // 11 BUSY
    {kLptStatus, 0x20, false},  // 12 PaperEnd
    {kLptStatus, 0x10, false},  // 13 Select
    {kLptControl, 0x02, true},  // 14 nAutoFd
    {kLptStatus, 0x08, false},  // 15 nError
    {kLptControl, 0x04, false}, // 16 nInit
    {kLptControl, 0x08, true},  // 17 nSelectIn
};

// About a millisecond of polling before the wait starts to sleep: a printer
// is usually busy for microseconds, but a long wait must not hold a core.
constexpr unsigned kSpinPolls = 1000;

} // namespace

// The match is exact and case-sensitive, so "lpt1" or an empty text selects the second port at
// kLpt2Base.
LptChoice LptChoiceForName(std::string_view listText)
{
    if (listText == "LPT1")
        return {kLpt1Base, "LPT1"};
    return {kLpt2Base, "Lpt2"};
}

// Access failures name the lp group as the remedy, and without a path the reason stands alone.
std::string DescribeParallelError(const OsError& err)
{
    std::string reason;
    switch (err.code) {
    case EACCES:
    case EPERM:
        reason = PermissionAdvice(err.path, "lp");
        break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        reason = Tr(QT_TRANSLATE_NOOP("link", "没有这个并口 (parport_pc 和 ppdev 模块加载了吗?)"));
        break;
    case EBUSY: reason = Tr(QT_TRANSLATE_NOOP("link", "端口忙:另一个程序正占用它")); break;
    default: reason = std::strerror(err.code);
    }
    return err.path.empty() ? reason : err.path + ": " + reason;
}

ParallelPort::ParallelPort(PortRegisters& regs, Clock& clock, DriverService& driver)
    : regs_(regs), clock_(clock), driver_(driver)
{
}

ParallelPort::~ParallelPort()
{
    if (claimed_)
        regs_.release();
}

// Any held claim is released first and claimed_ is cleared before the new attempt, so a failed
// claim leaves the port unclaimed with lastError_ holding the OS reason. A success clears
// lastError_.
bool ParallelPort::claimAt(std::uint16_t base)
{
    if (claimed_)
        regs_.release();
    claimed_ = false;
    OsError err;
    if (!regs_.claim(base, err)) {
        lastError_ = err;
        return false;
    }
    lastError_ = OsError{};
    claimed_ = true;
    return true;
}

// LptBaseAddress is set before the claim, so Write can retry at this base even when this claim
// fails. The driver service is unloaded and then loaded again, and only the claim decides the
// result.
bool ParallelPort::OpenLptPort(std::uint16_t base)
{
    driver_.DetectOs();
    driver_.DriverError.clear();
    LptBaseAddress = base;
    driver_.UnloadPortDriver();
    driver_.LoadPortDriver();
    return claimAt(base);
}

// LptBaseAddress is kept, so a later Write claims the same port again.
bool ParallelPort::CloseLptPort()
{
    driver_.UnloadPortDriver();
    if (claimed_)
        regs_.release();
    claimed_ = false;
    return true;
}

bool ParallelPort::ReadPinLevel(int pin)
{
    if (pin < 1 || pin > 17)
        return false;
    const PinBit& p = kPins[pin - 1];
    const bool bit = (regs_.DlPortReadPortUchar(reg(p.reg)) & p.mask) != 0;
    // Pins outside 1..17 read as low. For pin 11 (BUSY), register bit 0x80 set gives bit true;
    // since the line is inverted, true != true yields false, so the line is low.
    return bit != p.inverted;
}

void ParallelPort::StrobeByte(std::uint8_t b)
{
    // No pulse delay: each register access through the library takes longer
    // than the half microsecond a printer needs.
    regs_.DlPortWritePortUchar(reg(kLptData), b);
    // The two control values differ only in bit 0, nStrobe, so this is one strobe pulse. The whole
    // control register is written each time, so the other control bits always take these
    // constants' values.
    regs_.DlPortWritePortUchar(reg(kLptControl), kStrobeActive);
    regs_.DlPortWritePortUchar(reg(kLptControl), kStrobeReleased);
}

bool ParallelPort::PrinterReady()
{
    // nError reads high when there is no error; BUSY and PaperEnd must both read low.
    return !ReadPinLevel(kPinBusy) && ReadPinLevel(kPinError) && !ReadPinLevel(kPinPaperEnd);
}

void ParallelPort::pauseBetweenPolls(unsigned polls)
{
    // The first kSpinPolls polls only yield the core; every later poll sleeps 1 ms.
    if (polls < kSpinPolls)
        std::this_thread::yield();
    else
        clock_.sleep(1);
}

bool ParallelPort::waitReady(std::uint32_t timeoutMs)
{
    const std::int64_t deadline = clock_.now() + timeoutMs;
    for (unsigned polls = 0;; ++polls) {
        // Readiness is tested before the deadline, so a printer that is already ready passes even
        // with a timeout of 0.
        if (PrinterReady())
            return true;
        if (clock_.now() > deadline)
            return false;
        pauseBetweenPolls(polls);
    }
}

bool ParallelPort::Write(const void* data, std::size_t count, std::uint32_t writeTimeoutMs)
{
    if (count == 0)
        return true;
    if (!claimed_) {
        // A base of 0 means OpenLptPort was never called.
        if (LptBaseAddress == 0)
            return false; // never opened
        if (!claimAt(LptBaseAddress))
            return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < count; ++i) {
        // Bytes before the one that timed out have already gone out, and the caller is not told
        // how many.
        if (!waitReady(writeTimeoutMs))
            return false;
        StrobeByte(bytes[i]);
    }
    return true;
}

} // namespace kova
