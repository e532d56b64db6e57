// kova reset, selftest, version, fonts, bitmaps, clear-fonts: the window's
// quick commands, run by the same engine sequences.
#include "CliPrompt.h"
#include "Kova.h"
#include "terminal/QuickCommands.h"

namespace kova::cli {

namespace {

// A cancelled command is bad input only when the prompt records a refusal. Otherwise it counts as
// success, and every other outcome is a failure.
int StatusOf(QuickOutcome outcome, const CliPrompt& prompt)
{
    switch (outcome) {
    case QuickOutcome::Done: return kOk;
    case QuickOutcome::Cancelled: return prompt.refused ? kBadInput : kOk;
    default: return kFailed;
    }
}

} // namespace

// Both command groups write their result into status, which main returns. Each callback runs
// during parsing and sets status once.
void AddQuickCommands(CLI::App& app, int& status)
{
    struct Quick {
        const char* name;
        const char* help;
        QuickOutcome (*run)(QuickContext&);
    };
    static const Quick commands[] = {
        {"selftest", "Print the self-test page (STX Z)", PrintSelfTest},
        {"version", "Query the firmware version (STX v)", QueryVersion},
        {"fonts", "List the downloaded fonts (STX W F)", QueryFonts},
        {"bitmaps", "List the downloaded bitmaps (STX W G)", QueryBitmaps},
        {"clear-fonts", "Clear the downloaded fonts (STX Q); asks first", ClearFonts},
    };
    // If the link fails to open, status keeps the open's own status and body never runs. Otherwise
    // status is whatever body returns on the link's thread, where the QuickContext pairs the port,
    // the prompt and the port's clock.
    auto run = [&status](const LinkOptions& opts, bool yes, auto body) {
        CliLink link(opts);
        if ((status = link.open()) != kOk)
            return;
        CliPrompt prompt(yes);
        status = link.run([&](PortIO& io) {
            QuickContext q{io, prompt, io.clock()};
            return body(q, prompt);
        });
    };

    // The options live in a shared_ptr that the callback copies, so they outlive this function and
    // CLI11 can still fill them while parsing.
    auto reset = std::make_shared<LinkOptions>();
    CLI::App* resetCmd = app.add_subcommand("reset", "Reset the printer (SOH #)");
    reset->addTo(*resetCmd);
    resetCmd->callback([reset, run] {
        // reset has no --yes flag, so its prompt is always built with false.
        run(*reset, false,
            [](QuickContext& q, CliPrompt& p) { return StatusOf(ResetPrinter(q).outcome, p); });
    });

    for (const Quick& c : commands) {
        auto opts = std::make_shared<LinkOptions>();
        auto yes = std::make_shared<bool>(false);
        CLI::App* cmd = app.add_subcommand(c.name, c.help);
        opts->addTo(*cmd);
        // Commands are told apart by function pointer, so only clear-fonts gets the --yes flag.
        if (c.run == ClearFonts)
            cmd->add_flag("--yes", *yes, "Do not ask before clearing");
        // Capturing c by reference stays valid after return only because commands is a static
        // array.
        cmd->callback([opts, yes, run, &c] {
            run(*opts, *yes, [&c](QuickContext& q, CliPrompt& p) { return StatusOf(c.run(q), p); });
        });
    }
}

} // namespace kova::cli
