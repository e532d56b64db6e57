// Whole-run figure: a full read of model A's 74 words from a simulated
// printer that answers at once, against the 7.4 s the 74 fixed 100 ms waits
// impose. The read runs as the window runs it: a job of the link's worker.
#include <cstdio>

#include "SimPrinter.h"
#include "config/ParamValues.h"
#include "config/Exchange.h"
#include "link/LinkWorker.h"
#include "platform/RecordingPrompt.h"

int main()
{
    kova::sim::SimPrinter printer;
    std::string error;
    if (!printer.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    printer.LoadModelADefaults();
    kova::Link link;
    kova::LinkWorker worker(link);
    kova::SerialSpec spec;
    spec.port = printer.path();
    spec.baud = kova::BaudRate::Bps115200;
    bool ok = false;
    worker.run([&](kova::PortIO& io) { ok = io.link().open(spec).ok(); });
    if (!ok)
        return 1;
    kova::RecordingPrompt prompt;
    kova::EepromState state = kova::InitialEepromState(kova::ModelA());
    kova::ParamValues values = kova::InitialValues(kova::ModelA(), state);
    auto& clock = kova::SystemClock::instance();
    const auto start = clock.now();
    worker.run([&](kova::PortIO& io) {
        kova::ConfigContext context{io, prompt, clock};
        ok = kova::ReadPrinter(kova::ModelA(), context, values, state);
    });
    const double elapsed = double(clock.now() - start) / 1000.0;
    std::printf("model A full read (74 words): %s in %.2f s (floor of the fixed waits 7.40 s, %+.1f%%)\n",
                ok ? "done" : "FAILED", elapsed, 100.0 * (elapsed - 7.4) / 7.4);
    return ok ? 0 : 1;
}
