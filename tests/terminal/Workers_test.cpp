// The send and receive workers against the simulated printer, with the
// window's steps recorded instead of shown.
#include <gtest/gtest.h>

#include <mutex>

#include "SimPrinter.h"
#include "link/SerialConnect.h"
#include "terminal/Workers.h"

namespace kova {
namespace {

// The workers call these callbacks from their own threads, so every counter and the received text
// are guarded by mu; read runs a lambda under the same lock for the test thread.
struct Host : WorkerHost {
    std::mutex mu;
    std::string toSend;
    std::string received;
    int failures = 0, losses = 0, enables = 0, disables = 0;

    void setSendEnabled(bool on) override
    {
        std::lock_guard l(mu);
        (on ? enables : disables)++;
    }
    void sendFailed() override
    {
        std::lock_guard l(mu);
        ++failures;
    }
    void ShowReceived(const std::string& chunk) override
    {
        std::lock_guard l(mu);
        received += chunk;
    }
    void linkLost() override
    {
        std::lock_guard l(mu);
        ++losses;
    }
    template <typename F> auto read(F f)
    {
        std::lock_guard l(mu);
        return f();
    }
};

// Polls every 5 ms on the system clock and returns false once ms have passed without done()
// holding.
bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    for (auto end = SystemClock::instance().now() + ms; !done(); SystemClock::instance().sleep(5))
        if (SystemClock::instance().now() > end)
            return false;
    return true;
}

// Members initialise in declaration order, so workers is built last from link, ui and host; the
// printer is started and link connected, without hardware flow, in the constructor body.
struct Rig {
    Rig()
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
        SerialChoice c;
        c.name = printer.path();
        c.hardwareFlow = false;
        EXPECT_TRUE(ConnectSerial(link, c).ok());
    }
    sim::SimPrinter printer;
    PortIO link;
    DirectDispatcher ui;
    Host host;
    Workers workers{link, ui, host};
};

// Holding the printer with holdXoff keeps the first send going, so the second Send_Thread is
// refused; the printer then receives the five bytes exactly once.
TEST(Workers, SendWritesEveryByteAndOnlyOneSendRuns)
{
    Rig rig;
    rig.printer.holdXoff(true); // keeps the first send going while a second is tried
    SystemClock::instance().sleep(50);
    rig.host.toSend = std::string("\x02k\0\xD6\xD0", 5);
    ASSERT_TRUE(rig.workers.Send_Thread(rig.host.toSend));
    EXPECT_FALSE(rig.workers.Send_Thread(rig.host.toSend));
    rig.printer.holdXoff(false);
    ASSERT_TRUE(rig.printer.waitReceived(5, 3000));
    ASSERT_TRUE(WaitFor([&] { return !rig.workers.sending(); }));
    SystemClock::instance().sleep(50);
    EXPECT_EQ(rig.printer.received(), rig.host.toSend); // once, not twice
    EXPECT_EQ(rig.host.read([&] { return rig.host.failures; }), 0);
    EXPECT_GE(rig.host.read([&] { return rig.host.enables; }), 1);
}

// With the printer held for the whole send, the send ends with exactly one sendFailed.
TEST(Workers, StalledPrinterFailsTheSendOnce)
{
    Rig rig;
    rig.printer.holdXoff(true);
    SystemClock::instance().sleep(50);
    rig.host.toSend = std::string(50, 'x');
    ASSERT_TRUE(rig.workers.Send_Thread(rig.host.toSend));
    ASSERT_TRUE(WaitFor([&] { return !rig.workers.sending(); }));
    EXPECT_EQ(rig.host.read([&] { return rig.host.failures; }), 1);
}

// After StopReceiving, a second receiver is started; the flood covers every byte value across 3000
// bytes except 0x11 and 0x13, which are replaced by 'x'. When the printer vanishes, linkLost fires
// once, and Shutdown adds no second report.
TEST(Workers, ReceiverKeepsEverythingAndOneReceiverRuns)
{
    Rig rig;
    rig.workers.ReceiveRunning = true;
    rig.workers.Receive_Thread();
    // A second start replaces the first: never two pollers sharing a reply.
    rig.workers.StopReceiving();
    rig.workers.ReceiveRunning = true;
    rig.workers.Receive_Thread();
    std::string flood;
    for (int i = 0; i < 3000; ++i)
        flood.push_back(static_cast<char>(i % 256 == 0x11 || i % 256 == 0x13 ? 'x' : i % 256));
    rig.printer.send(flood);
    ASSERT_TRUE(
        WaitFor([&] { return rig.host.read([&] { return rig.host.received.size(); }) >= flood.size(); }));
    EXPECT_TRUE(rig.host.read([&] { return rig.host.received == flood; }));

    rig.printer.vanish();
    ASSERT_TRUE(WaitFor([&] { return rig.host.read([&] { return rig.host.losses; }) == 1; }));
    rig.workers.Shutdown();
    EXPECT_EQ(rig.host.read([&] { return rig.host.losses; }), 1);
}

} // namespace
} // namespace kova
