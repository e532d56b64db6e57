// Whole-run figure: `kova config show` and `kova config write --dry-run` of a
// 4 MiB parameter file (model A's keys at its end, after 4 MiB of other
// sections), the most kova reads as a parameter file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "config/ModelDescription.h"
#include "config/ParamFile.h"
#include "platform/Clock.h"

int main()
{
    constexpr std::size_t kSize = 4 << 20;
    std::string bytes;
    for (int i = 0; bytes.size() < kSize - 8192; ++i)
        bytes += "[Other " + std::to_string(i) + "]\r\nKey=" + std::string(40, 'x') + "\r\n";
    for (const kova::ParamEntry* entry : kova::FileRows(kova::ModelA()))
        bytes += "[" + std::string(entry->section) + "]\r\n" + std::string(entry->key) + "=" +
                 std::string(entry->fileDefault) + "\r\n";
    const std::string file = "/tmp/kova-paramfile-bench.ini";
    std::ofstream(file, std::ios::binary) << bytes;
    auto& clock = kova::SystemClock::instance();
    for (const char* command : {"config show", "config write --dry-run --port /dev/null"}) {
        const std::string cmd = std::string(KOVA_BIN) + " " + command + " " + file + " > /dev/null";
        const auto start = clock.now();
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "kova %s failed\n", command);
            return 1;
        }
        std::printf("kova %s of a %.1f MiB file: %.2f s\n", command, double(bytes.size()) / (1 << 20),
                    double(clock.now() - start) / 1000.0);
    }
    std::remove(file.c_str());
    return 0;
}
