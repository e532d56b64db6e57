// Whole-run figures of `kova download`: a serial download to a simulated
// printer that takes 11520 bytes/s (115200 baud) against the line-rate limit,
// and the peak memory of class-mode USB downloads of two sizes, which should
// not grow with the file.
//
// download_bench [SERIAL_KIB [LARGE_MIB [SMALL_MIB]]]   (256 100 10)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SimPrinter.h"
#include "platform/Clock.h"

namespace {

// The bytes per second that the serial simulator accepts, matching the 115200 baud passed to kova;
// it is also the divisor of the line-rate limit.
constexpr int kRate = 11520;

// The outcome of one kova child. status stays -1 unless the child exited normally, and maxRssKiB
// is its peak resident size as wait4 reports it.
struct Run {
    int status = -1;
    long maxRssKiB = 0;
};

// A file of size bytes, written a piece at a time so the bench stays small too.
std::string MakeFile(const std::string& dir, std::size_t size)
{
    // The name inside dir is always the same, so each call replaces the last file; callers remove
    // it after their run.
    const std::string path = dir + "/payload.bin";
    std::string piece(1 << 20, '\0');
    for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<char>("^XA^FO50,50^FDKova^FS^XZ\r\n"[i % 27]);
    std::ofstream out(path, std::ios::binary);
    // Writes in pieces of at most 1 MiB from one buffer, so a 100 MiB file takes 100 writes and
    // the bench's own memory stays flat.
    for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, piece.size());
        out.write(piece.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    return path;
}

pid_t Start(const std::vector<std::string>& args, const std::string& errFile)
{
    // In the child, stdin and stdout go to /dev/null and stderr goes to errFile, so Finish can
    // print a failure's message. execv does no PATH search, so args[0] must be a path.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // The nullptr ends argv as execv requires. If execv returns, _exit(127) leaves without
        // running exit handlers or flushing buffers copied from the parent.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The parent gets the child's pid, or -1 if fork failed; in that case Finish skips the wait
    // and reports status -1.
    return pid;
}

Run Finish(pid_t pid, const std::string& errFile)
{
    Run r;
    int raw = 0;
    rusage usage{};
    // wait4 blocks until this child ends and fills usage with that child's resource use, so
    // ru_maxrss is kova's peak and not the bench's.
    if (pid > 0 && ::wait4(pid, &raw, 0, &usage) == pid) {
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.maxRssKiB = usage.ru_maxrss;
    }
    // On a non-zero or abnormal status the captured stderr is printed; the file is removed either
    // way.
    if (r.status != 0) {
        std::ifstream in(errFile);
        std::fprintf(stderr, "kova exited with %d:\n%s", r.status,
                     std::string(std::istreambuf_iterator<char>(in), {}).c_str());
    }
    std::remove(errFile.c_str());
    return r;
}

bool SerialRun(const std::string& dir, std::size_t kib)
{
    const std::size_t size = kib * 1024;
    kova::sim::SimOptions opt;
    opt.bytesPerSecond = kRate;
    kova::sim::SimPrinter printer(opt);
    std::string error;
    if (!printer.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    const std::string file = MakeFile(dir, size);
    const std::string errFile = dir + "/serial.err";
    // The seconds the bytes need at kRate: 256 KiB is 262144 bytes, which takes 22.76 s.
    const double limit = double(size) / kRate;
    auto& clock = kova::SystemClock::instance();
    const auto start = clock.now();
    const pid_t pid =
        Start({KOVA_BIN, "download", "--baud", "115200", "--port", printer.path(), file}, errFile);
    // Waits up to three times the limit plus 10 s, which is 78266 ms for 256 KiB. The clock stops
    // once the simulator holds every byte and before Finish, so kova's exit is not counted.
    const bool all = printer.waitReceived(size, static_cast<int>(limit * 3000) + 10000);
    const double elapsed = double(clock.now() - start) / 1000.0;
    const Run run = Finish(pid, errFile);
    std::remove(file.c_str());
    if (!all) {
        std::fprintf(stderr, "the simulator got %zu of %zu bytes\n", printer.receivedCount(), size);
        return false;
    }
    std::printf("kova download %zu KiB serial at %d bytes/s: %.2f s (line-rate limit %.2f s, %+.1f%%)\n", kib,
                kRate, elapsed, limit, 100.0 * (elapsed - limit) / limit);
    return run.status == 0;
}

// Peak memory of the kova process for one class-mode USB download.
bool UsbRun(const std::string& dir, std::size_t mib, long& maxRssKiB)
{
    const std::size_t size = mib << 20;
    kova::sim::SimOptions opt;
    opt.recordReceived = false; // only counted: the simulator must stay small too
    opt.keepFirmware = false;
    kova::sim::SimPrinter printer(opt);
    std::string error;
    if (!printer.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    // lp0 in dir is a link to the simulator's device. The link and KOVA_USBLP_DIR are both set
    // before Start, so the forked child inherits them.
    const std::string lp0 = dir + "/lp0";
    ::unlink(lp0.c_str());
    if (::symlink(printer.path().c_str(), lp0.c_str()) != 0) {
        std::perror(lp0.c_str());
        return false;
    }
    const std::string file = MakeFile(dir, size);
    const std::string errFile = dir + "/usb.err";
    ::setenv("KOVA_USBLP_DIR", dir.c_str(), 1);
    auto& clock = kova::SystemClock::instance();
    const auto start = clock.now();
    const pid_t pid = Start({KOVA_BIN, "download", "--usb", "class:1", file}, errFile);
    // Allows up to 30 minutes for all the bytes to arrive.
    const bool all = printer.waitReceived(size, 1800 * 1000);
    const double elapsed = double(clock.now() - start) / 1000.0;
    const Run run = Finish(pid, errFile);
    ::unsetenv("KOVA_USBLP_DIR");
    ::unlink(lp0.c_str());
    std::remove(file.c_str());
    if (!all) {
        std::fprintf(stderr, "the simulator got %zu of %zu bytes\n", printer.receivedCount(), size);
        return false;
    }
    maxRssKiB = run.maxRssKiB;
    // Throughput is mib divided by the time from kova's start to the last byte received.
    std::printf("kova download %zu MiB --usb class:1: peak memory %ld KiB (%.2f s, %.1f MiB/s)\n", mib,
                run.maxRssKiB, elapsed, double(mib) / elapsed);
    return run.status == 0;
}

std::size_t Arg(int argc, char** argv, int i, std::size_t fallback)
{
    // strtoull gives 0 for text that is not a number, so a bad argument becomes a run of size 0
    // rather than the fallback.
    return argc > i ? static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10)) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t serialKiB = Arg(argc, argv, 1, 256);
    const std::size_t largeMiB = Arg(argc, argv, 2, 100);
    const std::size_t smallMiB = Arg(argc, argv, 3, 10);
    std::string dir = "/tmp/kova-download-bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which needs the string's writable buffer.
    if (::mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    long large = 0, small = 0;
    // && stops at the first failed run and leaves large or small at 0. The rmdir below only
    // removes an empty directory, and each run removes its own files.
    const bool ok = SerialRun(dir, serialKiB) && UsbRun(dir, largeMiB, large) && UsbRun(dir, smallMiB, small);
    ::rmdir(dir.c_str());
    if (!ok)
        return 1;
    // With the defaults this is the 100 MiB run's peak minus the 10 MiB run's peak; it stays near
    // zero when memory does not grow with file size.
    std::printf("peak memory %zu MiB vs %zu MiB: %+ld KiB\n", largeMiB, smallMiB, large - small);
    return 0;
}
