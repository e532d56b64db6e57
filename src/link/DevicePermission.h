#pragma once
// What to do about a device that refused us, from who owns it: the group to
// join, a new login, or (when no group may use it) its owner and mode, so
// the advice fits this machine and not only a usual one.
#include <string>

namespace kova {

// usualGroup is named when the device can't be looked at (a serial port's
// dialout, a printer's lp). The command to type stands on its own line, so
// no message box breaks it.
std::string PermissionAdvice(const std::string& path, const char* usualGroup);

} // namespace kova
