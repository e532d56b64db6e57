#pragma once
// What the configuration tests share: frames split off the wire, a fake
// printer on a manual clock, and a simulated printer of either model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimPrinter.h"
#include "config/ConfigModel.h"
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
struct FakeRig {
    FakeRig() { EXPECT_TRUE(port.open(FakeSpec()).ok()); }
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
    void sleep(std::int64_t) override
    {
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

// What a read leaves behind: every edit filled, the counters decimal.
inline ConfigModel FilledModel(const ModelDescription& description)
{
    ConfigModel model = MakeInitialModel(description);
    // Texts set whole through one call: assigning literals here trips GCC 12's
    // -Wrestrict false positive at -O3.
    for (const ParamEntry& entry : description.table) {
        if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter)
            model.at(entry.control).text.assign(entry.kind == ParamKind::Word ? std::string_view("0001")
                                                                               : std::string_view("0"));
    }
    model.at("btnSetPrint").enabled = true;
    return model;
}

} // namespace kova::test
