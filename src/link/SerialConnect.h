#pragma once
// Serial port names as the port settings dialog and the command line take
// them, and the serial ports this machine has.
#include <string>
#include <vector>

#include "link/LinkSpec.h"
#include "platform/Language.h"

namespace kova {

inline constexpr const char* kMsgBadPortName = QT_TRANSLATE_NOOP("link", "输入端口错误,请输入正确的端口名称");
inline constexpr const char* kMsgSerialNotOpen = QT_TRANSLATE_NOOP("link", "串口没有打开");
inline constexpr const char* kMsgPortNotOpen = QT_TRANSLATE_NOOP("link", "端口没有打开");
inline constexpr const char* kMsgOpenPortFirst = QT_TRANSLATE_NOOP("link", "端口没有打开,请先打开端口!");

inline constexpr int kMaxComNumber = 256;
// "COM1" to "COM256", upper-cased as the dialog does.
bool IsComName(const std::string& upper);
// The name the link shows: a COM name upper-cased, a device path as typed;
// empty when the name is neither a COM name nor an existing character device.
std::string AcceptPortName(const std::string& typed);
// COMn means /dev/ttyS{n-1}; a path stays as it is.
std::string SerialDevicePath(const std::string& accepted);

// Serial ports this machine has: real 8250 ports, USB adapters, simulators.
std::vector<std::string> ListSerialPorts();
// Where a simulated printer links its terminal so that port lists find it.
std::string SimulatorLinkPath();

} // namespace kova
