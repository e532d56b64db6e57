/*
 * Tests serial connection setup: AcceptPortName and SerialDevicePath turn typed names into device
 * paths, and Link::open takes a SerialSpec through FakeLinks. The tests cover the dialog settings,
 * replacing an open USB link, failure outcomes and their messages, and the optional connection
 * probe.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "link/FakeLinks.h"
#include "link/SerialConnect.h"

namespace kova::test {
namespace {

TEST(PortName, AcceptsComNamesAndCharacterDevices)
{
    struct Case {
        const char* typed;
        const char* accepted;
        const char* device;
    };
    // COMn is accepted in any case as uppercase COMn and maps to /dev/ttyS(n-1). Existing
    // character devices are kept as typed. COM0, non-digits, trailing text, directories and bare
    // device names are rejected.
    const Case cases[] = {
        {"com3", "COM3", "/dev/ttyS2"},
        {"COM1", "COM1", "/dev/ttyS0"},
        {"COM12", "COM12", "/dev/ttyS11"},
        {"/dev/null", "/dev/null", "/dev/null"}, // a character device, kept as typed
        {"COM", "", ""},
        {"COM0", "", ""},
        {"COMA", "", ""},
        {"COM1X", "", ""},
        {"", "", ""},
        {"/dev", "", ""}, // exists, but not a character device
        {"/dev/no-such-port", "", ""},
        {"ttyS0", "", ""},
    };
    for (const Case& c : cases) {
        std::string accepted = AcceptPortName(c.typed);
        EXPECT_EQ(accepted, c.accepted) << c.typed;
        if (!accepted.empty()) {
            EXPECT_EQ(SerialDevicePath(accepted), c.device) << c.typed;
        }
    }
}

class ConnectTest : public ::testing::Test {
protected:
    FakeLinks links;
    FakeLine& line = links.line;
    Link& link = links.link;
    ManualClock& clock = links.clock;
};

TEST_F(ConnectTest, OpensWithTheDialogsSettings)
{
    ASSERT_TRUE(links.open(kPortUsbApi).ok());
    SerialSpec c;
    c.port = "com12";
    c.baud = BaudRate::Bps56000;
    c.stopBits = StopBits::Two;
    c.parity = Parity::Odd;
    c.flow = Flow::Software;
    // Opening serial while a USB API link is open releases that printer first.
    ConnectResult r = link.open(c);
    ASSERT_TRUE(r.ok()) << r.message;
    const LinkState state = link.state();
    EXPECT_TRUE(state.open());
    EXPECT_EQ(state.kind, kPortSerial);
    EXPECT_EQ(state.ComPortName, "COM12");
    EXPECT_EQ(state.PortName, "RIVUD-1"); // what the last USB link was called
    EXPECT_EQ(links.api.openCount(), 0u); // the API-mode printer was let go
    ASSERT_EQ(line.opens.size(), 1u);
    EXPECT_EQ(line.opens[0].first, "/dev/ttyS11");
    EXPECT_EQ(line.opens[0].second.baud, 56000);
    EXPECT_EQ(line.opens[0].second.stopBits, 2);
    // Odd parity is passed as 1, and software flow leaves hardware flow off. No probe is sent
    // because test is unset.
    EXPECT_EQ(line.opens[0].second.parity, 1);
    EXPECT_FALSE(line.opens[0].second.hardwareFlow);
    EXPECT_EQ(line.wire, ""); // no probe unless asked
}

TEST_F(ConnectTest, FailuresSayWhyAndLeaveNoLink)
{
    SerialSpec good;
    good.port = "COM1";
    ASSERT_TRUE(link.open(good).ok());

    SerialSpec bad;
    bad.port = "COM0";
    // A bad name closes the old link before the check, and the message starts with the bad-name
    // text.
    ConnectResult r = link.open(bad);
    EXPECT_EQ(r.outcome, ConnectOutcome::BadName);
    EXPECT_EQ(r.message.rfind("输入端口错误,请输入正确的端口名称\n", 0), 0u) << r.message;
    EXPECT_FALSE(link.opened()); // the old link was closed before the check
    EXPECT_EQ(link.ComHandle(), kNoHandle);

    line.openError = EACCES;
    r = link.open(good);
    EXPECT_EQ(r.outcome, ConnectOutcome::OpenFailed);
    // An open failure's message starts with the port-not-open line and then the device path and
    // reason, which mentions dialout.
    EXPECT_EQ(r.message.rfind("串口没有打开\n/dev/ttyS0: 没有权限", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("dialout"), std::string::npos);
    EXPECT_FALSE(link.opened());
    EXPECT_EQ(link.state().status, LinkStatus::Closed);
}

TEST_F(ConnectTest, ProbeDecidesWhenAsked)
{
    SerialSpec c;
    c.port = "COM2";
    c.test = true;
    // With test set the probe is sent. With no answer the open fails with TestFailed and no
    // handle.
    ConnectResult r = link.open(c); // nobody answers
    EXPECT_EQ(r.outcome, ConnectOutcome::TestFailed);
    EXPECT_EQ(r.message, "端口没有打开\n打印机在 1000 毫秒内没有回答连接测试");
    EXPECT_FALSE(link.opened());
    EXPECT_EQ(link.ComHandle(), kNoHandle);
    EXPECT_EQ(line.wire, "\x02k");

    // A Y arriving 120 ms into the next attempt lets the same spec open.
    line.arrive("Y", clock.now() + 120);
    EXPECT_TRUE(link.open(c).ok());
    EXPECT_TRUE(link.opened());
}

} // namespace
} // namespace kova::test
