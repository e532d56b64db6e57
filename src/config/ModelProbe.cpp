#include "config/ModelProbe.h"

#include "config/ModelDescription.h"

namespace kova {

PrinterModel ProbeConfigModel(PortIO& link, bool connectionTested, Clock& clock)
{
    if (link.PortType() != kPortSerial || !connectionTested)
        return PrinterModel::A;
    if (!link.WritePort("\x02v", kProbeWriteTimeoutMs))
        return PrinterModel::A;
    // The whole reply, a late one too: left behind, it would be taken for the
    // first parameter word.
    return link.ReadReply(clock, 100).starts_with(ModelB().versionPrefix) ? PrinterModel::B : PrinterModel::A;
}

} // namespace kova
