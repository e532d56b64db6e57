/*
 * Builds the run's link on the system clock, points the link's traffic logging at the session's
 * log, and loads the recent-port list from its configuration file.
 */
#include "terminal/Session.h"

namespace kova {

Session::Session(SerialDriver& driver, LinkLibraries libraries)
    : link_(driver, SystemClock::instance(), libraries), worker_(link_)
{
    link_.SetTrafficLog(&traffic_);
    portSetState_.recentPorts = RecentList(ConfigFilePath("recent-ports"));
}

EepromState& Session::eepromState(PrinterModel model)
{
    // Made on first request from the model's description and kept for the rest of the run.
    auto it = eepromStates_.find(model);
    if (it == eepromStates_.end())
        it = eepromStates_.emplace(model, InitialEepromState(DescriptionOf(model))).first;
    return it->second;
}

} // namespace kova
