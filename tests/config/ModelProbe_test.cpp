/*
 * Checks that ProbeConfigModel sends its query only over a serial link whose connection test was
 * chosen, and reports model A for every other link kind without writing anything. Serial cases run
 * against a simulated printer that answers with a given version string or stays silent. Each case
 * compares the returned model and the simulator's receivedCount.
 */
#include <gtest/gtest.h>

#include "SimPrinter.h"
#include "config/ModelProbe.h"
#include "link/FakeLinks.h"

namespace kova {
namespace {

TEST(ModelProbe, OnlyATestedSerialLinkIsProbed)
{
    // One probe: the simulator's reply text, whether it stays silent, the test flag passed to
    // ProbeConfigModel, and the expected model and traffic.
    struct Case {
        const char* version;
        bool silent;
        bool tested;
        PrinterModel model;
        bool probed;
    };
    // Only replies that begin with the exact four characters of the first two cases give model B;
    // a lower-case first letter, another name or silence gives A.
    const Case cases[] = {
        {"Kova LB-3 V2.05", false, true, PrinterModel::B, true},
        {"KovaX", false, true, PrinterModel::B, true},
        {"kova LB-3", false, true, PrinterModel::A, true}, // the four characters exactly
        {"Vexa LP-2824", false, true, PrinterModel::A, true},
        {"Kova LB-3", true, true, PrinterModel::A, true},    // no reply
        {"Kova LB-3", false, false, PrinterModel::A, false}, // the connection test was not chosen
    };
    for (const Case& c : cases) {
        sim::SimOptions o;
        o.version = c.version;
        o.silent = c.silent;
        sim::SimPrinter printer(o);
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
        Link port;
        SerialSpec s;
        s.port = printer.path();
        ASSERT_TRUE(port.open(s).ok());
        PortIO link{port};
        EXPECT_EQ(ProbeConfigModel(link, c.tested, SystemClock::instance()), c.model) << c.version;
        // Waits so that whatever the probe sent has reached the simulator before its count is
        // read.
        SystemClock::instance().sleep(20);
        // A probed link shows 2 received, an unprobed one 0.
        EXPECT_EQ(printer.receivedCount(), c.probed ? 2u : 0u) << c.version;
    }
}

TEST(ModelProbe, OtherLinkKindsAreModelA)
{
    for (int kind : {int(kPortParallel), int(kPortUsbApi), int(kPortUsbClass)}) {
        test::FakeLinks links;
        ASSERT_TRUE(links.open(kind).ok()) << kind;
        EXPECT_EQ(ProbeConfigModel(links.io, true, links.clock), PrinterModel::A) << kind;
        // Both fakes' received text is joined, so an empty result means neither the parallel nor
        // the USB API side got a byte.
        EXPECT_EQ(links.lpt.received + links.api.printers[0].received, "") << kind;
    }
}

} // namespace
} // namespace kova
