#pragma once
// A link over fakes of every kind, for tests that need one open: a serial
// line, parallel registers with their driver service, and both USB libraries.
#include "link/FakeParallel.h"
#include "link/FakeSerial.h"
#include "link/FakeUsb.h"
#include "link/Link.h"
#include "link/PortIO.h"

namespace kova::test {

struct FakeLinks {
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver serial{line};
    FakeParallelPort lpt{clock};
    FakeServiceManager services;
    FakeOsInfo os = [] {
        FakeOsInfo o;
        o.platformId = 1; // not the NT family: no driver service to start
        return o;
    }();
    DriverService service{services, os};
    ParallelPort parallel{lpt, clock, service};
    FakeUsbApi api;
    FakeUsbClass cls;
    Link link{serial, clock, LinkLibraries{&parallel, &api, &cls}};
    PortIO io{link};

    // Opens a link of the kind; for USB a printer is plugged in first (API
    // mode: device 0, RIVUD-1; class mode: printer 1).
    ConnectResult open(int kind)
    {
        switch (kind) {
        case kPortParallel: return link.open(ParallelSpec{"LPT1"});
        case kPortUsbApi:
            api.add(0);
            return link.open(UsbApiSpec{"RIVUD-1"});
        case kPortUsbClass:
            if (cls.printers.empty())
                cls.add();
            return link.open(UsbClassSpec{0, "1"});
        default: return link.open(FakeSpec());
        }
    }
};

} // namespace kova::test
