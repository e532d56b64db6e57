#pragma once
// What the port settings dialog keeps between showings, and what its lists
// stand for, so the form only moves values between widgets and the link.
#include <iterator>
#include <string>
#include <vector>

#include "link/LinkSpec.h"
#include "platform/RecentList.h"

namespace kova {

// List indexes as the dialog's lists show them.
struct RememberedChoices {
    int baud = 0, dataBits = 0, stopBits = 0, flowControl = 0, parity = 0, lptIndex = 0, usbIndex = 0;
    bool test = false;
};

// Lives for the whole run, owned by the main window.
struct PortSetState {
    int SelectedPortType = 0;
    RememberedChoices Remembered;
    // Device paths that connected, newest first; the window keeps them in a file.
    RecentList recentPorts{std::string()};
};

// What the port dialog tells the window as a link opens or fails to.
class PortSetHost {
public:
    virtual ~PortSetHost() = default;
    // The commands that read from the printer and the receive pane's switches.
    virtual void setLinkCommandsEnabled(bool enabled) = 0;
    // Status bar panel 0.
    virtual void showPortPanel(const std::string& text) = 0;
    // A parallel link cannot receive: the receive pane closes if it is shown.
    virtual void closeReceivePane() = 0;
    // After a failed connect the pane's tool button is off.
    virtual void disableReceivePaneButton() = 0;
};

// Which controls a port type leaves usable.
struct PortControls {
    bool serial = false;
    bool lpt = false;
    bool usb = false;
    bool test = false;
};

inline PortControls ControlsFor(int portType)
{
    switch (portType) {
    case kPortSerial: return {true, false, false, true};
    case kPortParallel: return {false, true, false, false};
    default: return {false, false, true, false};
    }
}

// The line the serial lists stand for.
inline SerialSpec SerialSpecFrom(const std::string& port, const RememberedChoices& c)
{
    constexpr int kBaudCount = static_cast<int>(std::size(kBaudRateList));
    SerialSpec s;
    s.port = port;
    s.baud = c.baud >= 0 && c.baud < kBaudCount ? kBaudRateList[c.baud] : BaudRate::Bps38400;
    s.dataBits = c.dataBits == 0 ? DataBits::Seven : DataBits::Eight;
    s.stopBits = c.stopBits == 1 ? StopBits::Two : StopBits::One;
    s.parity = c.parity == 0 ? Parity::Odd : c.parity == 1 ? Parity::Even : Parity::None;
    s.flow = c.flowControl == 0 ? Flow::Hardware : Flow::Software;
    s.test = c.test;
    return s;
}

} // namespace kova
