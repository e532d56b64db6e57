#pragma once
// A parameter file as a person reads it: each parameter with its caption,
// key, stored value and what the value means; and two files, or a printer
// and a file, compared parameter by parameter.
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/ModelDescription.h"

namespace kova {

struct ParamView {
    const ParamEntry* entry = nullptr;
    std::string caption;
    std::string key;
    bool present = false; // the file holds the key
    std::string value;    // as stored, as UTF-8, control bytes as "<\xHH>"
    std::string meaning;  // a flag word's options, a baud code's rate, a number in decimal
};

// The model whose keys the file holds most of and misses fewest of; null
// when it holds none of either's.
const ModelDescription* RecogniseModel(const IniFile& ini);

// Every parameter of the model a file can hold, in the order a load takes them.
std::vector<ParamView> ViewParams(const ModelDescription& description, const IniFile& ini);

struct ParamChange {
    ParamView before;
    ParamView after;
    std::string meaning; // "old → new" of what changed: for a flag word only its changed options
};

// What writing `after` over `before` would change: the parameters `after`
// holds a value for whose words differ as the printer would take them
// ("0400" and "400" are one word); a key `after` leaves out, or leaves
// empty, is not written and so is no difference. Both files are taken to be
// in their domains (CheckConfigFile).
std::vector<ParamChange> CompareParams(const ModelDescription& description, const IniFile& before,
                                       const IniFile& after);

// The stored value, or "—" for a key the file lacks.
std::string ShownValue(const ParamView& view);
// "caption | key = value | meaning"; "caption | key: old → new (meaning)".
std::string FormatView(const ParamView& view);
std::string FormatChange(const ParamChange& change);

} // namespace kova
