/*
 * Tests the model B configuration exchange: a read fetches one word per address into a ConfigModel
 * and EepromState, and an update sends framed writes back. Two rigs drive it. RigB runs PortIO
 * over a FakeSerialDriver and FakeLine on a ManualClock, with one scripted reply per read. SimRigB
 * talks to a SimPrinter over its port, and SimReplyClock waits in real time until a reply is
 * pending. Helpers split the captured wire into STX-led frames and pick out the 9-byte "KE" write
 * frames by address. The checks cover order, progress, what a failed read leaves behind, padding,
 * baud handling and rejected edits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimPrinter.h"
#include "config/ExchangeB.h"
#include "config/KovaRW.h"
#include "config/ParamMapB.h"
#include "link/FakeSerial.h"
#include "platform/RecordingPrompt.h"

namespace kova::test {
namespace {

// Every frame on the wire starts with this byte; FramesOf splits on it and each expected frame is
// built with it in front.
const std::string STX = "\x02";

// The 43 addresses a read asks for, one "Ke" frame each, in this order; 0x01, 0x17 and 0x29 to
// 0x2F are not in it. Position i here pairs with reply i in RigB::script and RepliesB, so index 28
// is 0x1E and index 29 is 0x1F.
const std::vector<std::string> kReadOrderB = {
    "00", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0C", "0D", "0E", "0F",
    "10", "11", "12", "13", "14", "15", "16", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F",
    "20", "21", "22", "23", "24", "25", "26", "27", "28", "30", "31", "32", "33",
};

// The 41 addresses an update writes, in order: the read list without 0x0C and 0x0D.
const std::vector<std::string> kWriteOrderB = {
    "00", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0E", "0F", "10",
    "11", "12", "13", "14", "15", "16", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F",
    "20", "21", "22", "23", "24", "25", "26", "27", "28", "30", "31", "32", "33",
};

// Splits a byte stream into frames, each running from one STX up to the next; for example
// "\x02Ke00\x02Ke02" gives two 5-byte frames.
std::vector<std::string> FramesOf(const std::string& wire)
{
    std::vector<std::string> frames;
    for (char ch : wire) {
        if (ch == STX[0])
            frames.emplace_back();
        // Bytes before the first STX belong to no frame and are dropped.
        if (!frames.empty())
            frames.back() += ch;
    }
    return frames;
}

// A write frame is exactly 9 bytes: STX, "KE", a two-character address and a four-character value,
// so STX+"KE000456" yields "00". Read frames are 5 bytes with a lowercase "Ke", so they never
// count.
std::vector<std::string> WritesOf(const std::vector<std::string>& frames)
{
    std::vector<std::string> out;
    for (const std::string& f : frames)
        if (f.size() == 9 && f.compare(1, 2, "KE") == 0)
            out.push_back(f.substr(3, 2));
    return out;
}

// Returns the first write frame for the address, or an empty string when there is none; the test
// cases use the empty string to mean "not written".
std::string WriteTo(const std::vector<std::string>& frames, const std::string& address)
{
    for (const std::string& f : frames)
        if (f.size() == 9 && f.compare(1, 2, "KE") == 0 && f.substr(3, 2) == address)
            return f;
    return {};
}

// A serial link to a fake printer whose clock only moves when waited on.
struct RigB {
    // Opens the port on the fake driver and marks it opened, so tests reach the closed-port paths
    // only by clearing PortOpened or calling CloseLink.
    RigB()
    {
        EXPECT_TRUE(link.OpenComPort("/dev/ttyS0", 9600, 8, 0, 1, 0));
        link.PortOpened = true;
    }
    // One reply per read, in read order; an empty one stays silent.
    void script(const std::vector<std::string>& replies)
    {
        // Reply i (0-based) is due at (i+1) times kConfigReplyWaitMs on the manual clock, so the
        // replies are spaced one reply wait apart. Shrinking the vector silences every read past
        // its end.
        for (std::size_t i = 0; i < replies.size(); ++i)
            if (!replies[i].empty())
                line.arrive(replies[i], static_cast<std::int64_t>(i + 1) * kConfigReplyWaitMs);
    }
    // Members are built in declaration order, and each one takes references to those above it, so
    // this order must be kept.
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver driver{line};
    PortIO link{driver, clock};
    RecordingPrompt prompt;
    ConfigContext context{link, prompt, clock};
};

// Fills every read position with "0001" and puts the given reply at the position of that address;
// an address not in kReadOrderB leaves all of them "0001".
std::vector<std::string> RepliesB(const std::string& address, const std::string& reply)
{
    std::vector<std::string> replies(kReadOrderB.size(), "0001");
    for (std::size_t i = 0; i < kReadOrderB.size(); ++i)
        if (kReadOrderB[i] == address)
            replies[i] = reply;
    return replies;
}

// What a read leaves behind: every edit filled, the counters decimal.
ConfigModel FilledModelB()
{
    // Word edits get "0001" and counters "0". This ensures that only the field a case changes can
    // make an update fail or drop a write.
    ConfigModel model = MakeInitialModelB();
    for (const ParamEntry& entry : ParamMapB()) {
        if (entry.kind == ParamKind::Word)
            model.at(entry.control).text = "0001";
        else if (entry.kind == ParamKind::Counter)
            model.at(entry.control).text = "0";
    }
    // Starts with the write button enabled, so the tests can check that an update leaves it
    // enabled.
    model.at("btnSetPrint").enabled = true;
    return model;
}

// Waits as long as the simulator takes to answer, so nothing hangs on the
// machine's speed.
class SimReplyClock final : public Clock {
public:
    explicit SimReplyClock(PortIO& link) : link_(link) {}
    std::int64_t now() override { return SystemClock::instance().now(); }
    void sleep(std::int64_t) override
    {
        // Ignores the requested time and polls every millisecond until four bytes are pending, the
        // length of a word reply such as "0001", or until 5000 ms of real time pass.
        for (std::int64_t end = now() + 5000; now() < end && link_.InputPending() < 4;)
            SystemClock::instance().sleep(1);
    }

private:
    PortIO& link_;
};

sim::SimOptions ModelBOptions()
{
    sim::SimOptions options;
    options.version = "Kova TL-200 V2.01";
    return options;
}

// Starts the simulator, loads its model B defaults and opens its port at 38400. The destructor
// closes the link.
struct SimRigB {
    SimRigB()
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
        printer.LoadModelBDefaults();
        EXPECT_TRUE(link.OpenComPort(printer.path(), 38400, 8, 0, 1, 0));
        link.PortOpened = true;
    }
    ~SimRigB() { link.CloseLink(); }
    sim::SimPrinter printer{ModelBOptions()};
    PortIO link;
    // Declared after link because it keeps a reference to it.
    SimReplyClock replyClock{link};
    RecordingPrompt prompt;
};

// Only word 0x00 is set here. The other expected values come from LoadModelBDefaults, and 0x0123
// must come back as the text "0123".
TEST(ExchangeB, ReadFetchesTheFortyThreeWordsInOrder)
{
    SimRigB rig;
    rig.printer.setWord(0x00, 0x0123);
    ConfigContext context{rig.link, rig.prompt, rig.replyClock};
    std::vector<int> progress;
    context.progress = [&](int done, int total) {
        EXPECT_EQ(total, 43);
        progress.push_back(done);
    };
    ConfigModel model = MakeInitialModelB();
    EepromState state;

    ASSERT_TRUE(ReadPrinterB(context, model, state));

    std::vector<std::string> expected;
    for (const std::string& address : kReadOrderB)
        expected.push_back(STX + "Ke" + address);
    // The simulator records every command it receives, so this checks that exactly one "Ke" frame
    // was sent per address and that nothing else was.
    EXPECT_EQ(rig.printer.commands(), expected);
    EXPECT_EQ(progress.size(), 43u);
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kReadDoneText)});
    EXPECT_EQ(rig.prompt.shown.at(0).caption, "设备配置");
    EXPECT_EQ(model.at("LabelLen").text, "0123");
    EXPECT_EQ(model.at("TphResolution").text, "0050");
    EXPECT_EQ(model.at("PrintTicketNumber").text, "2345");
    EXPECT_EQ(model.at("PrintDistanceRecord").text, "2");
    EXPECT_EQ(model.at("RgBaudeRate").index, 4);
    EXPECT_EQ(model.at("RgStopBit").index, 1);
    EXPECT_EQ(state.lastFlagWord(0x1E), 0x008C);
    for (const char* button : {"btnReadPrint", "btnSetPrint", "btnWrintFile"})
        EXPECT_TRUE(model.at(button).enabled) << button;
}

TEST(ExchangeB, ReadFailingAt1FKeepsWhatCameBefore)
{
    RigB rig;
    // Reply "00FF" goes to 0x1D at index 27, then "0003" to 0x1E. The vector keeps indexes 0 to
    // 28, so the read of 0x1F gets no answer.
    std::vector<std::string> replies = RepliesB("1D", "00FF");
    replies[28] = "0003"; // 0x1E
    replies.resize(29);   // nothing from 0x1F on
    rig.script(replies);
    ConfigModel model = MakeInitialModelB();
    // These start opposite to what 0x1E's "0003" sets, so the assertions show the read overwrote
    // them.
    model.at("RgSystemUnit").index = 0;
    model.at("CbRealTimeAllow").checked = false;
    EepromState state;
    // Seeded so the test can show a failed read leaves the flag word of the unanswered address
    // alone.
    state.lastFlagWords[0x1F] = 0x1234;

    EXPECT_FALSE(ReadPrinterB(rig.context, model, state));

    const auto frames = FramesOf(rig.line.wire);
    // 29 answered reads plus the unanswered read of 0x1F.
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames.back(), STX + "Ke1F");
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kReadFailText)});
    // 0x1D and 0x1E arrived.
    EXPECT_EQ(model.at("RgPrnMode").index, 1);
    EXPECT_EQ(model.at("RgOutPaperMode").index, 3);
    EXPECT_EQ(model.at("RgSystemUnit").index, 1);
    EXPECT_TRUE(model.at("CbRealTimeAllow").checked);
    EXPECT_EQ(state.lastFlagWord(0x1D), 0x00FF);
    // 0x1F on did not.
    EXPECT_EQ(state.lastFlagWord(0x1F), 0x1234);
    EXPECT_EQ(model.at("RgTagSensor").index, 0);
    // Addresses after 0x1F were never read, so these stay as MakeInitialModelB left them.
    EXPECT_EQ(model.at("RgBaudeRate").index, 2);
    EXPECT_EQ(model.at("SystemBufferSize").text, "");
    // After a failed read only the read button is enabled.
    EXPECT_TRUE(model.at("btnReadPrint").enabled);
    EXPECT_FALSE(model.at("btnSetPrint").enabled);
    EXPECT_FALSE(model.at("btnWrintFile").enabled);
}

TEST(ExchangeB, ReadEndsOnAReplyThatIsNotTheNumberNeeded)
{
    struct Case {
        std::string address;
        std::string reply;
    };
    // Each case puts one reply that is not four hex digits at one address. The message names that
    // address after the fixed failure text.
    const Case cases[] = {{"0A", "zz"}, {"0D", "0G00"}, {"1D", "XYZW"}, {"33", "on"}};
    for (const Case& c : cases) {
        RigB rig;
        rig.script(RepliesB(c.address, c.reply));
        ConfigModel model = MakeInitialModelB();
        EepromState state;
        EXPECT_FALSE(ReadPrinterB(rig.context, model, state)) << c.address;
        EXPECT_EQ(rig.prompt.messages(),
                  std::vector<std::string>{std::string(kReadFailText) + "\n地址:0x" + c.address})
            << c.address;
        EXPECT_TRUE(model.at("btnReadPrint").enabled) << c.address;
        EXPECT_FALSE(model.at("btnSetPrint").enabled) << c.address;
    }
}

TEST(ExchangeB, ReadNeedsAnOpenPort)
{
    RigB rig;
    // With the port marked closed, the read sends nothing and reports kPortNotOpenText.
    rig.link.PortOpened = false;
    ConfigModel model = MakeInitialModelB();
    EepromState state;
    EXPECT_FALSE(ReadPrinterB(rig.context, model, state));
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kPortNotOpenText)});
    EXPECT_EQ(rig.line.wire, "");
}

TEST(ExchangeB, UpdateFramesAgainstTheSimulator)
{
    SimRigB rig;
    ConfigModel model = MakeInitialModelB();
    EepromState state;
    // Reads first, so the update writes back the words the simulator holds plus the one edit.
    ConfigContext reader{rig.link, rig.prompt, rig.replyClock};
    ASSERT_TRUE(ReadPrinterB(reader, model, state));
    const std::size_t readCommands = rig.printer.commands().size();
    const std::uint16_t commBefore = rig.printer.word(0x20);
    model.at("LabelLen").text = "0456";
    model.at("RgStopBit").index = 0; // cannot reach the printer

    // A clock that is never advanced, so any pause before the done message would show as a
    // non-zero now().
    ManualClock clock;
    ConfigContext updater{rig.link, rig.prompt, clock};
    ASSERT_TRUE(UpdatePrinterB(updater, model, state));

    // Counts bytes since the simulator started. It is 43 reads of 5 bytes, the 9-byte "j34000\r\n"
    // frame and the 5-byte "JX01" frame, 41 writes of 9 bytes, then those two frames again: 612
    // bytes, waited for up to 5000 ms.
    ASSERT_TRUE(rig.printer.waitReceived(43 * 5 + 9 + 5 + 41 * 9 + 9 + 5, 5000));
    const auto all = rig.printer.commands();
    // Drops the read's commands and keeps only what the update sent.
    const std::vector<std::string> commands(all.begin() + static_cast<std::ptrdiff_t>(readCommands),
                                            all.end());
    // Two opening frames, 41 writes, then two closing frames that repeat the opening ones.
    ASSERT_EQ(commands.size(), 2u + 41u + 2u);
    EXPECT_EQ(commands[0], STX + "j34000\r\n");
    EXPECT_EQ(commands[1], STX + "JX01");
    EXPECT_EQ(WritesOf(commands), kWriteOrderB);
    EXPECT_EQ(commands[2], STX + "KE000456");
    EXPECT_EQ(commands[43], STX + "j34000\r\n");
    EXPECT_EQ(commands[44], STX + "JX01");
    EXPECT_EQ(rig.printer.word(0x00), 0x0456);
    // Word 0x20 reads back as before, even though RgStopBit was set to 0.
    EXPECT_EQ(rig.printer.word(0x20), commBefore);
    EXPECT_EQ(rig.printer.word(0x0A), 0x0929);
    EXPECT_EQ(clock.now(), 0) << "no pause before the message";
    EXPECT_EQ(rig.prompt.messages().back(), kUpdateDoneTextB);
    EXPECT_TRUE(model.at("btnSetPrint").enabled);
}

// Baud index 2 is written as "0007" and 6 as "000B" at 0x21. Index -1 means no selection, so 0x21
// is skipped and 40 words are sent. Frames are the writes plus the four opening and closing
// frames.
TEST(ExchangeB, UpdateWithAndWithoutABaudRate)
{
    struct Case {
        int baud;
        std::size_t writes;
        std::string frame;
    };
    const Case cases[] = {
        {2, 41, STX + "KE210007"},
        {6, 41, STX + "KE21000B"},
        {-1, 40, ""},
    };
    for (const Case& c : cases) {
        RigB rig;
        ConfigModel model = FilledModelB();
        model.at("RgBaudeRate").index = c.baud;
        EepromState state;
        ASSERT_TRUE(UpdatePrinterB(rig.context, model, state)) << c.baud;
        const auto frames = FramesOf(rig.line.wire);
        EXPECT_EQ(WritesOf(frames).size(), c.writes) << c.baud;
        EXPECT_EQ(frames.size(), c.writes + 4) << c.baud;
        EXPECT_EQ(WriteTo(frames, "21"), c.frame) << c.baud;
        EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kUpdateDoneTextB)});
    }
}

// Short edits are zero-padded on the left to four characters. Lowercase hex passes as typed,
// "12345" is cut to its first four characters, and an empty edit skips address 0x00.
TEST(ExchangeB, ShortEditsArePaddedAndEmptyOnesLeftOut)
{
    struct Case {
        std::string text;
        std::string frame; // empty: not written
    };
    const Case cases[] = {
        {"0400", STX + "KE000400"}, {"50", STX + "KE000050"},    {"7", STX + "KE000007"},
        {"abc", STX + "KE000abc"},  {"12345", STX + "KE001234"}, {"", ""},
    };
    for (const Case& c : cases) {
        RigB rig;
        ConfigModel model = FilledModelB();
        model.at("LabelLen").text = c.text;
        EepromState state;
        ASSERT_TRUE(UpdatePrinterB(rig.context, model, state)) << c.text;
        const auto frames = FramesOf(rig.line.wire);
        EXPECT_EQ(WriteTo(frames, "00"), c.frame) << c.text;
        EXPECT_EQ(WritesOf(frames).size(), c.frame.empty() ? 40u : 41u) << c.text;
    }
}

// Validation runs before any frame, so nothing reaches the wire. A word field reports its own name
// and address, while the counter PrintTicketNumber gets the general failure text with its address.
TEST(ExchangeB, ValuesThatAreNotHexadecimalSendNothing)
{
    struct Case {
        std::string control;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"LabelLen", "12G", "“标签长度”的值只能是十六进制数字!\n地址:0x00"},
        {"ValidSpeed", "-1", "“速度上下限制”的值只能是十六进制数字!\n地址:0x28"},
        {"PrintTicketNumber", "12a", std::string(kUpdateFailText) + "\n地址:0x0A"},
        {"PrintTicketNumber", "", std::string(kUpdateFailText) + "\n地址:0x0A"},
    };
    for (const Case& c : cases) {
        RigB rig;
        ConfigModel model = FilledModelB();
        model.at(c.control).text = c.text;
        EepromState state;
        EXPECT_FALSE(UpdatePrinterB(rig.context, model, state)) << c.control;
        EXPECT_EQ(rig.line.wire, "") << c.control;
        EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{c.message}) << c.control;
        EXPECT_TRUE(model.at("btnSetPrint").enabled) << c.control;
    }
}

// An update makes no open-port check of its own. It fails on its first write and shows only
// kUpdateFailText.
TEST(ExchangeB, UpdateOnAClosedPortFailsAtTheFirstWrite)
{
    RigB rig;
    rig.link.CloseLink();
    ConfigModel model = FilledModelB();
    EepromState state;
    EXPECT_FALSE(UpdatePrinterB(rig.context, model, state));
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kUpdateFailText)});
    EXPECT_TRUE(model.at("btnSetPrint").enabled);
}

} // namespace
} // namespace kova::test
