#pragma once
// Model B's form talking to the printer: the same walk over its own table,
// with an update framed by check-off frames only.
#include <string_view>

#include "config/ConfigModel.h"
#include "config/ExchangeA.h"

namespace kova {

inline constexpr std::string_view kUpdateDoneTextB = "更新完毕,请复位打印机使配置生效!";

// Reads the 43 words into the model. False, with its message shown, when the
// port is closed, a read fails or a reply is not the number it must be.
// state is model B's own; it never holds the 56000 list.
bool ReadPrinterB(ConfigContext& c, ConfigModel& model, EepromState& state);

// Writes the controls back between two pairs of check-off frames. Values are
// checked before anything is sent; false, with its message shown, on failure.
bool UpdatePrinterB(ConfigContext& c, ConfigModel& model, EepromState& state);

} // namespace kova
