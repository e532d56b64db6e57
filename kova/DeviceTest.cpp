// kova devtest: the hidden device test dialog's exchanges, run by the same
// engine functions.
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/Language.h"
#include "Kova.h"
#include "devicetest/DeviceTest.h"

namespace kova::cli {

namespace {

// Holds the dialog's messages until the outcome says whether they are results.
class HeldPrompt final : public Prompt {
public:
    // These are the texts of message() in the order they came. Run prints them to stdout when the
    // outcome is Done, and reports them on stderr otherwise.
    std::vector<std::string> texts;

    void message(const std::string& text, const std::string&, Icon) override { texts.push_back(text); }
    // Any question is answered no and every file dialog yields nothing, so an exchange never waits
    // on a user.
    bool confirm(const std::string&, const std::string&, Icon, Choices) override { return false; }
    std::optional<FileChoice> openFile(const std::string&) override { return std::nullopt; }
    std::optional<FileChoice> saveFile(const std::string&) override { return std::nullopt; }
};

// This is the output sink handed to the engine functions: text translated line by line, plus a
// newline, in one write to stdout.
void PrintLine(const std::string& text)
{
    PrintOut(TrLines(text) + "\n");
}

using Exchange = std::function<DeviceTestOutcome(DeviceTestContext&)>;

// Opens the link, runs exchange on the link's thread with the holding prompt, and then turns the
// outcome into an exit status. Example: BadInput sends the held messages to stderr and returns
// kBadInput (2); any other outcome that is not Done returns kFailed (1).
int Run(const LinkOptions& opts, const Exchange& exchange)
{
    CliLink link(opts);
    // open has already printed why it failed; its status is returned as it is, and the exchange
    // never runs.
    if (int st = link.open(); st != kOk)
        return st;
    HeldPrompt prompt;
    // outcome stays Done unless the exchange runs and returns something else.
    DeviceTestOutcome outcome = DeviceTestOutcome::Done;
    // The body always returns kOk and the result of run is ignored; the exchange's result travels
    // out through outcome, captured by reference.
    link.run([&](PortIO& io) {
        io.FlushReply(); // the menu item does so before the dialog opens
        DeviceTestContext d{io, prompt};
        outcome = exchange(d);
        return kOk;
    });
    // Nothing is printed before the exchange ends, because only the outcome decides which stream
    // the messages go to.
    const bool done = outcome == DeviceTestOutcome::Done;
    for (const std::string& text : prompt.texts) {
        if (done)
            PrintLine(text);
        else
            Report(text);
    }
    if (done)
        return kOk;
    return outcome == DeviceTestOutcome::BadInput ? kBadInput : kFailed;
}

// This is true only for ASCII decimal digits, and also for an empty string, so an empty copies
// field passes the label check.
bool AllDigits(const std::string& text)
{
    return text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

// Exactly one leaf is required under devtest. Each leaf callback stores its exit status through
// the reference to status, so status must outlive the parse.
void AddDeviceTestCommands(CLI::App& app, int& status)
{
    CLI::App* devtest = app.add_subcommand(
        "devtest", "The device test: authentication, amount, device number, firmware, label");
    devtest->require_subcommand(1);

    // Each leaf gets its own LinkOptions on the heap. CLI11 binds its fields, and the callback
    // holds the shared pointer so they outlive this function.
    auto leaf = [devtest](const char* name, const char* help) {
        auto opts = std::make_shared<LinkOptions>();
        CLI::App* cmd = devtest->add_subcommand(name, help);
        opts->addTo(*cmd);
        return std::make_pair(cmd, opts);
    };

    auto [auth, authOpts] = leaf("auth", "Authenticate the printer (STX #D7410XVRLSNWA)");
    auth->callback([opts = authOpts, &status] {
        status = Run(*opts, [](DeviceTestContext& d) { return Authenticate(d, PrintLine); });
    });

    struct Query {
        const char* name;
        const char* help;
        DeviceQuery which;
    };
    // Each row becomes one leaf that runs RunQuery with its DeviceQuery; a new query needs only a
    // new row.
    static const Query queries[] = {
        {"money", "Query the amount (STX #Z)", DeviceQuery::Money},
        {"firmware", "Query the firmware version (STX #V)", DeviceQuery::Firmware},
    };
    for (const Query& q : queries) {
        auto [cmd, opts] = leaf(q.name, q.help);
        // which is copied into both lambdas because q is a reference into the loop.
        cmd->callback([opts = opts, &status, which = q.which] {
            status = Run(*opts, [which](DeviceTestContext& d) { return RunQuery(d, which, PrintLine); });
        });
    }

    auto [clear, clearOpts] = leaf("clear-money", "Clear the amount (the 24 STX #T00 commands)");
    clear->callback([opts = clearOpts, &status] { status = Run(*opts, ClearMoney); });

    // The string is shared because CLI11 writes the --set value into it after this function has
    // returned, and the callback reads it then.
    auto set = std::make_shared<std::string>();
    auto [device, deviceOpts] = leaf("device-id", "Read the device number (STX #N), or write it");
    auto* setOpt = device->add_option("--set", *set, "Write this 12-digit device number (STX #MNQZ)");
    device->callback([opts = deviceOpts, set, setOpt, &status] {
        // count() is zero only when --set was not given, so any --set, even an empty one, goes
        // through validation and the write.
        if (!setOpt->count()) {
            status = Run(*opts, [](DeviceTestContext& d) {
                return RunQuery(d, DeviceQuery::DeviceNumber, PrintLine);
            });
            return;
        }
        std::string digits;
        // The number is checked before the printer is contacted: text that is not all digits, or
        // that DeviceNumberBytes rejects, ends with kBadInput and no link opened.
        if (!AllDigits(*set) || !DeviceNumberBytes(*set, digits)) {
            Report(kDtBadDeviceNumber);
            status = kBadInput;
            return;
        }
        status = Run(*opts, [set](DeviceTestContext& d) { return WriteDeviceNumber(d, *set); });
    });

    // The copies field starts at "0"; it holds at most four digits.
    auto copies = std::make_shared<std::string>("0");
    auto [label, labelOpts] = leaf("label", "Print the test label");
    // capture_default_str makes the help show the starting "0".
    label->add_option("--copies", *copies, "The copies field: up to 4 digits, or empty")
        ->capture_default_str();
    label->callback([opts = labelOpts, copies, &status] {
        // Example: "12345" fails the length test and "1a" fails the digit test; "" passes both and
        // is sent as an empty field.
        if (copies->size() > 4 || !AllDigits(*copies)) {
            Report(Tr(QT_TRANSLATE_NOOP("kova", "--copies 只能是至多4位十进制数字, 与份数框相同")));
            status = kBadInput;
            return;
        }
        status = Run(*opts, [copies](DeviceTestContext& d) { return PrintTestLabel(d, *copies); });
    });
}

} // namespace kova::cli
