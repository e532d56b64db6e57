#pragma once
// Model B's parameter file: the subset of model A's sections its form shows,
// under the same names, so that files pass between the two forms.
#include <string>
#include <string_view>

#include "config/ConfigModel.h"
#include "link/PortIO.h"
#include "platform/Prompt.h"

namespace kova {

// The save dialog's wording; the open dialog uses kIniFilter.
inline constexpr std::string_view kIniFilterB = "Ini文件(*.ini)|*.ini|所有文件(*.*)|*.*";

// Asks for the name and saves; no message unless the save fails. False on
// cancel or failure.
bool WriteFileB(const ConfigModel& model, const EepromState& state, Prompt& prompt);
// Updates the file in place; "FLAG1" and "FLAG2" are always written.
bool SaveConfigFileB(const ConfigModel& model, const EepromState& state, const std::string& path,
                     std::string& error);

// Refused, with a message, while the port is not open. False on cancel or
// failure.
bool ReadFileB(ConfigModel& model, EepromState& state, PortIO& link, Prompt& prompt);
// A flag word that is not hexadecimal stops the load with a message naming its
// section; what was loaded before it stays.
bool LoadConfigFileB(ConfigModel& model, EepromState& state, const std::string& path, Prompt& prompt);

// The baud rate as one character, as model B stores it: empty with no item.
std::string BaudFileCharB(const ConfigModel& model);
// The value's last character, upper-cased, selects the item; "1" to "4" clear
// the selection and anything else leaves it.
void ApplyFileBaudB(ConfigModel& model, std::string_view bundSet);

} // namespace kova
