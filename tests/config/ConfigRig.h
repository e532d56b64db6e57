#pragma once
// What the configuration tests share: frames split off the wire, a fake
// printer on a manual clock, and a simulated printer of either model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimPrinter.h"
#include "config/ParamValues.h"
#include "config/Exchange.h"
#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "link/FakeSerial.h"
#include "platform/RecordingPrompt.h"

namespace kova::test {

inline const std::string STX = "\x02";

// Frames as they went out, split at each STX.
inline std::vector<std::string> Frames(const std::string& wire)
{
    std::vector<std::string> frames;
    for (char ch : wire) {
        if (ch == STX[0])
            frames.emplace_back();
        if (!frames.empty())
            frames.back() += ch;
    }
    return frames;
}

inline bool IsWordWrite(const std::string& frame)
{
    return frame.size() == 9 && frame.compare(1, 2, "KE") == 0;
}

// Addresses of the word writes among the frames, in order.
inline std::vector<std::string> WrittenAddresses(const std::vector<std::string>& frames)
{
    std::vector<std::string> out;
    for (const std::string& f : frames)
        if (IsWordWrite(f))
            out.push_back(f.substr(3, 2));
    return out;
}

inline std::string FrameFor(const std::vector<std::string>& frames, const std::string& address)
{
    for (const std::string& f : frames)
        if (IsWordWrite(f) && f.substr(3, 2) == address)
            return f;
    return {};
}

// The addresses a full read fetches, in order.
inline std::vector<std::string> ReadAddresses(const ModelDescription& model)
{
    std::vector<std::string> out;
    for (const ParamEntry& entry : model.table) {
        out.push_back(AddressText(entry.address));
        if (entry.kind == ParamKind::Counter)
            out.push_back(AddressText(entry.highAddress));
    }
    return out;
}

// A serial link to a fake printer whose clock only moves when waited on.
inline constexpr const char* kVersionQuery = "\x02v";

struct FakeRig {
    FakeRig() { EXPECT_TRUE(port.open(FakeSpec()).ok()); }
    // The printer answers the version query an update asks before its first frame.
    void answerVersion() { line.answerNextWrite("Vexa LP-2824 V1.20", 10); }
    // One reply per read, in read order; an empty one stays silent.
    void script(const std::vector<std::string>& replies)
    {
        for (std::size_t i = 0; i < replies.size(); ++i)
            if (!replies[i].empty())
                line.arrive(replies[i], static_cast<std::int64_t>(i + 1) * kConfigReplyWaitMs);
    }
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver driver{line};
    Link port{driver, clock};
    PortIO link{port};
    RecordingPrompt prompt;
    ConfigContext context{link, prompt, clock};
};

// Waits as long as the simulator takes to answer, so nothing hangs on the
// machine's speed.
class ReplyClock final : public Clock {
public:
    explicit ReplyClock(Link& link) : link_(link) {}
    std::int64_t now() override { return SystemClock::instance().now(); }
    void sleep(std::int64_t ms) override
    {
        if (ms > kConfigReplyWaitMs)
            return; // a settling wait, not one for a reply: nothing will come
        if (ms < kConfigReplyWaitMs) {
            SystemClock::instance().sleep(ms); // a poll: as long as it says
            return;
        }
        for (std::int64_t end = now() + 5000; now() < end && link_.inputPending() < 4;)
            SystemClock::instance().sleep(1);
    }

private:
    Link& link_;
};

inline sim::SimOptions SimOptionsFor(const ModelDescription& model)
{
    sim::SimOptions options;
    if (&model == &ModelB())
        options.version = "Kova TL-200 V2.01";
    return options;
}

// A simulated printer of the model, with its factory memory, on an open link.
struct SimRig {
    explicit SimRig(const ModelDescription& model) : printer(SimOptionsFor(model))
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
        if (&model == &ModelB())
            printer.LoadModelBDefaults();
        else
            printer.LoadModelADefaults();
        SerialSpec spec;
        spec.port = printer.path();
        EXPECT_TRUE(port.open(spec).ok());
    }
    ~SimRig() { link.CloseLink(); }
    sim::SimPrinter printer;
    Link port;
    PortIO link{port};
    ReplyClock replyClock{port};
    RecordingPrompt prompt;
};

// The table's row of a parameter, or of the flag word holding a field, by name.
inline const ParamEntry& Row(const ModelDescription& description, std::string_view name)
{
    for (const ParamEntry& entry : description.table) {
        if (entry.control == name)
            return entry;
        for (const FlagField& field : entry.fields)
            if (field.control == name)
                return entry;
    }
    ADD_FAILURE() << "no parameter " << name;
    return description.table.front();
}

inline std::string Value(const ModelDescription& description, const ParamValues& values, std::string_view name)
{
    return values.text(Row(description, name).address);
}

inline void SetValue(const ModelDescription& description, ParamValues& values, std::string_view name,
                     std::string value)
{
    values.set(Row(description, name).address, std::move(value));
}

// What a field of a flag word shows for the values.
inline FieldChoice Field(const ModelDescription& description, const ParamValues& values, std::string_view name)
{
    const ParamEntry& entry = Row(description, name);
    int word = 0;
    HexWordToInt(values.text(entry.address), word);
    for (const FlagField& field : entry.fields)
        if (field.control == name)
            return FieldOf(field, static_cast<std::uint16_t>(word));
    return {};
}

// As the dialog takes a field changed by a person: the flag word rebuilt.
inline void SetField(const ModelDescription& description, ParamValues& values, const EepromState& state,
                     std::string_view name, FieldChoice choice)
{
    const ParamEntry& entry = Row(description, name);
    int word = 0;
    HexWordToInt(values.text(entry.address), word);
    const auto shown = static_cast<std::uint16_t>(word);
    values.set(entry.address, WordToHex(BuildFlagWord(
                                  entry,
                                  [&](const FlagField& field) {
                                      return field.control == name ? choice : FieldOf(field, shown);
                                  },
                                  state.lastFlagWord(entry.address))));
}

// The baud item the values show, -1 for none.
inline int BaudShown(const ModelDescription& description, const ParamValues& values, const EepromState& state)
{
    const std::string code = Value(description, values, "RgBaudeRate");
    return code.empty() ? -1 : BaudItem(code, state.has56000);
}

// What a read leaves behind: every word filled, the counters decimal.
inline ParamValues FilledValues(const ModelDescription& description, const EepromState& state = {})
{
    ParamValues values = InitialValues(description, state);
    for (const ParamEntry& entry : description.table) {
        if (entry.kind == ParamKind::Word)
            values.set(entry.address, "0001");
        else if (entry.kind == ParamKind::Counter)
            values.set(entry.address, "0");
    }
    return values;
}

} // namespace kova::test
