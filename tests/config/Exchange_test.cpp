/*
 * Runs the configuration exchange for model A and model B through one interface, using
 * ModelDescription, ParamValues and the SimRig and FakeRig helpers. kModelRows spells out each
 * model's read order, write order, closing frames, done text and settle time in full, and the
 * tests loop over both rows. The read tests check frame order, progress per value, what stays
 * after silence, a bad reply or a cancel, and the closed-port case. The update tests check that a
 * version query comes first, then the opening frames, writes and closing frames. They also cover
 * the pause before the done message, skipped and padded words, rejected values, and failure
 * messages that count the words written.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/ConfigRig.h"

namespace kova::test {
namespace {

// What a model's exchange puts on the wire, written out in full so that a
// change to any table shows here.
struct ModelRow {
    // A reference to the description returned by ModelA() or ModelB(). Tests compare it by address
    // to tell the models apart.
    const ModelDescription& model;
    std::vector<std::string> readOrder;
    std::vector<std::string> writeOrder;
    std::vector<std::string> closing; // frames after the words
    std::string doneText;
    // How long after the version query the done message appears: 3000 ms for model A and none for
    // model B.
    std::int64_t settleMs;
};

// The two frames every update sends before its words; model B's closing frames repeat them.
const std::vector<std::string> kOpening = {STX + "j34000\r\n", STX + "JX01"};

// Model A reads 74 addresses and writes 68. Neither list is in numeric order: the read places 0x40
// after 0x20 and ends with 0x42 and 0x4A to 0x4D, and the write places 0x50 between 0x23 and 0x24.
// Model A index 31 is 0x40 and index 32 is 0x21.
const ModelRow kModelRows[] = {
    {ModelA(),
     {"00", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0C", "0D", "0E", "0F",
      "10", "11", "12", "13", "14", "15", "16", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F",
      "20", "40", "21", "22", "23", "24", "25", "26", "27", "28", "2A", "2B", "2C", "2D", "30",
      "31", "32", "33", "34", "35", "36", "37", "38", "39", "3A", "3B", "3E", "3F", "41", "44",
      "45", "46", "47", "48", "4E", "4F", "50", "51", "52", "42", "4A", "4B", "4C", "4D"},
     {"00", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0E", "0F", "10", "11", "12", "13",
      "14", "15", "16", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F", "20", "21", "22", "23", "50", "24",
      "25", "26", "27", "28", "2A", "2B", "2C", "2D", "30", "31", "32", "33", "34", "35", "36", "37", "38",
      "39", "3A", "3B", "3E", "3F", "40", "41", "44", "45", "46", "47", "48", "4E", "4F", "51", "52", "42"},
     {STX + "&05000100", STX + "JX00"},
     std::string(kUpdateDoneText),
     3000},
    {ModelB(),
     {"00", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0C", "0D", "0E", "0F",
      "10", "11", "12", "13", "14", "15", "16", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F",
      "20", "21", "22", "23", "24", "25", "26", "27", "28", "30", "31", "32", "33"},
     {"00", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0E", "0F", "10",
      "11", "12", "13", "14", "15", "16", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F",
      "20", "21", "22", "23", "24", "25", "26", "27", "28", "30", "31", "32", "33"},
     kOpening,
     std::string(kUpdateDoneTextB),
     0},
};

// The same as RepliesB, but for either row: "0001" everywhere, with the given reply at the given
// address.
std::vector<std::string> RepliesWith(const ModelRow& row, const std::string& address, const std::string& reply)
{
    std::vector<std::string> replies(row.readOrder.size(), "0001");
    for (std::size_t i = 0; i < row.readOrder.size(); ++i)
        if (row.readOrder[i] == address)
            replies[i] = reply;
    return replies;
}

TEST(Exchange, ReadFetchesEveryWordInOrder)
{
    for (const ModelRow& row : kModelRows) {
        SCOPED_TRACE(row.model.name);
        SimRig rig(row.model);
        rig.printer.setWord(0x00, 0x0123);
        ConfigContext context{rig.link, rig.prompt, rig.replyClock};
        EepromState state = InitialEepromState(row.model);
        ParamValues values = InitialValues(row.model, state);
        std::vector<int> progress;
        std::string labelWhenShown;
        // Progress runs once per table value as soon as it is stored. Catching LabelLen at done ==
        // 1 shows that values land during the read, not only at its end.
        context.progress = [&](int done, int total) {
            EXPECT_EQ(total, static_cast<int>(row.readOrder.size()));
            progress.push_back(done);
            if (done == 1)
                labelWhenShown = Value(row.model, values, "LabelLen");
        };

        ASSERT_TRUE(ReadPrinter(row.model, context, values, state));

        std::vector<std::string> expected;
        for (const std::string& address : row.readOrder)
            expected.push_back(STX + "Ke" + address);
        EXPECT_EQ(rig.printer.commands(), expected);
        EXPECT_EQ(ReadAddresses(row.model), row.readOrder);
        EXPECT_EQ(row.model.readCount(), static_cast<int>(row.readOrder.size()));
        // Once per value, as soon as it is in.
        EXPECT_EQ(progress.size(), row.model.table.size());
        // done counts words read, while the calls count values, so the last call reports the full
        // read count even when there are fewer calls than addresses.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), static_cast<int>(row.readOrder.size()));
        EXPECT_EQ(labelWhenShown, "0123");
        EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kReadDoneText)});
        EXPECT_EQ(rig.prompt.shown.at(0).caption, "设备配置");
        EXPECT_EQ(Value(row.model, values, "LabelLen"), "0123");
        EXPECT_EQ(state.lastFlagWord(0x1E), 0x008C);
    }
}

TEST(Exchange, ReadShowsWhatEachModelHolds)
{
    {
        SimRig rig(ModelA());
        rig.printer.setWord(0x40, 0x0200); // a USB id that brings 56000
        rig.printer.setWord(0x21, 0x000C); // 56000 in that list
        rig.printer.setWord(0x44, 0x0001);
        rig.printer.setWord(0x52, 0x00ab);
        ConfigContext context{rig.link, rig.prompt, rig.replyClock};
        EepromState state = InitialEepromState(ModelA());
        ParamValues values = InitialValues(ModelA(), state);
        ASSERT_TRUE(ReadPrinter(ModelA(), context, values, state));
        const ModelDescription& a = ModelA();
        EXPECT_EQ(Value(a, values, "USB_DEVICE_ID"), "0200");
        EXPECT_EQ(Value(a, values, "PRINTER_Y_ADJUST"), "00AB");
        // Word 0x40 decides has56000; with it set, the baud list gains "56000" at index 5, and
        // word 0x21 shows as that item.
        EXPECT_TRUE(state.has56000);
        EXPECT_EQ(BaudItems(a, state.has56000).at(5), "56000");
        EXPECT_EQ(BaudShown(a, values, state), 5);
        EXPECT_EQ(ChoiceItem(Value(a, values, "RgUSBMode")), 1);
        EXPECT_EQ(Value(a, values, "PrintTicketNumber"), "1234");
        // 0x0006_1A80 dots at the default resolution's 8000 a metre.
        EXPECT_EQ(Value(a, values, "PrintDistanceRecord"), "50");
        EXPECT_EQ(Value(a, values, "TPHDISTANCERECORD"), "0");
    }
    {
        SimRig rig(ModelB());
        ConfigContext context{rig.link, rig.prompt, rig.replyClock};
        EepromState state;
        ParamValues values = InitialValues(ModelB(), state);
        state.has56000 = true; // model B never has the item
        ASSERT_TRUE(ReadPrinter(ModelB(), context, values, state));
        const ModelDescription& b = ModelB();
        // A model B read clears the flag the test forced on.
        EXPECT_FALSE(state.has56000);
        EXPECT_EQ(Value(b, values, "TphResolution"), "0050");
        EXPECT_EQ(Value(b, values, "PrintTicketNumber"), "2345");
        EXPECT_EQ(Value(b, values, "PrintDistanceRecord"), "2");
        EXPECT_EQ(BaudShown(b, values, state), 4);
        EXPECT_EQ(Field(b, values, "RgStopBit").item, 1);
    }
}

TEST(Exchange, ReadStopsWhereTheWordStaysSilent)
{
    // Model A: silent from 0x21, after 0x40 brought the 56000 item.
    {
        FakeRig rig;
        const ModelRow& row = kModelRows[0];
        // RepliesWith already puts "0500" at 0x40, and resizing to 32 keeps indexes 0 to 31 (0x40
        // is last), so 0x21 at index 32 goes silent. That gives 33 frames: 32 answered reads and
        // one unanswered.
        std::vector<std::string> replies = RepliesWith(row, "40", "0500");
        replies.resize(32);
        replies.back() = "0500";
        rig.script(replies);
        const ModelDescription& a = ModelA();
        EepromState state = InitialEepromState(a);
        ParamValues values = InitialValues(a, state);

        EXPECT_FALSE(ReadPrinter(a, rig.context, values, state));

        const auto frames = Frames(rig.line.wire);
        ASSERT_EQ(frames.size(), 33u);
        EXPECT_EQ(frames.back(), STX + "Ke21");
        EXPECT_EQ(rig.prompt.messages(),
                  std::vector<std::string>{std::string(kReadFailText) + "\n地址:0x21\n打印机没有回应"});
        EXPECT_EQ(Value(a, values, "LabelLen"), "0001");
        EXPECT_EQ(Value(a, values, "USB_DEVICE_ID"), "0500");
        EXPECT_TRUE(state.has56000);
        // With the 56000 item present, the baud list has 8 entries.
        EXPECT_EQ(BaudItems(a, state.has56000).size(), 8u);
    }
    // Model B: silent from 0x1F; the flag words before it arrived.
    {
        FakeRig rig;
        const ModelRow& row = kModelRows[1];
        std::vector<std::string> replies = RepliesWith(row, "1D", "00FF");
        // Index 28 is 0x1E, and cutting to 29 replies leaves 0x1F silent.
        replies[28] = "0003"; // 0x1E
        replies.resize(29);
        rig.script(replies);
        const ModelDescription& b = ModelB();
        EepromState state;
        ParamValues values = InitialValues(b, state);
        values.set(0x1E, "0000"); // RgSystemUnit 0, CbRealTimeAllow off: the read sets them
        state.lastFlagWords[0x1F] = 0x1234;

        EXPECT_FALSE(ReadPrinter(b, rig.context, values, state));

        const auto frames = Frames(rig.line.wire);
        ASSERT_EQ(frames.size(), 30u);
        EXPECT_EQ(frames.back(), STX + "Ke1F");
        EXPECT_EQ(rig.prompt.messages(),
                  std::vector<std::string>{std::string(kReadFailText) + "\n地址:0x1F\n打印机没有回应"});
        EXPECT_EQ(Field(b, values, "RgPrnMode").item, 1);
        EXPECT_EQ(Field(b, values, "RgOutPaperMode").item, 3);
        EXPECT_EQ(Field(b, values, "RgSystemUnit").item, 1);
        EXPECT_TRUE(Field(b, values, "CbRealTimeAllow").checked);
        EXPECT_EQ(state.lastFlagWord(0x1D), 0x00FF);
        EXPECT_EQ(state.lastFlagWord(0x1F), 0x1234);
        EXPECT_EQ(Field(b, values, "RgTagSensor").item, 0);
        // Word 0x21 comes after the failure, so the baud choice stays at its initial item.
        EXPECT_EQ(BaudShown(b, values, state), 2);
        EXPECT_EQ(Value(b, values, "SystemBufferSize"), "");
    }
}

TEST(Exchange, ReadEndsOnAReplyThatIsNoWordNamingItsAddress)
{
    struct Case {
        const ModelRow& row;
        std::string address;
        std::string reply;
        std::string shown;
    };
    // The message shows the reply bytes as hex pairs, for example "zz" as "7A 7A", and the read
    // stops at that address.
    const Case cases[] = {
        {kModelRows[0], "0A", "zz", "7A 7A"},                   // counter, low word
        {kModelRows[0], "0B", "0G00", "30 47 30 30"},           // counter, high word
        {kModelRows[0], "1D", "XYZW", "58 59 5A 57"},           // flag word
        {kModelRows[0], "00", "Vexa", "56 65 78 61"},           // a probe's late reply
        {kModelRows[0], "44", "00010002", "30 30 30 31 30 30 30 32"}, // two run together
        {kModelRows[1], "0D", "0G00", "30 47 30 30"},
        {kModelRows[1], "33", "on", "6F 6E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row.model.name) + " " + c.address);
        FakeRig rig;
        rig.script(RepliesWith(c.row, c.address, c.reply));
        EepromState state = InitialEepromState(c.row.model);
        ParamValues values = InitialValues(c.row.model, state);

        EXPECT_FALSE(ReadPrinter(c.row.model, rig.context, values, state));
        EXPECT_EQ(rig.prompt.messages(),
                  std::vector<std::string>{std::string(kReadFailText) + "\n地址:0x" + c.address +
                                           "\n回复不是四位十六进制数: " + c.shown});
        const auto at = std::find(c.row.readOrder.begin(), c.row.readOrder.end(), c.address);
        const auto reads = static_cast<std::size_t>(at - c.row.readOrder.begin()) + 1;
        // The read sends no frame after the bad reply, so the frame count is the failing address's
        // position plus one.
        EXPECT_EQ(Frames(rig.line.wire).size(), reads);
    }
}

TEST(Exchange, AReadCanBeCalledOffBetweenWords)
{
    for (const ModelRow& row : kModelRows) {
        SCOPED_TRACE(row.model.name);
        FakeRig rig;
        // An empty address matches nothing, so every read gets "0001".
        rig.script(RepliesWith(row, "", ""));
        int shownSoFar = 0;
        rig.context.progress = [&](int, int) { ++shownSoFar; };
        // The cancel check returns true once five values have been reported. The read must then
        // send no sixth frame and show no message.
        rig.context.cancelled = [&] { return shownSoFar == 5; };
        EepromState state = InitialEepromState(row.model);
        ParamValues values = InitialValues(row.model, state);

        EXPECT_FALSE(ReadPrinter(row.model, rig.context, values, state));

        EXPECT_EQ(Frames(rig.line.wire).size(), 5u);
        EXPECT_TRUE(rig.prompt.messages().empty());
        EXPECT_EQ(Value(row.model, values, "LabelLen"), "0001"); // what came stays
    }
}

TEST(Exchange, ReadNeedsAnOpenPort)
{
    for (const ModelRow& row : kModelRows) {
        FakeRig rig;
        // With the link closed, neither model writes anything, and both report kPortNotOpenText.
        rig.link.CloseLink();
        EepromState state = InitialEepromState(row.model);
        ParamValues values = InitialValues(row.model, state);
        EXPECT_FALSE(ReadPrinter(row.model, rig.context, values, state));
        EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kPortNotOpenText)});
        EXPECT_EQ(rig.line.wire, "");
    }
}

TEST(Exchange, UpdateSendsTheFramesInOrder)
{
    for (const ModelRow& row : kModelRows) {
        SCOPED_TRACE(row.model.name);
        SimRig rig(row.model);
        rig.printer.setWord(0x00, 0x0123);
        EepromState state = InitialEepromState(row.model);
        ParamValues values = InitialValues(row.model, state);
        ConfigContext reader{rig.link, rig.prompt, rig.replyClock};
        ASSERT_TRUE(ReadPrinter(row.model, reader, values, state));
        // The words the simulator holds at every write address after the read; the update must
        // send them back unchanged, apart from LabelLen at 0x00.
        std::map<int, std::uint16_t> before;
        for (const std::string& a : row.writeOrder)
            before[std::stoi(a, nullptr, 16)] = rig.printer.word(std::stoi(a, nullptr, 16));
        const std::size_t readCommands = rig.printer.commands().size();
        SetValue(row.model, values, "LabelLen", "0456");
        SetField(row.model, values, state, "RgStopBit", FieldChoice{0}); // cannot reach the printer

        ConfigContext updater{rig.link, rig.prompt, rig.replyClock};
        ASSERT_TRUE(UpdatePrinter(row.model, updater, values));

        // The version query, then the update's frames.
        const std::size_t frames = 1 + kOpening.size() + row.writeOrder.size() + row.closing.size();
        std::vector<std::string> commands;
        // The simulator takes the frames on its own time, so this polls up to 500 times, 10 ms
        // apart, until every expected frame has arrived.
        for (int tries = 0; tries < 500 && commands.size() < frames; ++tries) {
            const auto all = rig.printer.commands();
            commands.assign(all.begin() + static_cast<std::ptrdiff_t>(readCommands), all.end());
            if (commands.size() < frames)
                SystemClock::instance().sleep(10);
        }
        ASSERT_EQ(commands.size(), frames);
        EXPECT_EQ(commands.front(), kVersionQuery);
        // With the version query removed, the first two commands are the opening frames and the
        // last ones are the row's closing frames.
        commands.erase(commands.begin());
        const std::vector<std::string> opening(commands.begin(), commands.begin() + 2);
        const std::vector<std::string> closing(commands.end() - static_cast<std::ptrdiff_t>(row.closing.size()),
                                               commands.end());
        EXPECT_EQ(opening, kOpening);
        EXPECT_EQ(closing, row.closing);
        EXPECT_EQ(WrittenAddresses(commands), row.writeOrder);
        EXPECT_EQ(commands[2], STX + "KE000456");
        // What was read goes back unchanged; model A's baud word of 0 shows as 9600.
        if (&row.model == &ModelA())
            before[0x21] = 0x0007;
        // 0x00 is skipped here because it now holds the edited 0x0456.
        for (const auto& [address, word] : before) {
            if (address != 0x00) {
                EXPECT_EQ(rig.printer.word(address), word) << address;
            }
        }
        EXPECT_EQ(rig.printer.word(0x00), 0x0456);
        EXPECT_EQ(rig.prompt.messages().back(), row.doneText);
    }
}

TEST(Exchange, TheDoneMessageFollowsTheModelsPause)
{
    // Notes the time each message appears.
    class TimedPrompt final : public RecordingPrompt {
    public:
        explicit TimedPrompt(Clock& clock) : clock_(clock) {}
        void message(const std::string& text, const std::string& caption, Icon icon) override
        {
            at.push_back(clock_.now());
            RecordingPrompt::message(text, caption, icon);
        }
        std::vector<std::int64_t> at;

    private:
        Clock& clock_;
    };
    for (const ModelRow& row : kModelRows) {
        FakeRig rig;
        TimedPrompt prompt{rig.clock};
        ConfigContext context{rig.link, prompt, rig.clock};

        // How long the version query before the first frame takes.
        FakeRig asked;
        // A separate rig measures how much clock time an answered version query uses, so the
        // expected time does not depend on that wait.
        asked.answerVersion();
        ASSERT_TRUE(asked.link.AskVersion(asked.clock).answered());
        const std::int64_t askMs = asked.clock.now();
        rig.answerVersion();

        ASSERT_TRUE(UpdatePrinter(row.model, context, FilledValues(row.model)));

        EXPECT_EQ(prompt.messages(), std::vector<std::string>{row.doneText});
        // The done message comes the query time plus the model's settle time after the start: a
        // 3000 ms wait for model A and none for model B.
        EXPECT_EQ(prompt.at, std::vector<std::int64_t>{askMs + row.settleMs});
        EXPECT_TRUE(rig.line.wire.starts_with(kVersionQuery));
        std::string tail;
        for (const std::string& frame : row.closing)
            tail += frame;
        EXPECT_TRUE(rig.line.wire.ends_with(tail));
    }
}

TEST(Exchange, UpdateWithoutABaudItemSkipsItsWord)
{
    struct Case {
        const ModelRow& row;
        int baud;
        std::string frame; // empty: not written
    };
    const Case cases[] = {
        {kModelRows[0], -1, ""},
        {kModelRows[1], 2, STX + "KE210007"},
        {kModelRows[1], 6, STX + "KE21000B"},
        {kModelRows[1], -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row.model.name) + " " + std::to_string(c.baud));
        FakeRig rig;
        ParamValues values = FilledValues(c.row.model);
        // An index that BaudCode turns into an empty code leaves 0x21 out of the values, and the
        // update then skips that word rather than writing it.
        if (const std::string code = BaudCode(c.baud, false); code.empty())
            values.erase(0x21);
        else
            values.set(0x21, code);
        rig.answerVersion();
        ASSERT_TRUE(UpdatePrinter(c.row.model, rig.context, values));
        const auto frames = Frames(rig.line.wire);
        std::vector<std::string> expected = c.row.writeOrder;
        if (c.frame.empty())
            std::erase(expected, "21");
        EXPECT_EQ(WrittenAddresses(frames), expected);
        EXPECT_EQ(FrameFor(frames, "21"), c.frame);
    }
}

TEST(Exchange, AClosedExtendedGroupKeepsItsWordsBack)
{
    FakeRig rig;
    ParamValues values = FilledValues(ModelA());
    // With the extended group closed, the 17 addresses listed below are left out of model A's
    // writes; the rest go in the usual order.
    values.extendedOpen = false;
    rig.answerVersion();

    ASSERT_TRUE(UpdatePrinter(ModelA(), rig.context, values));

    std::vector<std::string> expected = kModelRows[0].writeOrder;
    for (const char* gated :
         {"2A", "2B", "2C", "2D", "34", "35", "36", "37", "38", "39", "3A", "3B", "3E", "3F", "40", "41", "42"})
        std::erase(expected, gated);
    EXPECT_EQ(WrittenAddresses(Frames(rig.line.wire)), expected);
}

TEST(Exchange, ShortEditsArePaddedAndEmptyOnesLeftOut)
{
    struct Case {
        std::string text;
        std::string frame; // empty: not written
    };
    // Unlike the model B test, there is no "12345" case here, because model A rejects it as out of
    // range (see UnfitValues).
    const Case cases[] = {
        {"0400", STX + "KE000400"}, {"50", STX + "KE000050"},    {"7", STX + "KE000007"},
        {"abc", STX + "KE000abc"},  {"", ""},
    };
    for (const ModelRow& row : kModelRows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(row.model.name) + " " + c.text);
            FakeRig rig;
            ParamValues values = FilledValues(row.model);
            SetValue(row.model, values, "LabelLen", c.text);
            rig.answerVersion();
            ASSERT_TRUE(UpdatePrinter(row.model, rig.context, values));
            const auto frames = Frames(rig.line.wire);
            EXPECT_EQ(FrameFor(frames, "00"), c.frame);
            // An empty edit drops only address 0x00 from the writes.
            EXPECT_EQ(WrittenAddresses(frames).size(), row.writeOrder.size() - (c.frame.empty() ? 1 : 0));
        }
    }
}

TEST(Exchange, UnfitValuesSendNothing)
{
    struct Case {
        const ModelDescription& model;
        std::string control;
        std::string text;
        std::string message;
    };
    // Word fields report non-hex text under their own name and address. Counter PrintTicketNumber
    // reports non-hex or empty text with the general failure text, and a value outside 0 to
    // 4294967295 as out of range.
    const Case cases[] = {
        {ModelA(), "LabelLen", "12G", "“标签长度”的值只能是十六进制数字!\n地址:0x00"},
        {ModelA(), "PRINTER_X_ADJUST", "-1", "“横向偏移调整”的值只能是十六进制数字!\n地址:0x51"},
        {ModelA(), "EditUserID", "ID 1", "“客户身份验证ID”的值只能是十六进制数字!\n地址:0x50"},
        {ModelA(), "PrintTicketNumber", "12a", std::string(kUpdateFailText) + "\n地址:0x0A"},
        {ModelA(), "PrintTicketNumber", "", std::string(kUpdateFailText) + "\n地址:0x0A"},
        // Wider or larger than the word: never cut or wrapped.
        {ModelA(), "LabelLen", "12345", "“标签长度”的值超出范围: 0~FFFF (至多4位十六进制数)\n地址:0x00"},
        {ModelA(), "EditUserID", "0400FFFF", "“客户身份验证ID”的值超出范围: 0~FFFF (至多4位十六进制数)\n地址:0x50"},
        {ModelA(), "PrintTicketNumber", "-1", "“张数记录(张)”的值超出范围: 0~4294967295\n地址:0x0A"},
        {ModelA(), "PrintTicketNumber", "4294967296", "“张数记录(张)”的值超出范围: 0~4294967295\n地址:0x0A"},
        {ModelA(), "PrintTicketNumber", "99999999999999999999999", "“张数记录(张)”的值超出范围: 0~4294967295\n地址:0x0A"},
        {ModelB(), "LabelLen", "12G", "“标签长度”的值只能是十六进制数字!\n地址:0x00"},
        {ModelB(), "ValidSpeed", "-1", "“速度上下限制”的值只能是十六进制数字!\n地址:0x28"},
        {ModelB(), "PrintTicketNumber", "12a", std::string(kUpdateFailText) + "\n地址:0x0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model.name) + " " + c.control);
        FakeRig rig;
        ParamValues values = FilledValues(c.model);
        SetValue(c.model, values, c.control, c.text);
        EXPECT_FALSE(UpdatePrinter(c.model, rig.context, values));
        EXPECT_EQ(rig.line.wire, "");
        EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(rig.prompt.shown.at(0).caption, "设备配置");
        // Validation fails before the version query, so nothing is written and no clock time
        // passes.
        EXPECT_EQ(rig.clock.now(), 0);
    }
}

// Only a printer that answers now is written to; one that went silent since
// it was read, or answers garbage (a wrong baud rate), gets no frame and no
// word of success.
TEST(Exchange, APrinterThatDoesNotAnswerGetsNoUpdate)
{
    struct Case {
        const char* name;
        const char* answer; // null: silent
        std::string reason;
    };
    const Case cases[] = {
        {"silent", nullptr, "打印机没有回应"},
        {"a bare line end", "\r\n", "打印机没有回应"},
        {"garbage", "\xC1\x8F\x03\xE7", "打印机的回复不是版本号: C1 8F 03 E7"},
    };
    for (const ModelRow& row : kModelRows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(row.model.name) + " " + c.name);
            FakeRig rig;
            // The reply arrives 10 ms after the next write, which is the version query.
            if (c.answer != nullptr)
                rig.line.answerNextWrite(c.answer, 10);
            EXPECT_FALSE(UpdatePrinter(row.model, rig.context, FilledValues(row.model)));
            // Brings the line up to date, so a late write would also show on the wire before the
            // check.
            rig.line.update();
            EXPECT_EQ(rig.line.wire, kVersionQuery);
            EXPECT_EQ(rig.prompt.messages(), std::vector<std::string>{std::string(kUpdateFailText) + "\n" + c.reason});
        }
    }
}

TEST(Exchange, AFailedWriteEndsTheUpdateBeforeItsClosingFrames)
{
    for (const ModelRow& row : kModelRows) {
        SCOPED_TRACE(row.model.name);
        FakeRig rig;
        rig.answerVersion();
        // It answers, takes the opening frames and goes.
        rig.line.goneAfter = 2 + (STX + "j34000\r\n" + STX + "JX01").size();

        EXPECT_FALSE(UpdatePrinter(row.model, rig.context, FilledValues(row.model)));

        std::vector<AddressedWord> words;
        std::string failure;
        // Builds the same word list the update uses, so the expected message can name the total
        // and the word that failed.
        ASSERT_TRUE(TakeUpdateWords(row.model, FilledValues(row.model), words, failure, {}));
        const std::string total = std::to_string(words.size());
        const std::string first = ParamName(*row.model.find(words[0].address));
        EXPECT_EQ(rig.prompt.messages(),
                  std::vector<std::string>{std::string(kUpdateFailText) + "\n" + total + " 个字中已写入 0 个;写 " +
                                           first + " (地址 0x" + AddressText(words[0].address) + ") 时失败" +
                                           "\n/dev/ttyS0: 设备已不在 (已拔出或已关闭)"});
        EXPECT_EQ(WrittenAddresses(Frames(rig.line.wire)).size(), 0u);
        EXPECT_EQ(rig.line.wire.find(STX + "JX00"), std::string::npos);

        // Gone after three words: the message says three went in and names the fourth.
        FakeRig later;
        later.answerVersion();
        const std::vector<std::string> frames = UpdateFrames(row.model, words);
        // Counts bytes through the version query, the two opening frames and three word frames.
        // The fourth word is the one that fails.
        std::size_t upTo = 2; // the version query
        for (std::size_t f = 0; f < 2 + 3; ++f) // the opening frames, then three words
            upTo += frames[f].size();
        later.line.goneAfter = upTo;
        EXPECT_FALSE(UpdatePrinter(row.model, later.context, FilledValues(row.model)));
        ASSERT_EQ(later.prompt.messages().size(), 1u);
        const std::string fourth = ParamName(*row.model.find(words[3].address));
        EXPECT_NE(later.prompt.messages()[0].find(total + " 个字中已写入 3 个;写 " + fourth), std::string::npos)
            << later.prompt.messages()[0];
        EXPECT_EQ(WrittenAddresses(Frames(later.line.wire)).size(), 3u);
    }
}

} // namespace
} // namespace kova::test
