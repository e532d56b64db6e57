// The device test's exchanges: over a scripted serial line on a ManualClock,
// and end to end against the simulated printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "SimPrinter.h"
#include "devicetest/DeviceTest.h"
#include "link/FakeSerial.h"
#include "platform/RecordingPrompt.h"
#include "platform/AppTexts.h"

namespace kova {
namespace {

#include "label_fixture.inc"

// The printer side: answers whole commands from a script, takes `room` bytes
// before it stalls, and keeps each write the link made.
struct ScriptedLine {
    ManualClock clock;
    std::map<std::string, std::string> answers;
    // Counts every byte the line will ever accept, not bytes per write: with room 50 the first 50
    // bytes go through and every later write takes nothing. The default maximum never stalls, and
    // 0 refuses the very first byte.
    std::size_t room = std::numeric_limits<std::size_t>::max();
    std::string wire;
    // Gets one entry per writeSome call that took at least one byte. This lets tests see how the
    // link split its output, not just what arrived.
    std::vector<std::string> writes;
    std::string input;
    // Holds the ManualClock time of the first readSome call. A value of -1 means nothing was ever
    // read.
    std::int64_t firstReadAt = -1;
};

// Never reports an error status. A full line shows only as writes taking zero bytes and waits
// timing out.
class ScriptedPort final : public SerialPort {
public:
    explicit ScriptedPort(ScriptedLine& line) : line_(line) {}
    IoStatus writeSome(std::string_view bytes, std::size_t& taken) override
    {
        // Takes as much as fits in what is left of room. With room 50, 48 bytes already on the
        // wire and 5 offered, taken is 2. The inner min keeps the unsigned subtraction from
        // wrapping when the wire already holds room bytes or more.
        taken = std::min(bytes.size(), line_.room - std::min(line_.room, line_.wire.size()));
        // A write that takes nothing still returns Ok with taken 0 and records nothing, so the
        // caller has to wait and try again.
        if (taken > 0) {
            const std::string chunk(bytes.substr(0, taken));
            line_.wire += chunk;
            line_.writes.push_back(chunk);
            // Scripted replies are keyed by the exact chunk of one call. A command the link splits
            // over several writes never triggers its answer.
            if (auto it = line_.answers.find(chunk); it != line_.answers.end())
                line_.input += it->second;
        }
        return IoStatus::Ok;
    }
    IoStatus readSome(std::size_t max, std::string& out) override
    {
        // Only the first read is timed, so a later read cannot move firstReadAt.
        if (line_.firstReadAt < 0)
            line_.firstReadAt = line_.clock.now();
        // Hands out at most max bytes and removes them, so the same reply is never read twice.
        const std::size_t n = std::min(max, line_.input.size());
        out += line_.input.substr(0, n);
        line_.input.erase(0, n);
        return IoStatus::Ok;
    }
    IoStatus waitWritable(int timeoutMs) override
    {
        // A timed-out wait moves the shared clock forward by the whole timeout, so the link's time
        // limits run out without any real sleeping.
        if (line_.wire.size() < line_.room)
            return IoStatus::Ok;
        line_.clock.advance(timeoutMs);
        return IoStatus::TimedOut;
    }
    IoStatus waitReadable(int timeoutMs) override
    {
        if (!line_.input.empty())
            return IoStatus::Ok;
        line_.clock.advance(timeoutMs);
        return IoStatus::TimedOut;
    }
    // Reports no queued output, so everything writeSome accepted counts as already sent.
    std::size_t outputQueued() override { return 0; }
    std::size_t inputPending() override { return line_.input.size(); }
    void discardInput() override { line_.input.clear(); }
    int handle() const override { return 9; }

private:
    ScriptedLine& line_;
};

class ScriptedDriver final : public SerialDriver {
public:
    explicit ScriptedDriver(ScriptedLine& line) : line_(line) {}
    // Ignores the port name and settings and leaves the error untouched. Every open gets a fresh
    // port onto the same ScriptedLine.
    std::unique_ptr<SerialPort> open(const std::string&, const LineSettings&, OsError&) override
    {
        return std::make_unique<ScriptedPort>(line_);
    }

private:
    ScriptedLine& line_;
};

// Logs the texts shown, in order.
struct Journal {
    std::vector<std::string> events;
    // The callback captures this, so the Journal has to outlive any callback it hands out.
    ShowText show()
    {
        return [this](const std::string& text) { events.push_back("show " + text); };
    }
};

// Members are built in the order they are declared. The line comes before the driver and the clock
// that Link takes, Link before PortIO, and link and prompt before the context.
struct Rig {
    // The port opens after every member exists. The scripted driver ignores the baud rate given
    // here.
    Rig() { EXPECT_TRUE(port.open(test::FakeSpec(BaudRate::Bps38400)).ok()); }
    ScriptedLine line;
    ScriptedDriver driver{line};
    Link port{driver, line.clock};
    PortIO link{port};
    RecordingPrompt prompt;
    Journal journal;
    DeviceTestContext d{link, prompt};
};

// Builds a string from byte values, so zero bytes and bytes above 0x7F survive.
std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A failed ASSERT here only returns from this helper; the calling test keeps running.
void ExpectOneMessage(const RecordingPrompt& prompt, const std::string& text, const std::string& caption)
{
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, "message");
    EXPECT_EQ(prompt.shown[0].text, text);
    EXPECT_EQ(prompt.shown[0].caption, caption);
}

TEST(DeviceTestCommands, BytesAsTheCommandTableGivesThem)
{
    EXPECT_EQ(kCmdAuthenticate, Bytes({0x02, 0x23, 0x44, 0x37, 0x34, 0x31, 0x30, 0x58, 0x56, 0x52, 0x4C, 0x53,
                                       0x4E, 0x57, 0x41}));
    EXPECT_EQ(kCmdQueryMoney, Bytes({0x02, 0x23, 0x5A}));
    EXPECT_EQ(kCmdReadDevice, Bytes({0x02, 0x23, 0x4E}));
    EXPECT_EQ(kCmdFirmware, Bytes({0x02, 0x23, 0x56}));
    // The write command is a six-byte prefix plus the twelve characters of the number, 18 bytes in
    // all, the size checked when the number is actually written.
    EXPECT_EQ(WriteDeviceCommand("123456789012"),
              Bytes({0x02, 0x23, 0x4D, 0x4E, 0x51, 0x5A}) + "123456789012");
    // Eight bytes, the same length Authenticate compares a reply against.
    EXPECT_EQ(kAuthResponse.size(), 8u);
}

TEST(DeviceTestCommands, ClearCommandsCountInUpperCaseHex)
{
    // The indices sit on both sides of 9/10 and 15/16, where hex and decimal part ways and letters
    // appear. 23 is the last of the 24 clear commands and comes out as "17".
    const std::pair<int, const char*> cases[] = {{0, "00"},  {1, "01"},  {9, "09"}, {10, "0A"},
                                                 {15, "0F"}, {16, "10"}, {23, "17"}};
    for (const auto& [index, digits] : cases) {
        const std::string expected = Bytes({0x02, 0x23, 0x54, 0x30, 0x30}) + digits + "0000";
        EXPECT_EQ(ClearMoneyCommand(index), expected) << index;
        // Eleven bytes: a five-byte prefix, two hex digits and four '0' characters.
        EXPECT_EQ(ClearMoneyCommand(index).size(), 11u);
    }
}

TEST(TestLabel, MatchesTheFixtureByteForByte)
{
    for (const LabelFixture& f : kLabelFixtures) {
        const std::string expected(f.bytes.begin(), f.bytes.end());
        EXPECT_EQ(BuildTestLabel(f.copies), expected) << "copies \"" << f.copies << "\"";
    }
}

TEST(TestLabel, CopiesLineIsPaddedToFourDigits)
{
    // Copies are left-padded to four digits. An empty field gives a bare Q line, and the "7" and
    // "" cases also pin the E line that follows.
    const std::pair<const char*, const char*> cases[] = {
        {"7", "\r\nQ0007\r\nE\r\n"}, {"25", "\r\nQ0025\r\n"}, {"123", "\r\nQ0123\r\n"},
        {"1234", "\r\nQ1234\r\n"},   {"", "\r\nQ\r\nE\r\n"},  {"0", "\r\nQ0000\r\n"}};
    for (const auto& [copies, line] : cases)
        EXPECT_NE(BuildTestLabel(copies).find(line), std::string::npos) << copies;
    const std::string one = BuildTestLabel("1");
    EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 18);
    // The explicit length of 4 keeps the label's final zero byte, which a plain literal would end
    // on.
    EXPECT_EQ(one.substr(one.size() - 4), std::string("E\r\n\0", 4));
}

TEST(TestLabel, GoesOutOneBytePerWriteAndShowsNothing)
{
    Rig rig;
    EXPECT_EQ(PrintTestLabel(rig.d, "1"), DeviceTestOutcome::Done);
    EXPECT_EQ(rig.line.wire, BuildTestLabel("1"));
    // As many writes as bytes shows that each byte of the label went out in a separate write.
    EXPECT_EQ(rig.line.writes.size(), rig.line.wire.size());
    EXPECT_TRUE(std::all_of(rig.line.writes.begin(), rig.line.writes.end(),
                            [](const std::string& w) { return w.size() == 1; }));
    EXPECT_TRUE(rig.prompt.shown.empty());
    EXPECT_TRUE(rig.journal.events.empty()); // nothing is read
}

TEST(TestLabel, StopsAtTheFirstFailedByte)
{
    Rig rig;
    // The printer stalls after 50 bytes. The 51st byte's wait times out, and PrintTestLabel gives
    // up instead of skipping ahead.
    rig.line.room = 50;
    EXPECT_EQ(PrintTestLabel(rig.d, "7"), DeviceTestOutcome::SendFailed);
    EXPECT_EQ(rig.line.wire, BuildTestLabel("7").substr(0, 50));
    ExpectOneMessage(rig.prompt, "发送数据失败", "打印");
}

struct QueryCase {
    DeviceQuery which;
    const char* command;
    const char* caption;
};
// The command strings are the same bytes the first test pins for kCmdQueryMoney, kCmdReadDevice
// and kCmdFirmware. The caption is what a failed write puts on its message.
const QueryCase kQueries[] = {
    {DeviceQuery::Money, "\x02#Z", "查询金额"},
    {DeviceQuery::DeviceNumber, "\x02#N", "读设备号"},
    {DeviceQuery::Firmware, "\x02#V", "查询版本号"},
};

TEST(DeviceQueries, ShowTheReplyReadOnce100MsAfterTheWrite)
{
    for (const QueryCase& q : kQueries) {
        Rig rig;
        rig.line.answers[q.command] = "000123456789";
        EXPECT_EQ(RunQuery(rig.d, q.which, rig.journal.show()), DeviceTestOutcome::Done) << q.caption;
        EXPECT_EQ(rig.line.wire, q.command);
        // The reply is ready at once, yet the first read comes at 100 ms on the ManualClock. A
        // single show event means the reply was read and shown only once.
        EXPECT_EQ(rig.line.firstReadAt, 100);
        EXPECT_EQ(rig.journal.events,
                  (std::vector<std::string>{"show 000123456789"}));
        EXPECT_TRUE(rig.prompt.shown.empty());
    }
}

TEST(DeviceQueries, NoReplyIsAPlainMessage)
{
    for (const QueryCase& q : kQueries) {
        Rig rig;
        EXPECT_EQ(RunQuery(rig.d, q.which, rig.journal.show()), DeviceTestOutcome::NoReply) << q.caption;
        // Silence is reported under the application title, not under the query's own caption.
        ExpectOneMessage(rig.prompt, "没有收到数据!", kAppTitle);
        EXPECT_TRUE(rig.journal.events.empty());
    }
}

TEST(DeviceQueries, FailedWriteNamesTheQuery)
{
    for (const QueryCase& q : kQueries) {
        Rig rig;
        // With room 0 not even the first byte goes out. firstReadAt staying at -1 shows that
        // nothing is read after a failed write.
        rig.line.room = 0;
        EXPECT_EQ(RunQuery(rig.d, q.which, rig.journal.show()), DeviceTestOutcome::SendFailed);
        ExpectOneMessage(rig.prompt, "发送数据失败", q.caption);
        EXPECT_TRUE(rig.journal.events.empty());
        EXPECT_EQ(rig.line.firstReadAt, -1);
    }
}

TEST(DeviceQueries, ReplyIsGbkTextUpToItsFirstZeroByte)
{
    Rig rig;
    // The explicit length of 13 keeps the zero byte and the junk after it. The reply is cut at the
    // zero and decoded from GBK before it is shown.
    rig.line.answers["\x02#V"] = std::string("\xB0\xE6\xB1\xBE 2.07\0junk", 13);
    EXPECT_EQ(RunQuery(rig.d, DeviceQuery::Firmware, rig.journal.show()), DeviceTestOutcome::Done);
    EXPECT_EQ(rig.journal.events, std::vector<std::string>{"show 版本 2.07"});
}

TEST(Authentication, ReplyJudgedByItsFirstEightBytes)
{
    struct Case {
        std::string reply;
        DeviceTestOutcome outcome;
        const char* field;
    };
    // Only an exact, case-sensitive match of the first eight bytes passes. Any bytes after those
    // do not change the verdict, but every reply byte is still shown in hex.
    const Case cases[] = {
        {"KOVA-OK!", DeviceTestOutcome::Done, "认证成功,返回值为:  4B 4F 56 41 2D 4F 4B 21"},
        {std::string("KOVA-OK!\x01\xFF", 10), DeviceTestOutcome::Done,
         "认证成功,返回值为:  4B 4F 56 41 2D 4F 4B 21 01 FF"},
        {"kova-ok!xy", DeviceTestOutcome::AuthFailed, "认证失败,返回值为:  6B 6F 76 61 2D 6F 6B 21 78 79"},
        {"KOVA-OK?", DeviceTestOutcome::AuthFailed, "认证失败,返回值为:  4B 4F 56 41 2D 4F 4B 3F"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.line.answers[std::string(kCmdAuthenticate)] = c.reply;
        EXPECT_EQ(Authenticate(rig.d, rig.journal.show()), c.outcome) << c.field;
        EXPECT_EQ(rig.line.wire, kCmdAuthenticate);
        EXPECT_EQ(rig.line.firstReadAt, 100);
        EXPECT_EQ(rig.journal.events,
                  (std::vector<std::string>{std::string("show ") + c.field}));
        EXPECT_TRUE(rig.prompt.shown.empty());
    }
}

TEST(Authentication, ReplyShorterThanEightBytesIsNoReply)
{
    // Seven bytes or none count as no reply, with a message and caption different from the ones
    // the queries use.
    for (const char* reply : {"KOVA-OK", ""}) {
        Rig rig;
        rig.line.answers[std::string(kCmdAuthenticate)] = reply;
        EXPECT_EQ(Authenticate(rig.d, rig.journal.show()), DeviceTestOutcome::NoReply);
        ExpectOneMessage(rig.prompt, "没有收到数据", "设备认证");
        EXPECT_TRUE(rig.journal.events.empty());
    }
}

TEST(ClearMoney, AsksThePrinterThenSendsTheTwentyFourCommandsInOrder)
{
    Rig rig;
    // Without this version reply ClearMoney sends nothing more, as the no-answer test below shows.
    rig.line.answers["\x02v"] = "V2.07";
    EXPECT_EQ(ClearMoney(rig.d), DeviceTestOutcome::Done);
    // The version query plus 24 clear commands, each command sent in a single write.
    ASSERT_EQ(rig.line.writes.size(), 25u);
    EXPECT_EQ(rig.line.writes[0], "\x02v");
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(rig.line.writes[static_cast<std::size_t>(i) + 1], ClearMoneyCommand(i));
    ExpectOneMessage(rig.prompt, "清空金额成功!", kAppTitle);
    EXPECT_TRUE(rig.journal.events.empty());
}

TEST(ClearMoney, FailureAtTheFifthLeavesFourSent)
{
    Rig rig;
    rig.line.answers["\x02v"] = "V2.07";
    rig.line.room = 2 + 4 * 11; // the printer stalls after the fourth command
    // Two bytes for the version query plus four 11-byte commands fill the room exactly, so the
    // fifth command gets no byte at all.
    EXPECT_EQ(ClearMoney(rig.d), DeviceTestOutcome::SendFailed);
    EXPECT_EQ(rig.line.wire,
              "\x02v" + ClearMoneyCommand(0) + ClearMoneyCommand(1) + ClearMoneyCommand(2) + ClearMoneyCommand(3));
    ExpectOneMessage(rig.prompt, "发送数据失败", "清空金额");
}

// A printer that does not answer the version query, or answers it with
// bytes that are no text, gets no change and no word of success.
TEST(DeviceTestWrites, APrinterThatDoesNotAnswerIsNotChanged)
{
    struct Case {
        const char* name;
        std::optional<std::string> version;
        const char* message;
    };
    // A reply of only a line end counts as silence. Bytes that are not text are quoted in hex.
    // Each case runs for both ClearMoney and WriteDeviceNumber.
    const Case cases[] = {
        {"silent", std::nullopt, "打印机没有回应"},
        {"only a line end", std::string("\r\n"), "打印机没有回应"},
        {"garbage", std::string("\xC1\x8F\x03\xE7"), "打印机的回复不是版本号: C1 8F 03 E7"},
    };
    for (const Case& c : cases) {
        for (const bool clear : {true, false}) {
            Rig rig;
            if (c.version)
                rig.line.answers["\x02v"] = *c.version;
            const DeviceTestOutcome outcome = clear ? ClearMoney(rig.d) : WriteDeviceNumber(rig.d, "123456789012");
            EXPECT_EQ(outcome, DeviceTestOutcome::NoReply) << c.name;
            // Only the version query reached the wire, so the printer received no change.
            EXPECT_EQ(rig.line.wire, "\x02v") << c.name;
            ExpectOneMessage(rig.prompt, c.message, clear ? "清空金额" : "写设备号");
        }
    }
}

TEST(WriteDeviceNumber, AnythingButTwelveCharactersIsRefusedUnsent)
{
    // Eleven, thirteen and zero characters are all refused before anything is written.
    for (const char* field : {"12345678901", "1234567890123", ""}) {
        Rig rig;
        EXPECT_EQ(WriteDeviceNumber(rig.d, field), DeviceTestOutcome::BadInput) << field;
        EXPECT_TRUE(rig.line.wire.empty());
        ExpectOneMessage(rig.prompt, "输入的设备号格式不正确", "写设备号");
    }
}

TEST(WriteDeviceNumber, AsksThePrinterThenSendsTheEighteenBytesAndSaysSo)
{
    Rig rig;
    rig.line.answers["\x02v"] = "V2.07";
    EXPECT_EQ(WriteDeviceNumber(rig.d, "123456789012"), DeviceTestOutcome::Done);
    // The version query comes first, then the 18-byte write command.
    EXPECT_EQ(rig.line.wire, "\x02v\x02#MNQZ123456789012");
    EXPECT_EQ(rig.line.writes.back().size(), 18u);
    ExpectOneMessage(rig.prompt, "写设备号成功", "写设备号");
}

TEST(DeviceTest, ClosedLinkFailsTheFirstWriteWithTheButtonsCaption)
{
    struct Case {
        const char* caption;
        std::function<DeviceTestOutcome(DeviceTestContext&)> run;
    };
    const ShowText ignore = [](const std::string&) {};
    const Case cases[] = {
        {"设备认证", [&](DeviceTestContext& d) { return Authenticate(d, ignore); }},
        {"查询金额", [&](DeviceTestContext& d) { return RunQuery(d, DeviceQuery::Money, ignore); }},
        {"读设备号", [&](DeviceTestContext& d) { return RunQuery(d, DeviceQuery::DeviceNumber, ignore); }},
        {"查询版本号", [&](DeviceTestContext& d) { return RunQuery(d, DeviceQuery::Firmware, ignore); }},
        {"清空金额", [](DeviceTestContext& d) { return ClearMoney(d); }},
        {"写设备号", [](DeviceTestContext& d) { return WriteDeviceNumber(d, "123456789012"); }},
        {"打印", [](DeviceTestContext& d) { return PrintTestLabel(d, "1"); }},
    };
    for (const Case& c : cases) {
        Rig rig;
        // Each operation must report the failed write under its own button's caption, the label
        // print included.
        rig.link.CloseLink(); // nothing checks PortOpened first
        EXPECT_EQ(c.run(rig.d), DeviceTestOutcome::SendFailed) << c.caption;
        ExpectOneMessage(rig.prompt, "发送数据失败", c.caption);
    }
}

TEST(DeviceTestKeys, OnlyDigitsAndBackspacePass)
{
    // '/' and ':' sit just outside '0' to '9' in ASCII, so they test both ends of the range. The
    // fullwidth digit and the CJK character show that only ASCII digits pass.
    for (char32_t key : {U'0', U'5', U'9', U'\b'})
        EXPECT_TRUE(DeviceTestKeyPasses(key)) << static_cast<int>(key);
    for (char32_t key : {U'a', U'-', U' ', U'\r', U'\x1b', U'\x16', U'/', U':', U'０', U'一'})
        EXPECT_FALSE(DeviceTestKeyPasses(key)) << static_cast<int>(key);
}

TEST(DeviceTestKeys, UpDownStepsFromTheFieldWhenItHoldsANumberInRange)
{
    struct Case {
        const char* field;
        int position, delta, expected;
    };
    // When the field holds a number between 1 and 9999, the result steps from it and is clamped:
    // 9999+1 stays 9999 and 1-1 stays 1. Otherwise it steps from position: "0" is below the range,
    // so 1+1 gives 2, "10000" gives 3+1=4 and "12a" gives 3-1=2.
    const Case cases[] = {
        {"7", 1, 1, 8},  {"7", 1, -1, 6},    {"0", 1, 1, 2}, // 0 is out of range: the position counts
        {"0", 1, -1, 1}, {"", 5, 1, 6},      {"9999", 1, 1, 9999},
        {"1", 9, -1, 1}, {"10000", 3, 1, 4}, {"12a", 3, -1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpDownStep(c.field, c.position, c.delta, 1, 9999), c.expected) << c.field << " " << c.delta;
}

// End to end: the simulated printer on a pseudo-terminal, waits for real.
struct SimRig {
    // The printer is declared first, so it exists before the body starts it and opens the port on
    // its path. The Link here has no scripted driver or clock, so its waits take real time.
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
    Journal journal;
    DeviceTestContext d{link, prompt};
    std::string shown;
    // Keeps only the latest text, so each check sees the reply to the call just before it.
    ShowText show = [this](const std::string& text) { shown = text; };
};

TEST(DeviceTestWithSimulator, EveryQueryIsAnswered)
{
    SimRig rig;
    EXPECT_EQ(Authenticate(rig.d, rig.show), DeviceTestOutcome::Done);
    EXPECT_EQ(rig.shown, "认证成功,返回值为: " + FormatAuthReply(kAuthResponse));
    EXPECT_EQ(RunQuery(rig.d, DeviceQuery::Money, rig.show), DeviceTestOutcome::Done);
    EXPECT_EQ(rig.shown, "1234.56");
    EXPECT_EQ(RunQuery(rig.d, DeviceQuery::DeviceNumber, rig.show), DeviceTestOutcome::Done);
    EXPECT_EQ(rig.shown, "000000000001");
    EXPECT_EQ(RunQuery(rig.d, DeviceQuery::Firmware, rig.show), DeviceTestOutcome::Done);
    EXPECT_EQ(rig.shown, "KOVA-DT FW 2.07");
    EXPECT_TRUE(rig.prompt.shown.empty());
    // The simulator records each command once, in the order sent.
    EXPECT_EQ(rig.printer.commands(),
              (std::vector<std::string>{std::string(kCmdAuthenticate), "\x02#Z", "\x02#N", "\x02#V"}));
}

TEST(DeviceTestWithSimulator, AnUnauthenticPrinterAndASilentOne)
{
    sim::SimOptions o;
    // A reply of the right length with the wrong text fails authentication through the show
    // callback and puts nothing in the prompt.
    o.authReply = "VEXA-OK!";
    SimRig rig(o);
    EXPECT_EQ(Authenticate(rig.d, rig.show), DeviceTestOutcome::AuthFailed);
    EXPECT_EQ(rig.shown, "认证失败,返回值为:  56 45 58 41 2D 4F 4B 21");
    // Once the printer is silent, the query's timeout ends in the one prompt message.
    rig.printer.setSilent(true);
    EXPECT_EQ(RunQuery(rig.d, DeviceQuery::Money, rig.show), DeviceTestOutcome::NoReply);
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{"没有收到数据!"});
}

TEST(DeviceTestWithSimulator, DeviceNumberIsWrittenAndReadBack)
{
    SimRig rig;
    EXPECT_EQ(WriteDeviceNumber(rig.d, "860012345678"), DeviceTestOutcome::Done);
    EXPECT_EQ(RunQuery(rig.d, DeviceQuery::DeviceNumber, rig.show), DeviceTestOutcome::Done);
    EXPECT_EQ(rig.shown, "860012345678");
    EXPECT_EQ(rig.printer.deviceNumber(), "860012345678");
    EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{"写设备号成功"});
}

TEST(DeviceTestWithSimulator, ClearingTheAmountTakesAllTwentyFour)
{
    SimRig rig;
    // All 24 clear commands have to arrive before the amount reads 0.00.
    EXPECT_EQ(ClearMoney(rig.d), DeviceTestOutcome::Done);
    EXPECT_EQ(RunQuery(rig.d, DeviceQuery::Money, rig.show), DeviceTestOutcome::Done);
    EXPECT_EQ(rig.printer.clearCommands(), 24);
    EXPECT_EQ(rig.shown, "0.00");
    // The simulator still tells the older commands apart after the new ones.
    ASSERT_TRUE(rig.link.WritePort("\x02#T0017", 2000));
    ASSERT_TRUE(rig.link.WritePort("0000\x02v\x02KeA0", 2000));
    ASSERT_TRUE(rig.printer.waitReceived(24 * 11 + 3 + 11 + 7, 2000));
    const std::vector<std::string> commands = rig.printer.commands();
    ASSERT_GE(commands.size(), 3u);
    // The last three commands show the split one rejoined and the two that shared its write taken
    // apart.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 3, commands.end()),
              (std::vector<std::string>{"\x02#T00170000", "\x02v", "\x02KeA0"}));
}

TEST(DeviceTestWithSimulator, LabelArrivesByteForByte)
{
    SimRig rig;
    EXPECT_EQ(PrintTestLabel(rig.d, "25"), DeviceTestOutcome::Done);
    // The fixture order is assumed, and the ASSERT_STREQ stops the test if index 1 is not the "25"
    // label.
    const LabelFixture& fixture = kLabelFixtures[1];
    ASSERT_STREQ(fixture.copies, "25");
    const std::string expected(fixture.bytes.begin(), fixture.bytes.end());
    // The bytes cross a pseudo-terminal asynchronously, so the test waits up to 5000 ms for all of
    // them.
    ASSERT_TRUE(rig.printer.waitReceived(expected.size(), 5000));
    EXPECT_EQ(rig.printer.received(), expected);
    // Nothing else was sent in this session, so everything received is the one label.
    EXPECT_EQ(rig.printer.label(), expected);
    EXPECT_EQ(rig.printer.labels(), 1);
    EXPECT_TRUE(rig.prompt.shown.empty());
}

} // namespace
} // namespace kova
