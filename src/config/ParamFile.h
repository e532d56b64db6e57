#pragma once
// Parameter files: values saved to an INI file and loaded back, walking the
// model's table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/Exchange.h"
#include "config/ParamValues.h"
#include "config/IniFile.h"
#include "config/ModelDescription.h"
#include "platform/Prompt.h"

namespace kova {

// With the first filter a name not ending in exactly ".ini" gets it appended;
// any other filter keeps the name as typed.
std::string ApplyIniFilter(const std::string& path, int filterIndex);

// Updates the file in place: keys not written keep their bytes, and so do
// other sections, comments and line ends.
bool SaveConfigFile(const ModelDescription& description, const ParamValues& values, const std::string& path,
                    std::string& error);
// The same into a profile in memory.
void StoreConfig(const ModelDescription& description, const ParamValues& values, IniFile& ini);
// A missing key takes the model's default. A value that cannot go out as it
// stands stops the load with a message naming its section; what was loaded
// before it stays.
bool LoadConfigFile(const ModelDescription& description, ParamValues& values, EepromState& state,
                    const std::string& path, Prompt& prompt);
// The same from a file already read.
bool LoadConfigFile(const ModelDescription& description, ParamValues& values, EepromState& state,
                    const IniFile& ini, Prompt& prompt);

// The baud rate alone as a load takes it from the file: its character picks
// the item, and where the model has a "56000" item, the USB information or a
// character of "C" brings it.
void LoadFileBaud(const ModelDescription& description, ParamValues& values, EepromState& state, const IniFile& ini);

// Every row a load takes from a file, the extended group's included.
std::vector<const ParamEntry*> FileRows(const ModelDescription& description);
// The entry's value where the file keeps it (an older file kept one key
// elsewhere); nothing when the file lacks the key.
std::optional<std::string> StoredValue(const IniFile& ini, const ParamEntry& entry);
bool KeyPresent(const IniFile& ini, const ParamEntry& entry);
// A flag word as a file stores it, as "0x" + value would convert: one to
// eight hexadecimal digits, of which the low four count.
bool ParseFileFlag(std::string_view text, std::uint16_t& word);

// What a parameter file holds for a model, found before anything is sent.
struct FileCheck {
    bool anyKey = false;                    // at least one of the model's keys is there
    std::vector<const ParamEntry*> missing; // rows without a value (no key, or empty): left unwritten
    std::string unfit;                      // the first value outside its domain; empty: none
};
FileCheck CheckConfigFile(const ModelDescription& description, const IniFile& ini);
// The rows a write of the file changes: those it holds a value for. A row
// the file leaves out keeps the printer's word.
RowFilter WrittenRows(const FileCheck& check);

// Asks for the name and saves; no message unless the save fails. False on
// cancel or failure.
std::optional<std::string> WriteParamFile(const ModelDescription& description, const ParamValues& values,
                                          Prompt& prompt);
// Refused, with a message, while the port is not open. False on cancel or
// failure.
std::optional<std::string> ReadParamFile(const ModelDescription& description, ParamValues& values,
                                         EepromState& state, bool portOpened, Prompt& prompt);

} // namespace kova
