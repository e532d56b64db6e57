#include "config/ModelProbe.h"

namespace kova {

PrinterModel ProbeConfigModel(PortIO& link, bool connectionTested, Clock& clock)
{
    if (link.PortType != kPortSerial || !connectionTested)
        return PrinterModel::A;
    if (!link.WritePort("\x02v", 2))
        return PrinterModel::A;
    clock.sleep(100);
    return link.ReadPort().rfind("Kova", 0) == 0 ? PrinterModel::B : PrinterModel::A;
}

} // namespace kova
