#pragma once
// Model A's parameter file: the dialog's values saved to an INI file and
// loaded back into the controls, walking the parameter table.
#include <string>
#include <string_view>

#include "config/ConfigModel.h"
#include "link/PortIO.h"
#include "platform/Prompt.h"

namespace kova {

inline constexpr std::string_view kIniFilter = "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*";

// With the first filter a name not ending in exactly ".ini" gets it appended;
// any other filter keeps the name as typed.
std::string ApplyIniFilter(const std::string& path, int filterIndex);

// Asks for the name and saves; no message unless the save fails. False on
// cancel or failure.
bool WriteFileA(const ConfigModel& model, const EepromState& state, Prompt& prompt);
// Updates the file in place: keys not written keep their bytes, and so do
// other sections, comments and line ends.
bool SaveConfigFileA(const ConfigModel& model, const EepromState& state, const std::string& path,
                     std::string& error);

// Refused, with a message, while the port is not open. False on cancel or
// failure.
bool ReadFileA(ConfigModel& model, EepromState& state, PortIO& link, Prompt& prompt);
// A flag word that is not hexadecimal stops the load with a message naming its
// section; what was loaded before it stays.
bool LoadConfigFileA(ConfigModel& model, EepromState& state, const std::string& path, Prompt& prompt);

} // namespace kova
