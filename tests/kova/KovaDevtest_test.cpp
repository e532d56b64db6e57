// kova devtest as a user runs it, against the simulated printer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "RunKova.h"
#include "SimPrinter.h"
#include "devicetest/DeviceTest.h"

namespace kova {
using namespace kova::test;

namespace {

#include "../devicetest/label_fixture.inc"

// Each test gets its own simulated printer; SetUp starts it, and a failed start stops the test at
// once with the simulator's error text.
class KovaDevtest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
    }
    // Takes the arguments by value so it can put "devtest" in front and the fixture printer's
    // "--port" path at the end without touching the caller's vector.
    Result devtest(std::vector<std::string> args)
    {
        args.insert(args.begin(), "devtest");
        args.push_back("--port");
        args.push_back(printer.path());
        return Kova(args);
    }
    sim::SimPrinter printer;
};

TEST_F(KovaDevtest, QueriesPrintWhatTheDialogShows)
{
    // One query per case: its arguments, the exact stdout kova must print, and the single command
    // the printer must have received for it.
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string command;
    };
    const Case cases[] = {
        {{"auth"}, "认证成功,返回值为:  4B 4F 56 41 2D 4F 4B 21\n", std::string(kCmdAuthenticate)},
        {{"money"}, "1234.56\n", "\x02#Z"},
        {{"device-id"}, "000000000001\n", "\x02#N"},
        {{"firmware"}, "KOVA-DT FW 2.07\n", "\x02#V"},
    };
    for (const Case& c : cases) {
        // Empties what the printer has received so far, so commands() holds only this run's
        // command and not those of earlier cases.
        printer.clearReceived();
        Result r = devtest(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(printer.commands(), std::vector<std::string>{c.command});
    }
}

TEST_F(KovaDevtest, DeviceNumberIsWrittenAndReadBack)
{
    // Writes the number, reads it back through kova, then checks the simulator's own stored value,
    // so the read is not merely echoing the write.
    Result r = devtest({"device-id", "--set", "860012345678"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "写设备号成功\n");
    r = devtest({"device-id"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "860012345678\n");
    EXPECT_EQ(printer.deviceNumber(), "860012345678");
}

TEST_F(KovaDevtest, BadInputIsRefusedBeforeSending)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Two device numbers that are refused (eleven digits; twelve characters with a letter) and two
    // refused copy counts (five digits; a non-digit). Each must exit 2 with stderr naming the
    // problem.
    const Case cases[] = {
        {{"device-id", "--set", "12345678901"}, "输入的设备号格式不正确"},
        {{"device-id", "--set", "12345678901a"}, "输入的设备号格式不正确"},
        {{"label", "--copies", "12345"}, "--copies"},
        {{"label", "--copies", "1a"}, "--copies"},
    };
    for (const Case& c : cases) {
        Result r = devtest(c.args);
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Checked once after every case has run, so it shows that none of the four refused inputs put
    // a single byte on the port.
    EXPECT_EQ(printer.receivedCount(), 0u);
}

TEST_F(KovaDevtest, LabelArrivesByteForByte)
{
    Result r = devtest({"label", "--copies", "7"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Kova prints nothing for a label, so the test waits until the printer holds as many bytes as
    // the first fixture, then compares both the raw bytes and the label the simulator took from
    // them.
    const std::string expected(kLabelFixtures[0].bytes.begin(), kLabelFixtures[0].bytes.end());
    ASSERT_TRUE(printer.waitReceived(expected.size(), 2000));
    EXPECT_EQ(printer.received(), expected);
    EXPECT_EQ(printer.label(), expected);

    printer.clearReceived();
    // An empty copy count is accepted with status 0, and the bytes must equal the fixture at index
    // 4; clearReceived above keeps the first label out of that comparison.
    r = devtest({"label", "--copies", ""});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string empty(kLabelFixtures[4].bytes.begin(), kLabelFixtures[4].bytes.end());
    ASSERT_TRUE(printer.waitReceived(empty.size(), 2000));
    EXPECT_EQ(printer.label(), empty);
}

TEST_F(KovaDevtest, ClearMoneySendsAllTwentyFour)
{
    Result r = devtest({"clear-money"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "清空金额成功!\n");
    // Waits for 24 × 11 = 264 bytes before counting the clear commands, because they may still be
    // in flight when kova has already exited.
    ASSERT_TRUE(printer.waitReceived(24 * 11, 2000));
    EXPECT_EQ(printer.clearCommands(), 24);
    EXPECT_EQ(printer.money(), "0.00");
}

TEST_F(KovaDevtest, NoReplyOrAWrongOneExitsOne)
{
    // With the printer silent, a query gets no reply. Both money and auth must exit 1 and print
    // nothing on stdout; only stderr explains.
    printer.setSilent(true);
    Result r = devtest({"money"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("没有收到数据!"), std::string::npos) << r.err;
    r = devtest({"auth"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("没有收到数据"), std::string::npos) << r.err;
}

TEST(KovaDevtestAuth, AnUnauthenticPrinterExitsOneWithTheResult)
{
    // Built outside the fixture because the reply must be set in SimOptions before the printer is
    // constructed. A different reply makes kova print the failure line with the reply bytes in hex
    // and exit 1.
    sim::SimOptions o;
    o.authReply = "VEXA-OK!!!";
    sim::SimPrinter printer(o);
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    Result r = Kova({"devtest", "auth", "--port", printer.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "认证失败,返回值为:  56 45 58 41 2D 4F 4B 21 21 21\n");
}

} // namespace
} // namespace kova
