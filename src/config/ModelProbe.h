#pragma once
// Which configuration dialog suits the connected printer.
#include "link/PortIO.h"
#include "platform/Clock.h"

namespace kova {

enum class PrinterModel { A, B };

// Only a serial link opened with the connection test is probed: STX "v",
// and a reply beginning "Kova" means model B. Everything else is model A.
PrinterModel ProbeConfigModel(PortIO& link, bool connectionTested, Clock& clock);

} // namespace kova
