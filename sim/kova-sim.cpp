// kova-sim: a simulated printer on a pseudo-terminal. Prints the terminal's
// path, then answers like a printer until interrupted.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "SimPrinter.h"
#include "link/SerialConnect.h"

namespace {
// Written only by the signal handler and polled by main's loop every 50 ms; volatile sig_atomic_t
// is the type a handler may store to.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int)
{
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv)
{
    using kova::sim::SimOptions;
    SimOptions opt;
    CLI::App app{"Simulated Kova printer on a pseudo-terminal"};
    // KOVA_VERSION is joined to the literal at compile time, so it must expand to a string
    // literal.
    app.set_version_flag("--version", "kova-sim " KOVA_VERSION);
    std::string model = "a";
    int fontsBytes = 0;
    bool link = false;
    std::map<int, std::string> words;
    std::vector<std::string> wordArgs;
    app.add_flag("--link", link, "Also link the terminal at " + kova::SimulatorLinkPath());
    app.add_option("--link-at", opt.linkPath, "Also link the terminal at this path");
    app.add_option("--version-text", opt.version, "Reply to STX v");
    app.add_option("--model", model, "Printer model: a, or b (version text beginning \"Kova\")")
        ->check(CLI::IsMember({"a", "b"}));
    app.add_option("--delay", opt.replyDelayMs, "Reply delay in milliseconds")->check(CLI::NonNegativeNumber);
    app.add_option("--rate", opt.bytesPerSecond, "Take input no faster than this many bytes/s")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--xoff", opt.xoffBuffer, "Input buffer in bytes; XOFF when it is full");
    app.add_flag("--silent", opt.silent, "Never reply");
    app.add_option("--vanish-after", opt.vanishAfter, "Close the terminal once this many commands came")
        ->check(CLI::PositiveNumber);
    app.add_option("--fonts-bytes", fontsBytes, "Reply to the font query with a list this many bytes long")
        ->check(CLI::Range(1, 1 << 20));
    app.add_option("--silent-after", opt.silentAfter, "Answer nothing once this many commands came")
        ->check(CLI::PositiveNumber);
    app.add_flag("--garbage", opt.garbage, "Reply with garbage bytes");
    app.add_flag("--crlf", opt.wordCrLf, "Follow parameter word replies with CR LF");
    app.add_option("--chatter", opt.chatterEveryMs,
                   "While idle, send a status line \"#N\" every this many milliseconds")
        ->check(CLI::PositiveNumber);
    // Collected as text and applied only after the model's defaults are loaded, so each --word
    // overrides a default.
    app.add_option("--word", wordArgs, "Preset a parameter word: ADDR=VALUE in hexadecimal, e.g. 18=0050");
    CLI11_PARSE(app, argc, argv);

    // rfind(…, 0) == 0 tests for a prefix. With --model b, the default "Vexa LP-2824 V1.20"
    // becomes "Kova LB-3 V2.05", while a --version-text already starting with "Kova" is kept.
    if (model == "b" && opt.version.rfind("Kova", 0) != 0)
        opt.version = "Kova LB-3 V2.05";
    // An explicit --link-at wins over --link.
    if (link && opt.linkPath.empty())
        opt.linkPath = kova::SimulatorLinkPath();
    if (fontsBytes > 0)
        opt.fonts = kova::sim::LongFontList(static_cast<std::size_t>(fontsBytes));

    kova::sim::SimPrinter printer(opt);
    // A parameter memory such a printer would have, before any --word.
    if (model == "b")
        printer.LoadModelBDefaults();
    else
        printer.LoadModelADefaults();
    // "18=0050" sets word 0x18 to 0x50. Text without '=' or without hex digits, and values too
    // large for int, throw; each such case ends the program with status 2 before the printer
    // starts. The value keeps only its low 16 bits.
    for (const std::string& w : wordArgs) {
        auto eq = w.find('=');
        try {
            if (eq == std::string::npos)
                throw std::invalid_argument(w);
            printer.setWord(std::stoi(w.substr(0, eq), nullptr, 16),
                            static_cast<std::uint16_t>(std::stoi(w.substr(eq + 1), nullptr, 16)));
        } catch (const std::exception&) {
            std::cerr << "kova-sim: --word " << w << ": expected ADDR=VALUE in hexadecimal\n";
            return 2;
        }
    }
    std::string error;
    if (!printer.start(error)) {
        std::cerr << "kova-sim: " << error << "\n";
        return 1;
    }
    // The handlers are installed only once the printer has started, so an interrupt before that
    // ends the process the default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The symlink is printed when one was asked for; endl flushes, so a script reading stdout sees
    // the path at once.
    std::cout << (opt.linkPath.empty() ? printer.path() : opt.linkPath) << std::endl;
    // Signals end the wait at once; a vanished printer within a tick.
    while (!g_stop && printer.running())
        ::usleep(50000);
    // The summary goes to stderr, so stdout carries only the path.
    printer.stop();
    std::cerr << "kova-sim: received " << printer.receivedCount() << " bytes, " << printer.commands().size()
              << " commands\n";
    return 0;
}
