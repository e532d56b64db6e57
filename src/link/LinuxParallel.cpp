#include <ieee1284.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/Parallel.h"

namespace kova {

// libieee1284 speaks in line levels, the registers in bits: the status
// register's BUSY bit (S7) and the control register's nStrobe, nAutoFd and
// nSelectIn bits (C0, C1, C3) are inverted by the port hardware, so those
// bits flip on the way in and out.
namespace ieee1284 {

namespace {
constexpr int kStatusInverted = 0x80;
constexpr int kControlInverted = 0x0B;
constexpr int kControlLines = 0x0F;
} // namespace

std::uint8_t StatusRegisterFromLines(int lines)
{
    return static_cast<std::uint8_t>((lines ^ kStatusInverted) & 0xFF);
}

std::uint8_t ControlRegisterFromLines(int lines)
{
    return static_cast<std::uint8_t>((lines ^ kControlInverted) & kControlLines);
}

std::uint8_t ControlLinesFromRegister(std::uint8_t reg)
{
    return static_cast<std::uint8_t>((reg ^ kControlInverted) & kControlLines);
}

int ChoosePort(const std::vector<unsigned long>& bases, std::uint16_t base)
{
    for (std::size_t i = 0; i < bases.size(); ++i) {
        if (bases[i] == base)
            return static_cast<int>(i);
    }
    // Ports behind ppdev often report another base (PCI cards) or none.
    if (base == kLpt1Base && !bases.empty())
        return 0;
    if (base == kLpt2Base && bases.size() >= 2)
        return 1;
    return -1;
}

int ErrnoFromIeee1284(int e1284, int osErrno)
{
    switch (e1284) {
    case E1284_OK: return 0;
    case E1284_NOMEM: return ENOMEM;
    case E1284_NOTAVAIL:
    case E1284_INVALIDPORT: return ENODEV;
    case E1284_INIT:
    case E1284_SYS: return osErrno != 0 ? osErrno : EIO;
    case E1284_TIMEDOUT: return ETIMEDOUT;
    case E1284_NOTIMPL: return ENOSYS;
    default: return EIO;
    }
}

} // namespace ieee1284

namespace {

constexpr std::uint8_t kFloatingBus = 0xFF; // what a PC reads from no port

std::string PortLabel(std::uint16_t base)
{
    char text[32];
    std::snprintf(text, sizeof text, "parallel port 0x%X", static_cast<unsigned>(base));
    return text;
}

// libieee1284 leaves errno unreliable after a failed open, so the device
// node tells why. Without ppdev the library guesses ports behind /dev/port,
// which only root may use: the missing ppdev port is the reason then.
bool IsPpdevNode(const char* filename)
{
    return filename != nullptr && std::strncmp(filename, "/dev/parport", 12) == 0;
}

int OpenFailureErrno(const char* filename)
{
    if (!IsPpdevNode(filename))
        return ENODEV;
    return ::access(filename, R_OK | W_OK) == 0 ? 0 : errno;
}

} // namespace

struct LinuxPortRegisters::Device {
    parport_list list{};
    bool listed = false;
    parport* port = nullptr; // open and claimed
    std::uint16_t base = 0;

    void close()
    {
        if (port != nullptr) {
            ieee1284_release(port);
            ieee1284_close(port);
            port = nullptr;
        }
        if (listed)
            ieee1284_free_ports(&list);
        listed = false;
    }
};

LinuxPortRegisters::LinuxPortRegisters() : dev_(std::make_unique<Device>()) {}

LinuxPortRegisters::~LinuxPortRegisters()
{
    dev_->close();
}

LinuxPortRegisters& LinuxPortRegisters::instance()
{
    static LinuxPortRegisters registers;
    return registers;
}

bool LinuxPortRegisters::claim(std::uint16_t base, OsError& err)
{
    dev_->close();
    err = OsError{0, PortLabel(base)};

    int rc = ieee1284_find_ports(&dev_->list, 0);
    if (rc != E1284_OK) {
        err.code = ieee1284::ErrnoFromIeee1284(rc, errno);
        return false;
    }
    dev_->listed = true;

    std::vector<unsigned long> bases;
    for (int i = 0; i < dev_->list.portc; ++i)
        bases.push_back(dev_->list.portv[i]->base_addr);
    const int index = ieee1284::ChoosePort(bases, base);
    if (index < 0) {
        err.code = ENODEV;
        dev_->close();
        return false;
    }
    parport* port = dev_->list.portv[index];
    if (IsPpdevNode(port->filename))
        err.path = port->filename;

    int caps = 0;
    rc = ieee1284_open(port, 0, &caps);
    if (rc != E1284_OK) {
        err.code = ieee1284::ErrnoFromIeee1284(rc, OpenFailureErrno(port->filename));
        dev_->close();
        return false;
    }
    if ((caps & CAP1284_RAW) == 0) {
        ieee1284_close(port);
        err.code = ENOTSUP;
        dev_->close();
        return false;
    }
    errno = 0;
    rc = ieee1284_claim(port);
    if (rc != E1284_OK) {
        err.code = ieee1284::ErrnoFromIeee1284(rc, errno);
        ieee1284_close(port);
        dev_->close();
        return false;
    }
    ieee1284_data_dir(port, 0); // the data lines drive the printer
    dev_->port = port;
    dev_->base = base;
    err = OsError{};
    return true;
}

void LinuxPortRegisters::release()
{
    dev_->close();
}

std::uint8_t LinuxPortRegisters::DlPortReadPortUchar(std::uint16_t port)
{
    if (dev_->port == nullptr)
        return kFloatingBus;
    int value = -1;
    switch (port - dev_->base) {
    case kLptData: value = ieee1284_read_data(dev_->port); break;
    case kLptStatus:
        value = ieee1284_read_status(dev_->port);
        return value < 0 ? kFloatingBus : ieee1284::StatusRegisterFromLines(value);
    case kLptControl:
        value = ieee1284_read_control(dev_->port);
        return value < 0 ? kFloatingBus : ieee1284::ControlRegisterFromLines(value);
    default: break;
    }
    return value < 0 ? kFloatingBus : static_cast<std::uint8_t>(value);
}

void LinuxPortRegisters::DlPortWritePortUchar(std::uint16_t port, std::uint8_t value)
{
    if (dev_->port == nullptr)
        return;
    switch (port - dev_->base) {
    case kLptData: ieee1284_write_data(dev_->port, value); break;
    case kLptControl: ieee1284_write_control(dev_->port, ieee1284::ControlLinesFromRegister(value)); break;
    default: break; // the status register is read-only
    }
}

} // namespace kova
