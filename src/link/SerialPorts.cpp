/*
 * Finds the serial ports to offer. First come character devices in /dev named as USB adapters, or
 * as 8250 ports that sysfs reports present, sorted by path. After them come simulator links beside
 * SimulatorLinkPath, in directory order.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "link/SerialConnect.h"

namespace kova {

namespace fs = std::filesystem;

std::string SimulatorLinkPath()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    // An unset or empty variable falls back to /tmp.
    return std::string(dir && *dir ? dir : "/tmp") + "/kova-sim";
}

namespace {

bool IsCharDevice(const fs::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// An 8250 slot without hardware reports type 0.
bool SerialCoreHasPort(const std::string& name)
{
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int t = 0;
    // A missing or unreadable type file counts as no port.
    return type >> t && t != 0;
}

} // namespace

std::vector<std::string> ListSerialPorts()
{
    std::vector<std::string> ports;
    std::error_code ec;
    // ec keeps a missing directory from throwing; the loop then yields nothing.
    for (const auto& entry : fs::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        bool wanted = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0 ||
                      (name.rfind("ttyS", 0) == 0 && SerialCoreHasPort(name));
        if (wanted && IsCharDevice(entry.path()))
            ports.push_back(entry.path().string());
    }
    std::sort(ports.begin(), ports.end());
    const fs::path sim = SimulatorLinkPath();
    for (const auto& entry : fs::directory_iterator(sim.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // Names that start with the link's filename, such as kova-sim2, match too; stat follows
        // the link, so only a link to a character device is listed.
        if (name.rfind(sim.filename().string(), 0) == 0 && IsCharDevice(entry.path()))
            ports.push_back(entry.path().string());
    }
    return ports;
}

} // namespace kova
