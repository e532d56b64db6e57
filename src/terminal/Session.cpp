#include "terminal/Session.h"

namespace kova {

Session::Session(SerialDriver& driver, LinkLibraries libraries)
    : link_(driver, SystemClock::instance(), libraries), worker_(link_)
{
    link_.SetTrafficLog(&traffic_);
}

} // namespace kova
