#include <gtest/gtest.h>

#include <cerrno>

#include "link/FakeSerial.h"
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
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver driver{line};
    PortIO link{driver, clock};
};

TEST_F(ConnectTest, OpensWithTheDialogsSettings)
{
    link.PortType = kPortUsbApi;
    SerialChoice c;
    c.name = "com12";
    c.baud = 56000;
    c.stopBits = 2;
    c.parity = 1;
    c.hardwareFlow = false;
    ConnectResult r = ConnectSerial(link, c);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(link.PortOpened);
    EXPECT_EQ(link.PortType, kPortSerial);
    EXPECT_EQ(link.ComPortName, "COM12");
    EXPECT_EQ(link.WriteTimeout, 2000u);
    ASSERT_EQ(line.opens.size(), 1u);
    EXPECT_EQ(line.opens[0].first, "/dev/ttyS11");
    EXPECT_EQ(line.opens[0].second.stopBits, 2);
    EXPECT_EQ(line.opens[0].second.parity, 1);
    EXPECT_FALSE(line.opens[0].second.hardwareFlow);
    EXPECT_EQ(line.wire, ""); // no probe unless asked
}

TEST_F(ConnectTest, FailuresSayWhyAndLeaveNoLink)
{
    SerialChoice good;
    good.name = "COM1";
    ASSERT_TRUE(ConnectSerial(link, good).ok());

    SerialChoice bad;
    bad.name = "COM0";
    ConnectResult r = ConnectSerial(link, bad);
    EXPECT_EQ(r.outcome, ConnectOutcome::BadName);
    EXPECT_EQ(r.message.rfind("输入端口错误,请输入正确的端口名称\n", 0), 0u) << r.message;
    EXPECT_FALSE(link.PortOpened); // the old link was closed before the check
    EXPECT_EQ(link.ComHandle(), kNoHandle);

    line.openError = EACCES;
    r = ConnectSerial(link, good);
    EXPECT_EQ(r.outcome, ConnectOutcome::OpenFailed);
    EXPECT_EQ(r.message.rfind("串口没有打开\n/dev/ttyS0: 没有权限", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("dialout"), std::string::npos);
    EXPECT_FALSE(link.PortOpened);
}

TEST_F(ConnectTest, ProbeDecidesWhenAsked)
{
    SerialChoice c;
    c.name = "COM2";
    c.test = true;
    ConnectResult r = ConnectSerial(link, c); // nobody answers
    EXPECT_EQ(r.outcome, ConnectOutcome::TestFailed);
    EXPECT_EQ(r.message, "端口没有打开");
    EXPECT_FALSE(link.PortOpened);
    EXPECT_EQ(link.ComHandle(), kNoHandle);
    EXPECT_EQ(line.wire, "\x02k");

    line.arrive("Y", clock.now() + 120);
    EXPECT_TRUE(ConnectSerial(link, c).ok());
    EXPECT_TRUE(link.PortOpened);
}

} // namespace
} // namespace kova::test
