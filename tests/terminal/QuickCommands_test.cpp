// The quick commands against the simulated printer, and over fakes where a
// link kind or a failure is needed.
#include <gtest/gtest.h>

#include <functional>

#include "SimPrinter.h"
#include "link/FakeLinks.h"
#include "platform/RecordingPrompt.h"
#include "terminal/QuickCommands.h"

namespace kova {
namespace {

// Members initialise in declaration order: the printer is started and port is opened on its path
// inside the constructor body, after link wraps port and q ties link, prompt and the system clock
// together.
struct SimRig {
    explicit SimRig(sim::SimOptions o = {}) : printer(std::move(o))
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
        SerialSpec s;
        s.port = printer.path();
        EXPECT_TRUE(port.open(s).ok());
    }
    sim::SimPrinter printer;
    Link port;
    PortIO link{port};
    RecordingPrompt prompt;
    QuickContext q{link, prompt, SystemClock::instance()};
};

// The version is cut at its zero byte, and each query shows its reply under its own caption. The
// printer records one command per query, in the order the queries ran.
TEST(QuickCommands, QueriesShowTheReply)
{
    sim::SimOptions o;
    o.version = std::string("LP-2824\0junk", 12); // shown up to the zero byte
    SimRig rig(o);
    EXPECT_EQ(QueryVersion(rig.q), QuickOutcome::Done);
    ASSERT_EQ(rig.prompt.shown.size(), 1u);
    EXPECT_EQ(rig.prompt.shown[0].text, "版本号是:LP-2824");
    EXPECT_EQ(rig.prompt.shown[0].caption, "查询版本号");
    EXPECT_EQ(QueryFonts(rig.q), QuickOutcome::Done);
    EXPECT_EQ(rig.prompt.shown.back().text, "FONTS\r\nSIMSUN.TTF\r\nARIAL.TTF\r\n");
    EXPECT_EQ(QueryBitmaps(rig.q), QuickOutcome::Done);
    EXPECT_EQ(rig.prompt.shown.back().caption, "查询位图");
    EXPECT_EQ(rig.printer.commands(), (std::vector<std::string>{"\x02v", "\x02WF", "\x02WG"}));
}

// Only the version query shows a message box; the font and bitmap queries return NoReply without
// showing any.
TEST(QuickCommands, SilentPrinter)
{
    sim::SimOptions o;
    o.silent = true;
    SimRig rig(o);
    EXPECT_EQ(QueryVersion(rig.q), QuickOutcome::NoReply);
    // Never an empty version: no reply is said as such.
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{"打印机没有回应"});
    EXPECT_NE(rig.prompt.shown.back().icon, Icon::Information);
    EXPECT_EQ(QueryFonts(rig.q), QuickOutcome::NoReply);
    EXPECT_EQ(QueryBitmaps(rig.q), QuickOutcome::NoReply);
    EXPECT_EQ(rig.prompt.messages().size(), 1u); // no box for an empty font or bitmap list
}

// Each command on the closed link returns NotOpen with the same text but its own caption, reset
// included, and the printer receives no bytes at all.
TEST(QuickCommands, NothingIsSentWithoutAnOpenPort)
{
    SimRig rig;
    rig.link.CloseLink();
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
    EXPECT_EQ(rig.printer.receivedCount(), 0u);
}

// confirmAnswers are used in order: the first ClearFonts is declined and returns Cancelled, while
// the second goes ahead and shows its warning as the only message. Six received bytes means the
// three two-byte commands.
TEST(QuickCommands, ResetSelfTestAndClearFontsOverSerial)
{
    SimRig rig;
    ResetResult r = ResetPrinter(rig.q);
    EXPECT_EQ(r.outcome, QuickOutcome::Done);
    EXPECT_FALSE(r.usbClosed);
    EXPECT_TRUE(rig.link.PortOpened()); // a serial link stays open, without a message
    EXPECT_EQ(PrintSelfTest(rig.q), QuickOutcome::Done);
    rig.prompt.confirmAnswers = {false, true};
    EXPECT_EQ(ClearFonts(rig.q), QuickOutcome::Cancelled);
    EXPECT_EQ(ClearFonts(rig.q), QuickOutcome::Done);
    EXPECT_EQ(rig.prompt.messages(),
              std::vector<std::string>{"清空字库大约需要10分钟的时间,在这段时间中,请不要进行任何操作!"});
    ASSERT_TRUE(rig.printer.waitReceived(6, 2000));
    EXPECT_EQ(rig.printer.commands(), (std::vector<std::string>{"\x01#", "\x02Z", "\x02Q"}));
}

// The fake serial line is stalled with no driver buffer, so every write fails. The fake clock
// advances by each command's own wait, 2000 ms except 3000 ms for the version query, and the
// failure wording differs between the first two commands and the last two.
TEST(QuickCommands, WriteFailuresSayWhichCommandAfterItsOwnWait)
{
    test::FakeLinks links;
    ASSERT_TRUE(links.open(kPortSerial).ok());
    links.line.stalled = true;
    links.line.driverBuffer = 0;
    RecordingPrompt prompt;
    QuickContext q{links.io, prompt, links.clock};
    struct Case {
        std::function<QuickOutcome()> run;
        std::int64_t waitedMs;
    };
    const Case cases[] = {
        {[&] { return ResetPrinter(q).outcome; }, 2000},
        {[&] { return QueryFonts(q); }, 2000},
        {[&] { return QueryVersion(q); }, 3000},
        {[&] { return PrintSelfTest(q); }, 2000},
    };
    for (const Case& c : cases) {
        const std::int64_t start = links.clock.now();
        EXPECT_EQ(c.run(), QuickOutcome::WriteFailed);
        EXPECT_EQ(links.clock.now() - start, c.waitedMs);
    }
    EXPECT_EQ(prompt.messages(),
              (std::vector<std::string>{"数据发送失败!", "数据发送失败!", "发送数据失败", "发送数据失败"}));
}

// Over the USB class link, reset sends its command, waits 2000 ms on the fake clock, shows its
// message and closes the link. The link's kind then reads as serial, so the next command returns
// NotOpen.
TEST(QuickCommands, ResetOverUsbClosesTheLink)
{
    test::FakeLinks links;
    ASSERT_TRUE(links.open(kPortUsbClass).ok());
    RecordingPrompt prompt;
    QuickContext q{links.io, prompt, links.clock};
    ResetResult r = ResetPrinter(q);
    EXPECT_TRUE(r.usbClosed);
    EXPECT_EQ(links.clock.now(), 2000);
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"打印机复位成功,请关闭打印机重新进行连接!"});
    EXPECT_FALSE(links.link.opened());
    EXPECT_EQ(links.link.kind(), kPortSerial);
    EXPECT_EQ(links.cls.openNumber, 0);
    EXPECT_EQ(links.cls.printers[0].received, "\x01#");
    EXPECT_EQ(QueryVersion(q), QuickOutcome::NotOpen); // the next command meets the closed port
}

// The hex view inserts two digits and a space, while the text view inserts the byte as a <\xNN>
// escape with uppercase digits.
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
