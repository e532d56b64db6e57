#pragma once
// The parallel link: the standard PC parallel port driven register by
// register, with the printer-ready test and the strobe of each byte.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/DriverService.h"
#include "link/SerialPort.h"
#include "platform/Clock.h"

namespace kova {

inline constexpr std::uint16_t kLpt1Base = 0x378;
inline constexpr std::uint16_t kLpt2Base = 0x278;

// Register offsets from the base address.
inline constexpr std::uint16_t kLptData = 0;
inline constexpr std::uint16_t kLptStatus = 1;
inline constexpr std::uint16_t kLptControl = 2;

inline constexpr std::uint8_t kStrobeActive = 0x0D;   // strobe on, init off, select-in on
inline constexpr std::uint8_t kStrobeReleased = 0x0C; // strobe off, the others unchanged

inline constexpr int kPinBusy = 11;
inline constexpr int kPinPaperEnd = 12;
inline constexpr int kPinError = 15;

struct LptChoice {
    std::uint16_t base;
    const char* portName; // as the status bar shows it
};

// "LPT1" is the first port; any other list text is the second.
LptChoice LptChoiceForName(std::string_view listText);

// One-line reason for a failed parallel open, with the remedy where there is one.
std::string DescribeParallelError(const OsError& err);

// The outside port I/O library: one register access per call, no buffering.
class PortRegisters {
public:
    virtual ~PortRegisters() = default;
    virtual std::uint8_t DlPortReadPortUchar(std::uint16_t port) = 0;
    virtual void DlPortWritePortUchar(std::uint16_t port, std::uint8_t value) = 0;
    // Opens and claims the device behind base; false with the OS reason.
    virtual bool claim(std::uint16_t base, OsError& err) = 0;
    virtual void release() = 0;
};

// Register access through libieee1284 and ppdev (/dev/parportN).
class LinuxPortRegisters final : public PortRegisters {
public:
    LinuxPortRegisters();
    ~LinuxPortRegisters() override;
    LinuxPortRegisters(const LinuxPortRegisters&) = delete;
    LinuxPortRegisters& operator=(const LinuxPortRegisters&) = delete;

    std::uint8_t DlPortReadPortUchar(std::uint16_t port) override;
    void DlPortWritePortUchar(std::uint16_t port, std::uint8_t value) override;
    bool claim(std::uint16_t base, OsError& err) override;
    void release() override;

    static LinuxPortRegisters& instance();

private:
    struct Device;
    std::unique_ptr<Device> dev_;
};

// The pure parts of the libieee1284 translation, for tests.
namespace ieee1284 {

// libieee1284 reads status lines with BUSY flipped back to the line level.
std::uint8_t StatusRegisterFromLines(int lines);
// libieee1284 reads and writes the control lines, not the inverting register.
std::uint8_t ControlRegisterFromLines(int lines);
std::uint8_t ControlLinesFromRegister(std::uint8_t reg);
// Index of the port to use among those found with these bases, or -1.
int ChoosePort(const std::vector<unsigned long>& bases, std::uint16_t base);
// errno for a libieee1284 error; osErrno is what the system said, if anything.
int ErrnoFromIeee1284(int e1284, int osErrno);

} // namespace ieee1284

// Not locked: the link's owner serialises the calls, as for every link kind.
class ParallelPort {
public:
    explicit ParallelPort(PortRegisters& regs = LinuxPortRegisters::instance(),
                          Clock& clock = SystemClock::instance(),
                          DriverService& driver = DriverService::instance());
    ParallelPort(const ParallelPort&) = delete;
    ParallelPort& operator=(const ParallelPort&) = delete;
    ~ParallelPort();

    std::uint16_t LptBaseAddress = 0;

    // Loads the driver service and claims the port; false, with LastError,
    // when the port does not exist or the user may not use it.
    bool OpenLptPort(std::uint16_t base);
    // Unloads the driver service and releases the port. Always true.
    bool CloseLptPort();
    bool ReadPinLevel(int pin);
    void StrobeByte(std::uint8_t b);
    // Not busy, no error, paper present.
    bool PrinterReady();
    // Each byte waits at most writeTimeoutMs for the printer; the first byte
    // that waits longer fails the write, and later bytes are not sent.
    // Claims the port again if it was closed since the last open.
    bool Write(const void* data, std::size_t count, std::uint32_t writeTimeoutMs);

    bool Claimed() const { return claimed_; }
    OsError LastError() const { return lastError_; }
    DriverService& driver() { return driver_; }

private:
    std::uint16_t reg(std::uint16_t offset) const
    {
        return static_cast<std::uint16_t>(LptBaseAddress + offset);
    }
    bool claimAt(std::uint16_t base);
    bool waitReady(std::uint32_t timeoutMs);
    void pauseBetweenPolls(unsigned polls);

    PortRegisters& regs_;
    Clock& clock_;
    DriverService& driver_;
    bool claimed_ = false;
    OsError lastError_;
};

} // namespace kova
