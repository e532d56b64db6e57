#pragma once
// Which configuration dialog suits the connected printer.
#include <cstdint>

#include "link/PortIO.h"
#include "platform/Clock.h"

namespace kova {

enum class PrinterModel { A, B };

inline constexpr std::uint32_t kProbeWriteTimeoutMs = 2000;

// Only a serial link opened with the connection test is probed: STX "v",
// and a reply beginning "Kova" means model B. Everything else is model A.
PrinterModel ProbeConfigModel(PortIO& link, bool connectionTested, Clock& clock);

} // namespace kova
