#pragma once
// What a link is opened to, one alternative per link kind, and what it is
// now. A spec is a plain value: the port dialog and kova build one, and only
// the Link opens it.
#include <optional>
#include <string>
#include <variant>

namespace kova {

// PortType, as the system numbers the kinds.
enum PortKind : int { kPortSerial = 0, kPortParallel = 1, kPortUsbApi = 2, kPortUsbClass = 3 };

enum class BaudRate : int {
    Bps2400 = 2400,
    Bps4800 = 4800,
    Bps9600 = 9600,
    Bps19200 = 19200,
    Bps38400 = 38400,
    Bps56000 = 56000,
    Bps57600 = 57600,
    Bps115200 = 115200,
};
inline constexpr BaudRate kBaudRateList[] = {BaudRate::Bps2400,  BaudRate::Bps4800,  BaudRate::Bps9600,
                                             BaudRate::Bps19200, BaudRate::Bps38400, BaudRate::Bps56000,
                                             BaudRate::Bps57600, BaudRate::Bps115200};
// Nothing for a rate the printers do not run at.
std::optional<BaudRate> BaudFromRate(int bitsPerSecond);
inline int RateOf(BaudRate baud)
{
    return static_cast<int>(baud);
}

enum class DataBits : int { Seven = 7, Eight = 8 };
enum class StopBits : int { One = 1, Two = 2 };
enum class Parity : int { None = 0, Odd = 1, Even = 2 };
enum class Flow { Hardware, Software };

struct SerialSpec {
    std::string port; // as typed: COMn or a device path
    BaudRate baud = BaudRate::Bps38400;
    DataBits dataBits = DataBits::Eight;
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
    Flow flow = Flow::Hardware;
    bool test = false; // probe with STX "k" after opening
};

struct ParallelSpec {
    std::string name; // "LPT1" or "LPT2", as the dialog's list shows them
};

struct UsbApiSpec {
    std::string entry; // "RIVUD-n": device number n - 1
};

struct UsbClassSpec {
    int index = 0;     // list index: printer index + 1
    std::string entry; // what the list shows
};

using LinkSpec = std::variant<SerialSpec, ParallelSpec, UsbApiSpec, UsbClassSpec>;

int KindOf(const LinkSpec& spec);

enum class ConnectOutcome { Connected, BadName, OpenFailed, TestFailed };

struct ConnectResult {
    ConnectOutcome outcome = ConnectOutcome::OpenFailed;
    std::string message; // the system's text, then the reason on its own line
    bool ok() const { return outcome == ConnectOutcome::Connected; }
};

enum class LinkStatus { Closed, Open, Lost };

// A snapshot of the link, safe to take on any thread.
struct LinkState {
    LinkStatus status = LinkStatus::Closed;
    int kind = kPortSerial;  // PortType: of the open link, or of the last attempt
    std::string PortName;    // the parallel port or USB printer last opened
    std::string ComPortName; // the serial port last opened, as the user wrote it
    std::string reason;      // why it was lost, or why the last open failed
    bool open() const { return status == LinkStatus::Open; }
    // What the status bar names.
    const std::string& name() const { return kind == kPortSerial ? ComPortName : PortName; }
};

} // namespace kova
