// The quick commands against the simulated printer, and over fakes where a
// link kind or a failure is needed.
#include <gtest/gtest.h>

#include "SimPrinter.h"
#include "link/FakeSerial.h"
#include "link/FakeUsb.h"
#include "link/SerialConnect.h"
#include "platform/RecordingPrompt.h"
#include "terminal/QuickCommands.h"

namespace kova {
namespace {

struct CountingPane : ReceiveControl {
    int pauses = 0, resumes = 0;
    void pauseReceiving(int) override { ++pauses; }
    void resumeReceiving() override { ++resumes; }
};

struct SimRig {
    explicit SimRig(sim::SimOptions o = {}) : printer(std::move(o))
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
        SerialChoice c;
        c.name = printer.path();
        EXPECT_TRUE(ConnectSerial(link, c).ok());
    }
    sim::SimPrinter printer;
    PortIO link;
    RecordingPrompt prompt;
    CountingPane pane;
    QuickContext q{link, prompt, pane, SystemClock::instance()};
};

TEST(QuickCommands, QueriesShowTheReplyAndResumeReceiving)
{
    sim::SimOptions o;
    o.version = std::string("LP-2824\0junk", 12); // shown up to the zero byte
    SimRig rig(o);
    EXPECT_EQ(QueryVersion(rig.q), QuickOutcome::Done);
    ASSERT_EQ(rig.prompt.shown.size(), 1u);
    EXPECT_EQ(rig.prompt.shown[0].text, "版本号是:LP-2824");
    EXPECT_EQ(rig.prompt.shown[0].caption, "查询版本号");
    EXPECT_EQ(rig.link.WriteTimeout, 3000u);
    EXPECT_EQ(QueryFonts(rig.q), QuickOutcome::Done);
    EXPECT_EQ(rig.prompt.shown.back().text, "FONTS\r\nSIMSUN.TTF\r\nARIAL.TTF\r\n");
    EXPECT_EQ(QueryBitmaps(rig.q), QuickOutcome::Done);
    EXPECT_EQ(rig.prompt.shown.back().caption, "查询位图");
    EXPECT_EQ(rig.pane.pauses, 3);
    EXPECT_EQ(rig.pane.resumes, 3);
    EXPECT_EQ(rig.printer.commands(), (std::vector<std::string>{"\x02v", "\x02WF", "\x02WG"}));
}

TEST(QuickCommands, SilentPrinter)
{
    sim::SimOptions o;
    o.silent = true;
    SimRig rig(o);
    EXPECT_EQ(QueryVersion(rig.q), QuickOutcome::NoReply);
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{"版本号是:"});
    EXPECT_EQ(QueryFonts(rig.q), QuickOutcome::NoReply);
    EXPECT_EQ(QueryBitmaps(rig.q), QuickOutcome::NoReply);
    EXPECT_EQ(rig.prompt.messages().size(), 1u); // no box for an empty font or bitmap list
    EXPECT_EQ(rig.pane.resumes, 3);
}

TEST(QuickCommands, NothingIsSentWithoutAnOpenPort)
{
    SimRig rig;
    rig.link.PortOpened = false;
    struct Case {
        QuickOutcome (*run)(QuickContext&);
        const char* caption;
    };
    const Case cases[] = {{QueryVersion, "查询版本号"},
                          {QueryFonts, "查询字库"},
                          {QueryBitmaps, "查询位图"},
                          {PrintSelfTest, "打印自检页"},
                          {ClearFonts, "清空字库"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(rig.q), QuickOutcome::NotOpen) << c.caption;
        EXPECT_EQ(rig.prompt.shown.back().text, "端口没有打开,请先打开端口!");
        EXPECT_EQ(rig.prompt.shown.back().caption, c.caption);
    }
    EXPECT_EQ(ResetPrinter(rig.q).outcome, QuickOutcome::NotOpen);
    EXPECT_EQ(rig.prompt.shown.back().caption, "复位");
    EXPECT_EQ(rig.pane.pauses, 0);
    EXPECT_EQ(rig.printer.receivedCount(), 0u);
}

TEST(QuickCommands, ResetSelfTestAndClearFontsOverSerial)
{
    SimRig rig;
    ResetResult r = ResetPrinter(rig.q);
    EXPECT_EQ(r.outcome, QuickOutcome::Done);
    EXPECT_FALSE(r.usbClosed);
    EXPECT_TRUE(rig.link.PortOpened); // a serial link stays open, without a message
    EXPECT_EQ(PrintSelfTest(rig.q), QuickOutcome::Done);
    rig.prompt.confirmAnswers = {false, true};
    EXPECT_EQ(ClearFonts(rig.q), QuickOutcome::Cancelled);
    EXPECT_EQ(ClearFonts(rig.q), QuickOutcome::Done);
    EXPECT_EQ(rig.prompt.messages(),
              std::vector<std::string>{"清空字库大约需要10分钟的时间,在这段时间中,请不要进行任何操作!"});
    ASSERT_TRUE(rig.printer.waitReceived(6, 2000));
    EXPECT_EQ(rig.printer.commands(), (std::vector<std::string>{"\x01#", "\x02Z", "\x02Q"}));
    EXPECT_EQ(rig.pane.pauses, 0); // these read nothing and leave receiving alone
}

TEST(QuickCommands, WriteFailuresSayWhichCommand)
{
    ManualClock clock;
    test::FakeLine line{clock};
    test::FakeSerialDriver driver{line};
    PortIO link{driver, clock};
    ASSERT_TRUE(link.OpenComPort("/dev/ttyS0", 9600, 8, 0, 1, 0));
    link.PortOpened = true;
    line.stalled = true;
    line.driverBuffer = 0;
    RecordingPrompt prompt;
    CountingPane pane;
    QuickContext q{link, prompt, pane, clock};
    EXPECT_EQ(ResetPrinter(q).outcome, QuickOutcome::WriteFailed);
    EXPECT_EQ(QueryFonts(q), QuickOutcome::WriteFailed);
    EXPECT_EQ(QueryVersion(q), QuickOutcome::WriteFailed);
    EXPECT_EQ(PrintSelfTest(q), QuickOutcome::WriteFailed);
    EXPECT_EQ(prompt.messages(),
              (std::vector<std::string>{"数据发送失败!", "数据发送失败!", "发送数据失败", "发送数据失败"}));
    EXPECT_EQ(pane.resumes, 2); // the queries restart receiving on the way out
}

TEST(QuickCommands, ResetOverUsbClosesTheLink)
{
    ManualClock clock;
    test::FakeLine line{clock};
    test::FakeSerialDriver driver{line};
    test::FakeUsbClass cls;
    PortIO link{driver, clock, LinkLibraries{nullptr, nullptr, &cls}};
    cls.add();
    link.PortType = kPortUsbClass;
    link.UsbHandle = static_cast<std::uint32_t>(cls.OpenViVIZUdeveru(1));
    link.PortOpened = true;
    RecordingPrompt prompt;
    NoReceivePane pane;
    QuickContext q{link, prompt, pane, clock};
    ResetResult r = ResetPrinter(q);
    EXPECT_TRUE(r.usbClosed);
    EXPECT_EQ(clock.now(), 2000);
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"打印机复位成功,请关闭打印机重新进行连接!"});
    EXPECT_FALSE(link.PortOpened);
    EXPECT_EQ(link.PortType.load(), kPortSerial);
    EXPECT_EQ(cls.openNumber, 0);
    EXPECT_EQ(cls.printers[0].received, "\x01#");
    EXPECT_EQ(QueryVersion(q), QuickOutcome::NotOpen); // the next command meets the closed port
}

TEST(QuickCommands, ControlCharacterInsertion)
{
    struct Case {
        unsigned char byte;
        bool hex;
        const char* text;
    };
    const Case cases[] = {{0x01, true, "01 "},      {0x01, false, "<\\x01>"}, {0x02, true, "02 "},
                          {0x02, false, "<\\x02>"}, {0x0D, true, "0D "},      {0x0D, false, "<\\x0D>"}};
    for (const Case& c : cases)
        EXPECT_EQ(ControlInsertion(c.byte, c.hex), c.text);
}

} // namespace
} // namespace kova
