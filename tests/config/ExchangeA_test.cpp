/*
 * Tests how model A's printer words are read and written through ReadPrinterA and UpdatePrinterA.
 * Rig drives a fake line on a manual clock, with scripted replies timed in multiples of
 * kConfigReplyWaitMs, and covers silences, bad replies and refused edits. SimRig drives a
 * simulated printer over a real port, and ReplyClock polls it until a reply is pending. Both rigs
 * split the wire at STX into frames and pick out word writes as 9-byte "KE" frames. The tests
 * check frame order, the addresses written, prompt texts and captions, the enabled state of the
 * buttons, and the time spent on the clock.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SimPrinter.h"
#include "config/ExchangeA.h"
#include "config/KovaRW.h"
#include "config/ParamMapA.h"
#include "link/FakeSerial.h"
#include "platform/RecordingPrompt.h"

namespace kova::test {
namespace {

// Every frame starts with byte 02h, and Frames splits the wire there.
const std::string STX = "\x02";

// 74 addresses in read order, 40 before 21. A failure at 21 therefore comes after the USB id has
// already been applied; see ReadStopsWhereTheWordStaysSilent.
const std::vector<std::string> kReadOrder = {
    "00", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0C", "0D", "0E", "0F",
    "10", "11", "12", "13", "14", "15", "16", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F",
    "20", "40", "21", "22", "23", "24", "25", "26", "27", "28", "2A", "2B", "2C", "2D", "30",
    "31", "32", "33", "34", "35", "36", "37", "38", "39", "3A", "3B", "3E", "3F", "41", "44",
    "45", "46", "47", "48", "4E", "4F", "50", "51", "52", "42", "4A", "4B", "4C", "4D",
};

// 68 addresses in write order. Compared with the read, it leaves out 0C, 0D and 4A..4D, and it
// moves 50 to after 23 and 40 to after 3F.
const std::vector<std::string> kWriteOrder = {
    "00", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0E", "0F", "10", "11", "12", "13",
    "14", "15", "16", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F", "20", "21", "22", "23", "50", "24",
    "25", "26", "27", "28", "2A", "2B", "2C", "2D", "30", "31", "32", "33", "34", "35", "36", "37", "38",
    "39", "3A", "3B", "3E", "3F", "40", "41", "44", "45", "46", "47", "48", "4E", "4F", "51", "52", "42",
};

// Frames as they went out, split at each STX.
std::vector<std::string> Frames(const std::string& wire)
{
    std::vector<std::string> frames;
    for (char ch : wire) {
        // Bytes before the first STX belong to no frame and are dropped.
        if (ch == STX[0])
            frames.emplace_back();
        if (!frames.empty())
            frames.back() += ch;
    }
    return frames;
}

// Addresses of the word writes among the frames, in order.
std::vector<std::string> WrittenAddresses(const std::vector<std::string>& frames)
{
    std::vector<std::string> out;
    for (const std::string& f : frames)
        if (f.size() == 9 && f.compare(1, 2, "KE") == 0)
            out.push_back(f.substr(3, 2));
    return out;
}

std::string FrameFor(const std::vector<std::string>& frames, const std::string& address)
{
    // Returns the first write to the address, or an empty string when the address was never
    // written.
    for (const std::string& f : frames)
        if (f.size() == 9 && f.compare(1, 2, "KE") == 0 && f.substr(3, 2) == address)
            return f;
    return {};
}

// A serial link to a fake printer whose clock only moves when waited on.
struct Rig {
    Rig()
    {
        EXPECT_TRUE(link.OpenComPort("/dev/ttyS0", 115200, 8, 0, 1, 0));
        // ReadNeedsAnOpenPort clears this flag to test the open-port check.
        link.PortOpened = true;
    }
    // One reply per read, in read order; an empty one stays silent.
    void script(const std::vector<std::string>& replies)
    {
        // Reply i arrives once the manual clock reaches (i + 1) × kConfigReplyWaitMs. An empty
        // entry leaves a gap in which nothing arrives.
        for (std::size_t i = 0; i < replies.size(); ++i)
            if (!replies[i].empty())
                line.arrive(replies[i], static_cast<std::int64_t>(i + 1) * kConfigReplyWaitMs);
    }
    // Members initialise in declaration order, so each one is built before anything that takes a
    // reference to it.
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver driver{line};
    PortIO link{driver, clock};
    RecordingPrompt prompt;
    ConfigContext context{link, prompt, clock};
};

// What a read leaves behind: every edit filled, the counters decimal.
ConfigModel FilledModel()
{
    // Every Word edit is set to "0001" and every counter to "0", and btnSetPrint is enabled, so an
    // update has a full set of values to send.
    ConfigModel model = MakeInitialModelA();
    for (const ParamEntry& entry : ParamMapA()) {
        if (entry.kind == ParamKind::Word)
            model.at(entry.control).text = "0001";
        else if (entry.kind == ParamKind::Counter)
            model.at(entry.control).text = "0";
    }
    model.at("btnSetPrint").enabled = true;
    return model;
}

std::vector<std::string> RepliesWith(const std::string& address, const std::string& reply)
{
    // Every read is answered with "0001" except the one at `address`, which gets `reply`.
    std::vector<std::string> replies(kReadOrder.size(), "0001");
    for (std::size_t i = 0; i < kReadOrder.size(); ++i)
        if (kReadOrder[i] == address)
            replies[i] = reply;
    return replies;
}

// Waits as long as the simulator takes to answer, so nothing hangs on the
// machine's speed.
class ReplyClock final : public Clock {
public:
    explicit ReplyClock(PortIO& link) : link_(link) {}
    std::int64_t now() override { return SystemClock::instance().now(); }
    // Ignores the time asked for. It polls once a millisecond until at least four bytes are
    // pending, which is one word reply such as "0001", or until 5 s have passed.
    void sleep(std::int64_t) override
    {
        for (std::int64_t end = now() + 5000; now() < end && link_.InputPending() < 4;)
            SystemClock::instance().sleep(1);
    }

private:
    PortIO& link_;
};

struct SimRig {
    SimRig()
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
        printer.LoadModelADefaults();
        EXPECT_TRUE(link.OpenComPort(printer.path(), 38400, 8, 0, 1, 0));
        link.PortOpened = true;
    }
    // The destructor body runs before the members are destroyed, so the link closes while the
    // simulated printer still exists.
    ~SimRig() { link.CloseLink(); }
    sim::SimPrinter printer;
    PortIO link;
    // Declared after `link`, which it holds by reference.
    ReplyClock replyClock{link};
    RecordingPrompt prompt;
};

TEST(ExchangeA, ReadFetchesTheSeventyFourWordsInOrder)
{
    SimRig rig;
    rig.printer.setWord(0x00, 0x0123);
    // The test expects item 5 of the resulting baud list to be "56000" and the baud index to be 5.
    rig.printer.setWord(0x40, 0x0200); // a USB id that brings 56000
    rig.printer.setWord(0x21, 0x000C); // 56000 in that list
    rig.printer.setWord(0x44, 0x0001);
    rig.printer.setWord(0x52, 0x00ab);
    ConfigContext context{rig.link, rig.prompt, rig.replyClock};
    std::vector<int> progress;
    context.progress = [&](int done, int total) {
        // One progress call per read; 74 matches kReadOrder.size().
        EXPECT_EQ(total, 74);
        progress.push_back(done);
    };
    ConfigModel model = MakeInitialModelA();
    EepromState state;

    ASSERT_TRUE(ReadPrinterA(context, model, state));

    std::vector<std::string> expected;
    for (const std::string& address : kReadOrder)
        expected.push_back(STX + "Ke" + address);
    // Reads use "Ke" with a lower-case e, writes use "KE".
    EXPECT_EQ(rig.printer.commands(), expected);
    EXPECT_EQ(progress.size(), 74u);
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kReadDoneText)});
    EXPECT_EQ(rig.prompt.shown.at(0).caption, "设备配置");

    EXPECT_EQ(model.at("LabelLen").text, "0123");
    EXPECT_EQ(model.at("USB_DEVICE_ID").text, "0200");
    // Words are shown as four upper-case hex digits, so 0x00ab becomes "00AB".
    EXPECT_EQ(model.at("PRINTER_Y_ADJUST").text, "00AB");
    EXPECT_TRUE(state.has56000);
    EXPECT_EQ(model.at("RgBaudeRate").items.at(5), "56000");
    EXPECT_EQ(model.at("RgBaudeRate").index, 5);
    EXPECT_EQ(model.at("RgUSBMode").index, 1);
    EXPECT_EQ(model.at("PrintTicketNumber").text, "1234");
    // 0x0006_1A80 dots at the default resolution's 8000 a metre.
    EXPECT_EQ(model.at("PrintDistanceRecord").text, "50");
    EXPECT_EQ(model.at("TPHDISTANCERECORD").text, "0");
    // The flag word is kept exactly as read, for SetField-style rebuilding on a later update.
    EXPECT_EQ(state.lastFlagWord(0x1E), 0x008C);
    for (const char* button : {"btnReadPrint", "btnSetPrint", "btnWrintFile"})
        EXPECT_TRUE(model.at(button).enabled) << button;
}

TEST(ExchangeA, ReadStopsWhereTheWordStaysSilent)
{
    Rig rig;
    std::vector<std::string> replies = RepliesWith("40", "0500");
    // 32 replies cover reads 1..32, which end at "40". Read 33, "21", finds nothing.
    replies.resize(32); // nothing from 0x21 on
    replies.back() = "0500";
    rig.script(replies);
    ConfigModel model = MakeInitialModelA();
    EepromState state;

    EXPECT_FALSE(ReadPrinterA(rig.context, model, state));

    const auto frames = Frames(rig.line.wire);
    // 32 frames were answered plus the silent "Ke21": the read stops at the first silence.
    ASSERT_EQ(frames.size(), 33u);
    EXPECT_EQ(frames.back(), STX + "Ke21");
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kReadFailText)});
    // Words read before the failure remain in the model, and 0500 still brings the eight-item baud
    // list.
    EXPECT_EQ(model.at("LabelLen").text, "0001");
    EXPECT_EQ(model.at("USB_DEVICE_ID").text, "0500");
    EXPECT_TRUE(state.has56000);
    EXPECT_EQ(model.at("RgBaudeRate").items.size(), 8u);
    EXPECT_TRUE(model.at("btnReadPrint").enabled);
    EXPECT_FALSE(model.at("btnSetPrint").enabled);
    EXPECT_FALSE(model.at("btnWrintFile").enabled);
}

TEST(ExchangeA, ReadEndsOnAReplyThatIsNotTheNumberNeeded)
{
    struct Case {
        std::string address;
        std::string reply;
        std::size_t reads;
    };
    // `reads` is the address's 1-based position in kReadOrder; "0A" is the 10th.
    const Case cases[] = {
        {"0A", "zz", 10},   // counter, low word
        {"0B", "0G00", 11}, // counter, high word
        {"1D", "XYZW", 28}, // flag word
        {"44", "on", 60},   // choice
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.script(RepliesWith(c.address, c.reply));
        ConfigModel model = MakeInitialModelA();
        EepromState state;

        EXPECT_FALSE(ReadPrinterA(rig.context, model, state)) << c.address;
        // The failing address follows the fail text after a line break.
        EXPECT_EQ(rig.prompt.messages(),
                  std::vector<std::string>{std::string(kReadFailText) + "\n地址:0x" + c.address})
            << c.address;
        // Allows one frame either way around the failing read.
        EXPECT_GE(Frames(rig.line.wire).size(), c.reads - 1) << c.address;
        EXPECT_LE(Frames(rig.line.wire).size(), c.reads + 1) << c.address;
        EXPECT_TRUE(model.at("btnReadPrint").enabled) << c.address;
        EXPECT_FALSE(model.at("btnSetPrint").enabled) << c.address;
    }
}

TEST(ExchangeA, ReadNeedsAnOpenPort)
{
    Rig rig;
    rig.link.PortOpened = false;
    ConfigModel model = MakeInitialModelA();
    EepromState state;
    EXPECT_FALSE(ReadPrinterA(rig.context, model, state));
    // Nothing goes out on the wire, and the read button stays enabled.
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kPortNotOpenText)});
    EXPECT_EQ(rig.line.wire, "");
    EXPECT_TRUE(model.at("btnReadPrint").enabled);
}

TEST(ExchangeA, UpdateSendsTheFramesInOrder)
{
    SimRig rig;
    rig.printer.setWord(0x00, 0x0123);
    ConfigModel model = MakeInitialModelA();
    EepromState state;
    ConfigContext reader{rig.link, rig.prompt, rig.replyClock};
    ASSERT_TRUE(ReadPrinterA(reader, model, state));
    std::map<int, std::uint16_t> before;
    // Snapshots every written word after the read, to compare after the update.
    for (const std::string& a : kWriteOrder)
        before[std::stoi(a, nullptr, 16)] = rig.printer.word(std::stoi(a, nullptr, 16));
    rig.printer.clearReceived();
    // The read commands are still listed after clearReceived, so the update's commands are taken
    // from this count onward.
    const std::size_t readCommands = rig.printer.commands().size();
    model.at("LabelLen").text = "0456";

    // A separate manual clock lets the update's waits take no real time, and its final now()
    // measures those waits.
    ManualClock clock;
    ConfigContext updater{rig.link, rig.prompt, clock};
    ASSERT_TRUE(UpdatePrinterA(updater, model, state));

    // 641 bytes: the 9-byte j34000 frame, JX01 (5), 68 word writes of 9 bytes each, the 10-byte
    // &05000100 frame and JX00 (5).
    ASSERT_TRUE(rig.printer.waitReceived(9 + 5 + 68 * 9 + 10 + 5, 5000));
    const auto all = rig.printer.commands();
    const std::vector<std::string> commands(all.begin() + static_cast<std::ptrdiff_t>(readCommands),
                                            all.end());
    // Two opening frames, 68 word writes and two closing frames.
    ASSERT_EQ(commands.size(), 2u + 68u + 2u);
    EXPECT_EQ(commands[0], STX + "j34000\r\n");
    EXPECT_EQ(commands[1], STX + "JX01");
    EXPECT_EQ(WrittenAddresses(commands), kWriteOrder);
    EXPECT_EQ(commands[2], STX + "KE000456");
    EXPECT_EQ(commands[70], STX + "&05000100");
    EXPECT_EQ(commands[71], STX + "JX00");
    // What was read goes back unchanged; a baud word of 0 shows as 9600.
    before[0x21] = 0x0007;
    for (const auto& [address, word] : before) {
        if (address != 0x00) {
            EXPECT_EQ(rig.printer.word(address), word) << address;
        }
    }
    EXPECT_EQ(rig.printer.word(0x00), 0x0456);
    // 3000 ms is the wait that comes before the done message.
    EXPECT_EQ(clock.now(), 3000);
    EXPECT_EQ(rig.prompt.messages().back(), kUpdateDoneText);
    EXPECT_TRUE(model.at("btnSetPrint").enabled);
}

TEST(ExchangeA, UpdateWithoutABaudItemSkipsItsWord)
{
    Rig rig;
    ConfigModel model = FilledModel();
    // With no baud item chosen, word 21 is left out and 67 words are written.
    model.at("RgBaudeRate").index = -1;
    EepromState state;

    ASSERT_TRUE(UpdatePrinterA(rig.context, model, state));

    const auto written = WrittenAddresses(Frames(rig.line.wire));
    std::vector<std::string> expected = kWriteOrder;
    std::erase(expected, "21");
    EXPECT_EQ(written, expected);
}

TEST(ExchangeA, DisabledGatesKeepTheirWordsBack)
{
    Rig rig;
    ConfigModel model = FilledModel();
    // These three disabled controls hold back four addresses, 2C, 2D, 40 and 42, so 68 - 4 = 64
    // words are written.
    for (const char* gate : {"MEDIA_SENSER_T_SET", "USB_DEVICE_ID", "RBN_JUDGE_VAL"})
        model.at(gate).enabled = false;
    EepromState state;

    ASSERT_TRUE(UpdatePrinterA(rig.context, model, state));

    const auto frames = Frames(rig.line.wire);
    for (const char* address : {"2C", "2D", "40", "42"})
        EXPECT_EQ(FrameFor(frames, address), "") << address;
    EXPECT_EQ(WrittenAddresses(frames).size(), 64u);
}

TEST(ExchangeA, ShortEditsArePaddedAndEmptyOnesLeftOut)
{
    struct Case {
        std::string text;
        std::string frame; // empty: not written
    };
    // Short text is zero-padded on the left to four digits, "12345" keeps only its first four,
    // "abc" is sent in lower case, and empty text is not written.
    const Case cases[] = {
        {"0400", STX + "KE000400"}, {"50", STX + "KE000050"},    {"7", STX + "KE000007"},
        {"abc", STX + "KE000abc"},  {"12345", STX + "KE001234"}, {"", ""},
    };
    for (const Case& c : cases) {
        Rig rig;
        ConfigModel model = FilledModel();
        model.at("LabelLen").text = c.text;
        EepromState state;
        ASSERT_TRUE(UpdatePrinterA(rig.context, model, state)) << c.text;
        const auto frames = Frames(rig.line.wire);
        EXPECT_EQ(FrameFor(frames, "00"), c.frame) << c.text;
        EXPECT_EQ(WrittenAddresses(frames).size(), c.frame.empty() ? 67u : 68u) << c.text;
    }
}

TEST(ExchangeA, ValuesThatAreNotHexadecimalSendNothing)
{
    struct Case {
        std::string control;
        std::string text;
        std::string message;
    };
    // Non-hex text is refused before anything is sent. Counter edits, even empty ones, get the
    // update fail text with address 0x0A instead of the named message.
    const Case cases[] = {
        {"LabelLen", "12G", "“标签长度”的值只能是十六进制数字!\n地址:0x00"},
        {"PRINTER_X_ADJUST", "-1", "“横向偏移调整”的值只能是十六进制数字!\n地址:0x51"},
        {"EditUserID", "ID 1", "“客户身份验证ID”的值只能是十六进制数字!\n地址:0x50"},
        {"PrintTicketNumber", "12a", std::string(kUpdateFailText) + "\n地址:0x0A"},
        {"PrintTicketNumber", "", std::string(kUpdateFailText) + "\n地址:0x0A"},
    };
    for (const Case& c : cases) {
        Rig rig;
        ConfigModel model = FilledModel();
        model.at(c.control).text = c.text;
        EepromState state;
        EXPECT_FALSE(UpdatePrinterA(rig.context, model, state)) << c.control;
        EXPECT_EQ(rig.line.wire, "") << c.control;
        EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{c.message}) << c.control;
        EXPECT_EQ(rig.prompt.shown.at(0).caption, "设备配置") << c.control;
        EXPECT_TRUE(model.at("btnSetPrint").enabled) << c.control;
        // Clock 0 means no wait was spent before the refusal.
        EXPECT_EQ(rig.clock.now(), 0) << c.control;
    }
}

// Notes the time each message appears.
class TimedPrompt final : public RecordingPrompt {
public:
    explicit TimedPrompt(Clock& clock) : clock_(clock) {}
    // Records the clock at each message before passing it on.
    void message(const std::string& text, const std::string& caption, Icon icon) override
    {
        at.push_back(clock_.now());
        RecordingPrompt::message(text, caption, icon);
    }
    std::vector<std::int64_t> at;

private:
    Clock& clock_;
};

TEST(ExchangeA, TheDoneMessageWaitsThreeSeconds)
{
    Rig rig;
    TimedPrompt prompt{rig.clock};
    ConfigContext context{rig.link, prompt, rig.clock};
    ConfigModel model = FilledModel();
    EepromState state;

    ASSERT_TRUE(UpdatePrinterA(context, model, state));

    EXPECT_EQ(prompt.messages(), std::vector<std::string>{std::string(kUpdateDoneText)});
    // The single done message appears after the 3000 ms wait on the manual clock.
    EXPECT_EQ(prompt.at, std::vector<std::int64_t>{3000});
    EXPECT_TRUE(rig.line.wire.ends_with(STX + "&05000100" + STX + "JX00"));
}

TEST(ExchangeA, AFailedWriteStopsBeforeTheCheckOnFrame)
{
    Rig rig;
    // With the line gone, writes fail: no JX00 is sent, the clock stays at 0 and only the fail
    // text is shown.
    rig.line.gone = true;
    ConfigModel model = FilledModel();
    EepromState state;

    EXPECT_FALSE(UpdatePrinterA(rig.context, model, state));

    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kUpdateFailText)});
    EXPECT_EQ(rig.line.wire.find(STX + "JX00"), std::string::npos);
    EXPECT_TRUE(model.at("btnSetPrint").enabled);
    EXPECT_EQ(rig.clock.now(), 0);
}

} // namespace
} // namespace kova::test
