#pragma once
// Opening a serial link the way the port settings dialog does, shared by the
// dialog and the command line.
#include <string>
#include <vector>

#include "link/PortIO.h"
#include "platform/Language.h"

namespace kova {

inline constexpr int kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 56000, 57600, 115200};
inline constexpr const char* kMsgBadPortName = QT_TRANSLATE_NOOP("kova", "输入端口错误,请输入正确的端口名称");
inline constexpr const char* kMsgSerialNotOpen = QT_TRANSLATE_NOOP("kova", "串口没有打开");
inline constexpr const char* kMsgPortNotOpen = QT_TRANSLATE_NOOP("kova", "端口没有打开");
inline constexpr const char* kMsgOpenPortFirst = QT_TRANSLATE_NOOP("kova", "端口没有打开,请先打开端口!");

struct SerialChoice {
    std::string name; // as typed: COMn or a device path
    int baud = 38400;
    int dataBits = 8;
    int stopBits = 1; // 1 or 2
    int parity = 0;   // 0 none, 1 odd, 2 even
    bool hardwareFlow = true;
    bool test = false; // probe with STX "k" after opening
};

enum class ConnectOutcome { Connected, BadName, OpenFailed, TestFailed };

struct ConnectResult {
    ConnectOutcome outcome;
    std::string message; // the system's text, then the reason on its own line
    bool ok() const { return outcome == ConnectOutcome::Connected; }
};

inline constexpr int kMaxComNumber = 256;
// "COM1" to "COM256", upper-cased as the dialog does.
bool IsComName(const std::string& upper);
// The name the link shows: a COM name upper-cased, a device path as typed;
// empty when the name is neither a COM name nor an existing character device.
std::string AcceptPortName(const std::string& typed);
// COMn means /dev/ttyS{n-1}; a path stays as it is.
std::string SerialDevicePath(const std::string& accepted);
bool IsBaudRate(int baud);

// Closes any open link, opens the chosen port with the dialog's WriteTimeout,
// probes it when asked, and sets PortType, PortOpened and ComPortName.
ConnectResult ConnectSerial(PortIO& link, const SerialChoice& choice);

// Serial ports this machine has: real 8250 ports, USB adapters, simulators.
std::vector<std::string> ListSerialPorts();
// Where a simulated printer links its terminal so that port lists find it.
std::string SimulatorLinkPath();

} // namespace kova
