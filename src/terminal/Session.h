#pragma once
// What the window holds for a whole run besides its widgets: the printer
// link, the one thread that does its I/O, the traffic log, and the state the
// dialogs carry from one showing to the next.
#include <map>

#include "config/ModelDescription.h"
#include "config/ModelProbe.h"
#include "link/Link.h"
#include "link/LinkWorker.h"
#include "link/PortSetState.h"
#include "link/TrafficLog.h"

namespace kova {

class Session {
public:
    // driver and libraries replace the real ones in tests.
    explicit Session(SerialDriver& driver = PosixSerialDriver::instance(), LinkLibraries libraries = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Link& link() { return link_; }
    LinkWorker& worker() { return worker_; }
    TrafficLog& traffic() { return traffic_; }
    PortSetState& portSetState() { return portSetState_; }
    // The configuration dialogs' flag words and baud list, one per model.
    EepromState& eepromState(PrinterModel model);

private:
    TrafficLog traffic_; // outlives the link, which logs into it
    Link link_;
    PortSetState portSetState_;
    std::map<PrinterModel, EepromState> eepromStates_;
    LinkWorker worker_; // last made, first gone: its thread ends before the link does
};

} // namespace kova
