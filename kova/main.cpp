// kova: the command-line companion of KovaDebug, on the same engine.
#include "Interrupt.h"
#include "Kova.h"
#include "platform/Language.h"

int main(int argc, char** argv)
{
    // Interrupts are caught before any command is registered or run.
    kova::cli::CatchInterrupts();
    kova::SetLanguage(kova::LanguageFromEnvironment());
    CLI::App app{"kova: talk to a Kova printer from the command line"};
    // Exactly one subcommand is required, so a bare "kova" is a parse error.
    app.require_subcommand(1);
    app.set_version_flag("--version", "kova " KOVA_VERSION);
    int status = kova::cli::kOk;
    kova::cli::AddTerminalCommands(app, status);
    kova::cli::AddDeviceTestCommands(app, status);
    kova::cli::AddQuickCommands(app, status);
    kova::cli::AddDownloadCommand(app, status);
    kova::cli::AddConfigCommands(app, status);
    // Command callbacks run inside parse and set status. CLI11 signals help and version output as
    // parse errors with exit code 0, so those return 0 while every other parse failure becomes
    // kBadInput.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int rc = app.exit(e);
        return rc == 0 ? 0 : kova::cli::kBadInput;
    }
    return status;
}
