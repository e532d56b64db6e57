// Whole-run figure: `kova send --file` of 64 KiB to a simulated printer that
// takes 11520 bytes/s (115200 baud), against the line-rate limit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SimPrinter.h"
#include "platform/Clock.h"

int main()
{
    constexpr int kRate = 11520;
    constexpr std::size_t kSize = 64 * 1024;
    kova::sim::SimOptions opt;
    opt.bytesPerSecond = kRate;
    kova::sim::SimPrinter printer(opt);
    std::string error;
    if (!printer.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string file = "/tmp/kova-send-bench.bin";
    {
        // The block frees the buffer and lets the temporary ofstream flush and close at the end of
        // its statement, both before kova starts.
        std::string bytes(kSize, '\0');
        for (std::size_t i = 0; i < kSize; ++i)
            bytes[i] = static_cast<char>("^XA^FO50,50^FDKova^FS^XZ\r\n"[i % 27]);
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The trailing & makes the shell put kova in the background, so system returns at once with
    // the shell's status. Timing therefore ends when the simulator has received all 65536 bytes.
    const std::string cmd =
        std::string(KOVA_BIN) + " send --baud 115200 --port " + printer.path() + " --file " + file + " &";
    auto& clock = kova::SystemClock::instance();
    const auto start = clock.now();
    if (std::system(cmd.c_str()) != 0)
        return 1;
    if (!printer.waitReceived(kSize, 60000)) {
        std::fprintf(stderr, "the simulator got %zu of %zu bytes\n", printer.receivedCount(), kSize);
        return 1;
    }
    const double elapsed = double(clock.now() - start) / 1000.0;
    // 65536 / 11520 = 5.69 s, the least time the line allows.
    const double limit = double(kSize) / kRate;
    std::printf("kova send --file 64 KiB at %d bytes/s: %.2f s (line-rate limit %.2f s, %+.1f%%)\n", kRate,
                elapsed, limit, 100.0 * (elapsed - limit) / limit);
    std::remove(file.c_str());
    return 0;
}
