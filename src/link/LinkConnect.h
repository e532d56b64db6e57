#pragma once
// Opening a parallel or USB link the way the port settings dialog does.
#include <string>
#include <vector>

#include "link/PortIO.h"
#include "link/SerialConnect.h"
#include "platform/Language.h"

namespace kova {

inline constexpr const char* kMsgUsbApiNotOpen = "Can't open the USB port!";
inline constexpr const char* kMsgUsbClassNotOpen = QT_TRANSLATE_NOOP("kova", "USB接口没有打开!");

// Before a new link: the serial port, the parallel port and an API-mode
// printer are closed; a class-mode printer too when another kind is chosen.
void CloseForConnect(PortIO& link, int selectedType);

// The parallel sequence: open, close, open (its result), close; the port is
// claimed again by the first write. Sets PortType and PortName.
ConnectResult ConnectParallel(PortIO& link, const std::string& lptText);
// entry is a list text "RIVUD-n": opens device number n - 1.
ConnectResult ConnectUsbApi(PortIO& link, const std::string& entry);
// index is the list index: opens printer index + 1.
ConnectResult ConnectUsbClass(PortIO& link, int index, const std::string& entry);

// Every printer this machine offers, kind first: "serial /dev/ttyUSB0",
// "parallel LPT1", "usb api:4 RIVUD-4", "usb class:1".
std::vector<std::string> ListAllPorts(PortIO& link);

} // namespace kova
