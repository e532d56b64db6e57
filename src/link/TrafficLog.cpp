/*
 * Groups the link's bytes into traffic lines and keeps or writes the closed ones. sent and
 * received feed add, which extends the open line. It closes the line and starts another when the
 * direction turns, the line has been quiet kTrafficQuietMs on the monotonic clock, or it reaches
 * kTrafficBlockBytes. closeLocked hands each closed line to the sink and to a bounded queue that
 * take drains. Without flushIdle or flush, a last line stays open until more traffic comes.
 * TrafficFile appends formatted lines to a regular file and remembers its first write failure.
 */
#include "link/TrafficLog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "text/Gbk.h"
#include "text/stringoperation.h"

namespace kova {

namespace {

//: A log line's direction: bytes sent to the printer.
constexpr const char* kSentText = QT_TRANSLATE_NOOP("link", "发送");
//: A log line's direction: bytes received from the printer.
constexpr const char* kReceivedText = QT_TRANSLATE_NOOP("link", "接收");
// %1 how many bytes the line held.
constexpr const char* kBytesText = QT_TRANSLATE_NOOP("link", "(%1 字节)");

std::int64_t SystemWallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::tm LocalTime(std::int64_t wallMs)
{
    // Integer division drops the milliseconds, which TimeOfDay prints from wallMs % 1000.
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

std::string TimeOfDay(std::int64_t wallMs)
{
    const std::tm local = LocalTime(wallMs);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(wallMs % 1000));
    return text;
}

} // namespace

std::string FormatTrafficLine(const TrafficLine& line)
{
    std::string hex = BytesToHex(line.bytes, line.bytes.size());
    // Trailing spaces are trimmed so a single space separates the hex from what follows.
    while (hex.ends_with(' '))
        hex.pop_back();
    std::string text =
        Cat({TimeOfDay(line.wallMs), " ", Tr(line.sent ? kSentText : kReceivedText), " ", hex});
    // A line of 100 bytes stores 48, so it shows 48 in hex followed by the count, and 48 as text
    // followed by an ellipsis.
    const bool more = line.count > line.bytes.size();
    if (more)
        text += " … " + Arg(Tr(kBytesText), {std::to_string(line.count)});
    text += Cat({" | ", VisibleGbk(line.bytes), more ? "…" : ""});
    return text;
}

TrafficLog::TrafficLog(Clock& monotonic, std::function<std::int64_t()> wallMs)
    : clock_(monotonic), wallMs_(wallMs ? std::move(wallMs) : SystemWallMs)
{
}

void TrafficLog::sent(std::string_view bytes)
{
    add(true, bytes);
}

void TrafficLog::received(std::string_view bytes)
{
    add(false, bytes);
}

void TrafficLog::add(bool sent, std::string_view bytes)
{
    // Empty input neither opens a line nor moves lastAt_, so it cannot keep a line from falling
    // quiet.
    if (bytes.empty())
        return;
    std::lock_guard lock(mu_);
    const std::int64_t now = clock_.now();
    while (!bytes.empty()) {
        // The checks run before every piece, so a write that crosses a block boundary closes the
        // full line and goes on in a new one.
        if (open_ && (line_.sent != sent || now - lastAt_ >= kTrafficQuietMs || line_.count >= kTrafficBlockBytes))
            closeLocked();
        if (!open_) {
            open_ = true;
            line_ = TrafficLine{wallMs_(), sent, {}, 0};
        }
        // A line takes bytes up to its block's end; the rest starts the next.
        const auto room = static_cast<std::size_t>(kTrafficBlockBytes - line_.count);
        // With count 4000 and 300 new bytes, room is 96 and fills the line to 4096. The next pass
        // closes it, and 204 bytes start a new line.
        const std::string_view part = bytes.substr(0, room);
        // Only the first kTrafficShownBytes bytes are stored; count keeps the total.
        if (line_.bytes.size() < kTrafficShownBytes)
            line_.bytes.append(part.substr(0, kTrafficShownBytes - line_.bytes.size()));
        line_.count += part.size();
        bytes.remove_prefix(part.size());
        // All pieces of one call share now, so quiet is measured from the last call.
        lastAt_ = now;
    }
}

void TrafficLog::closeLocked()
{
    if (!open_)
        return;
    open_ = false;
    // The sink runs while mu_ is held, so calling back into this log from it would deadlock.
    if (sink_)
        sink_(line_);
    closed_.push_back(std::move(line_));
    // Past kKept, the oldest untaken lines are dropped; the sink has already seen them.
    while (closed_.size() > kKept)
        closed_.pop_front();
}

void TrafficLog::flushIdle()
{
    std::lock_guard lock(mu_);
    if (open_ && clock_.now() - lastAt_ >= kTrafficQuietMs)
        closeLocked();
}

void TrafficLog::flush()
{
    std::lock_guard lock(mu_);
    closeLocked();
}

std::vector<TrafficLine> TrafficLog::take()
{
    std::lock_guard lock(mu_);
    std::vector<TrafficLine> lines(std::make_move_iterator(closed_.begin()), std::make_move_iterator(closed_.end()));
    closed_.clear();
    return lines;
}

void TrafficLog::setSink(std::function<void(const TrafficLine&)> sink)
{
    std::lock_guard lock(mu_);
    sink_ = std::move(sink);
}

TrafficFile::~TrafficFile()
{
    close();
}

bool TrafficFile::open(const std::string& path, std::string& error, bool replace)
{
    close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    struct stat st {};
    // Anything that opened but is not a regular file, such as a FIFO or a device, is closed and
    // refused.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error =
            path + ": " + (fd < 0 ? std::system_category().message(errno) : std::string(Tr(kNotRegularFile)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, O_APPEND); // non-blocking only so a FIFO could not hold the open
    // Truncation comes after the regular-file check, so replace only ever empties a regular file.
    if (replace && ::ftruncate(fd, 0) != 0) {
        error = path + ": " + std::system_category().message(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    error_.clear();
    const std::tm local = LocalTime(SystemWallMs());
    char heading[64];
    std::strftime(heading, sizeof heading, "# %Y-%m-%d %H:%M:%S\n", &local);
    write(std::string_view(heading));
    // open fails if even the heading could not be written, though fd_ stays set.
    return error_.empty();
}

void TrafficFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void TrafficFile::write(const TrafficLine& line)
{
    write(FormatTrafficLine(line) + "\n");
}

void TrafficFile::write(std::string_view text)
{
    while (fd_ >= 0 && !text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        // An interrupted write is retried with the same remaining text.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as ENOSPC. Only the first failure is kept, and the
        // rest of this text is dropped.
        if (n <= 0) {
            if (error_.empty())
                error_ = path_ + ": " + std::system_category().message(n < 0 ? errno : ENOSPC);
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace kova
