#pragma once
// What the other link kinds say when they fail to open, and every printer
// port this machine offers.
#include <string>
#include <vector>

#include "link/Link.h"
#include "platform/Language.h"

namespace kova {

//: The port dialog's own words for a USB port in API mode that did not open.
inline constexpr const char* kMsgUsbApiNotOpen = QT_TRANSLATE_NOOP("link", "Can't open the USB port!");
inline constexpr const char* kMsgUsbClassNotOpen = QT_TRANSLATE_NOOP("link", "USB接口没有打开!");

// Every printer this machine offers, kind first: "serial /dev/ttyUSB0",
// "parallel LPT1", "usb api:4 RIVUD-4", "usb class:1".
std::vector<std::string> ListAllPorts(Link& link);

} // namespace kova
