#pragma once
// Model B's parameter memory: a smaller table walked by the same engine as
// model A's, so its differences stay data.
#include <cstdint>
#include <span>
#include <string_view>

#include "config/ConfigModel.h"
#include "config/ParamMapA.h"

namespace kova {

inline constexpr int kReadCountB = 43;

// Entries in the order a read from the printer fetches them; for the counters
// the low word is read, then the high word.
std::span<const ParamEntry> ParamMapB();

const ParamEntry* FindParamBByControl(std::string_view control);
const ParamEntry* FindParamBByAddress(std::uint8_t address);

// Model B has no "56000".
std::span<const std::string_view> BaudItemsB();

// The controls and their state as model B's form creates them.
ConfigModel MakeInitialModelB();

} // namespace kova
