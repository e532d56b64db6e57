/*
 * Finds the kernel printer-class nodes in a directory, numbers them from 1 in lp order, and drives
 * one open node at a time with non-blocking, timed writes and reads. An enumeration fills nodes_,
 * and the open call picks a printer from it by number; the open call enumerates by itself if no
 * enumeration has run yet. Every public call takes mu_, and the *Locked helpers expect it to be
 * held already. Failures store an errno-style code and a device name in error_ for LastError, and
 * a successful open clears it. Writes and reads wait with poll, up to the times set by
 * SetPortTimeout, which also hold for later opens.
 */
#include "link/UsbClass.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace kova {

// Only the count is used. A count of 3 gives "1", "2", "3", and a count of zero or less gives an
// empty list.
std::vector<std::string> ListClassPrinters(UsbClassLibrary& library)
{
    std::vector<std::string> entries;
    const std::int32_t count = library.EnumViVIZUdeveru();
    for (std::int32_t k = 1; k <= count; ++k)
        entries.push_back(std::to_string(k));
    return entries;
}

std::vector<std::string> SortLpNodes(std::vector<std::string> names)
{
    // Drops "lp", "lpa" and "lp1x": a kept name is lp followed by one or more digits and nothing
    // else.
    std::erase_if(names, [](const std::string& n) {
        return n.size() < 3 || n.compare(0, 2, "lp") != 0 ||
               !std::all_of(n.begin() + 2, n.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
    // Shorter numbers are smaller: lp2 before lp10.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Equal lengths fall back to text order, so lp3 comes before lp7, and lp9 (3 characters)
        // comes before lp10 (4).
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

namespace {

using Steady = std::chrono::steady_clock;

// Once the deadline has passed the result is 0. The upper clamp at 2^30 keeps the value within the
// int timeout that poll takes.
int MsUntil(Steady::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, 1 << 30));
}

// The events that came (0 on time-out), or POLLERR when poll itself failed.
short PollFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r >= 0)
            return r == 0 ? short{0} : p.revents;
        // An interrupted poll is retried with the full timeout again, not with the time that was
        // left.
        if (errno != EINTR)
            return POLLERR;
    }
}

} // namespace

UsbLpLibrary::UsbLpLibrary(std::string dir) : dir_(std::move(dir)) {}

UsbLpLibrary::~UsbLpLibrary()
{
    closeLocked();
}

UsbLpLibrary& UsbLpLibrary::instance()
{
    // Built on first use and shared by every caller. Its dir is empty, so the environment variable
    // or /dev/usb is used.
    static UsbLpLibrary library;
    return library;
}

UsbError UsbLpLibrary::LastError() const
{
    std::lock_guard lock(mu_);
    return error_;
}

// Returns -1 so a caller can record the failure and return in one statement. Callers that report
// failure as 0 ignore it.
std::int32_t UsbLpLibrary::failLocked(int code, std::string device)
{
    error_ = {code, std::move(device)};
    return -1;
}

std::int32_t UsbLpLibrary::EnumViVIZUdeveru()
{
    std::lock_guard lock(mu_);
    return enumerateLocked();
}

std::int32_t UsbLpLibrary::enumerateLocked()
{
    // This is a copy, so dir_ stays empty and the environment variable is read again at each
    // enumeration.
    std::string dir = dir_;
    if (dir.empty()) {
        const char* env = std::getenv("KOVA_USBLP_DIR");
        dir = env && *env ? env : "/dev/usb";
    }
    // Set before the directory is tried. A failed enumeration still counts, so the next open finds
    // no nodes and fails with ENODEV instead of enumerating again.
    enumerated_ = true;
    nodes_.clear();
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        // A directory that cannot be opened means zero printers. The errno and the directory are
        // kept for LastError.
        failLocked(errno, dir);
        return 0;
    }
    std::vector<std::string> names;
    // readdir also returns "." and "..". SortLpNodes drops them along with every other non-lp
    // name.
    while (const dirent* e = ::readdir(d))
        names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : SortLpNodes(std::move(names)))
        nodes_.push_back(dir + "/" + name);
    return static_cast<std::int32_t>(nodes_.size());
}

std::int32_t UsbLpLibrary::OpenViVIZUdeveru(std::int32_t number)
{
    std::lock_guard lock(mu_);
    // Any printer already held is closed first, even when the number asked for then proves
    // invalid.
    closeLocked();
    if (!enumerated_)
        enumerateLocked();
    // With two nodes, only 1 and 2 pass. 0 and 3 fail with ENODEV and return 0.
    if (number < 1 || static_cast<std::size_t>(number) > nodes_.size()) {
        failLocked(ENODEV, "USB printer " + std::to_string(number));
        return 0;
    }
    const std::string& path = nodes_[static_cast<std::size_t>(number - 1)];
    // O_NONBLOCK keeps write and read from blocking, so all waiting is done with poll against the
    // timeouts. O_NOCTTY keeps a terminal node from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failLocked(errno, path);
        return 0;
    }
    // The exclusive, non-blocking flock keeps a second holder off the same node. A lock held
    // elsewhere is reported as EBUSY.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        failLocked(err, path);
        return 0;
    }
    // A terminal stands in for the printer in tests and simulations: bytes must pass
    // unchanged, and an empty non-blocking read must say EAGAIN rather than 0.
    tty_ = ::isatty(fd) == 1;
    termios t{};
    // If tcgetattr fails, the terminal is left as it is and the open still succeeds.
    if (tty_ && ::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &t);
    }
    fd_ = fd;
    path_ = path;
    // A successful open clears the error left by any earlier failure.
    error_ = {};
    return number;
}

std::int32_t UsbLpLibrary::CloseViVIZUdeveru()
{
    std::lock_guard lock(mu_);
    const bool wasOpen = fd_ >= 0;
    closeLocked();
    return wasOpen ? 1 : 0;
}

void UsbLpLibrary::closeLocked()
{
    if (fd_ >= 0)
        ::close(fd_); // drops the lock too
    // fd_ and tty_ are reset even when nothing was open, so later calls always see the closed
    // state.
    fd_ = -1;
    tty_ = false;
}

std::int32_t UsbLpLibrary::SetPortTimeout(std::int32_t writeMs, std::int32_t readMs)
{
    std::lock_guard lock(mu_);
    // Negative times become 0. With a write time of 0, a write that would block returns at once
    // with ETIMEDOUT and whatever count had already gone.
    writeMs_ = std::max(writeMs, 0);
    readMs_ = std::max(readMs, 0);
    return 1;
}

std::int32_t UsbLpLibrary::WriteViVIZUdeveru(const void* buffer, std::int32_t count)
{
    std::lock_guard lock(mu_);
    if (fd_ < 0)
        return failLocked(EBADF, "USB printer");
    if (count < 0 || (count > 0 && !buffer))
        return failLocked(EINVAL, path_);
    const auto* bytes = static_cast<const char*>(buffer);
    // One deadline covers the whole write, so it limits the sum of all waits, not each wait on its
    // own.
    const auto deadline = Steady::now() + std::chrono::milliseconds(writeMs_);
    std::int32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, static_cast<std::size_t>(count - done));
        if (n > 0) {
            done += static_cast<std::int32_t>(n);
            continue;
        }
        // A write that sends zero bytes is handled like EAGAIN: it waits for the node to become
        // writable.
        int err = n < 0 ? errno : EAGAIN;
        if (err == EINTR)
            continue;
        if (err == EAGAIN || err == EWOULDBLOCK) {
            const int left = MsUntil(deadline);
            // Once the deadline has passed, poll is skipped and the wait counts as a time-out.
            const short ev = left > 0 ? PollFor(fd_, POLLOUT, left) : short{0};
            if (ev == 0) {
                failLocked(ETIMEDOUT, path_);
                return done; // what went before the time-out counts
            }
            // An error, hang-up or invalid-descriptor event ends the write as EIO. Any other event
            // means the node is writable, and the loop writes again.
            if (!(ev & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            err = EIO;
        }
        failLocked(err, path_);
        // Progress counts over the failure. If 1000 of 4096 bytes went before EIO, the call
        // returns 1000 and LastError reports EIO.
        return done > 0 ? done : -1;
    }
    return done;
}

std::int32_t UsbLpLibrary::ReadViVIZUdeveru(void* buffer, std::int32_t max)
{
    std::lock_guard lock(mu_);
    if (fd_ < 0)
        return failLocked(EBADF, "USB printer");
    if (max < 0 || (max > 0 && !buffer))
        return failLocked(EINVAL, path_);
    // A zero-length read returns 0 without touching the node.
    if (max == 0)
        return 0;
    // A read waits at most once. If the read after the wait still finds nothing, it returns 0
    // instead of polling again.
    bool waited = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, static_cast<std::size_t>(max));
        if (n > 0)
            return static_cast<std::int32_t>(n);
        if (n == 0) // a terminal reads 0 only after a hang-up
            return tty_ ? failLocked(EIO, path_) : 0;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return failLocked(errno, path_);
        if (waited)
            return 0;
        // Each read gets the whole readMs_ for its wait; no deadline is shared between reads.
        const short ev = PollFor(fd_, POLLIN, readMs_);
        if (ev == 0)
            return 0;
        // Events without POLLIN, such as an error or hang-up on its own, end the read as EIO.
        if (!(ev & POLLIN))
            return failLocked(EIO, path_);
        waited = true;
    }
}

} // namespace kova
