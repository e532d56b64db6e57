#pragma once
// Who sent what, and when: the link's traffic as lines. A line is one
// exchange in one direction: a send however many writes carried it, a reply
// however many pieces it came in, until the direction turns or the line falls
// quiet. A long transfer gets a line per block, with its count.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Language.h"

namespace kova {

// Longer than the receive poll's 100 ms, so a stream read in polls stays one line.
inline constexpr std::int64_t kTrafficQuietMs = 250;
// A line closes at this many bytes, so a 100 MB file makes a log of lines,
// not one line of 300 MB.
inline constexpr std::uint64_t kTrafficBlockBytes = 4096;
// A line shows this many of its bytes; its count says how many it held.
inline constexpr std::size_t kTrafficShownBytes = 48;
inline constexpr const char* kTrafficLogFailText = QT_TRANSLATE_NOOP("link", "通信记录文件写入失败");

struct TrafficLine {
    std::int64_t wallMs = 0; // when its first byte went or came, ms since the epoch
    bool sent = false;
    std::string bytes;       // its first kTrafficShownBytes bytes
    std::uint64_t count = 0; // all its bytes
};

// "12:34:56.789 发送 02 76 | <\x02>v": the local time to the millisecond, the
// direction, the bytes in hex and as text with control bytes as escapes;
// a line that held more than it shows adds " … (N 字节)" to each.
std::string FormatTrafficLine(const TrafficLine& line);

class TrafficLog {
public:
    // monotonic decides when a line has fallen quiet; wall stamps the lines.
    explicit TrafficLog(Clock& monotonic = SystemClock::instance(),
                        std::function<std::int64_t()> wallMs = {});

    // From the link, on whatever thread does the I/O.
    void sent(std::string_view bytes);
    void received(std::string_view bytes);
    // Closes the open line once it has been quiet kTrafficQuietMs.
    void flushIdle();
    // Closes the open line now (a job's end, closing the program).
    void flush();
    // Lines closed since the last take, oldest first (at most the latest kKept).
    std::vector<TrafficLine> take();
    // Hears of every line as it closes, on the thread that closed it.
    void setSink(std::function<void(const TrafficLine&)> sink);

    static constexpr std::size_t kKept = 10000;

private:
    void add(bool sent, std::string_view bytes);
    void closeLocked();

    Clock& clock_;
    std::function<std::int64_t()> wallMs_;
    std::mutex mu_;
    bool open_ = false;
    TrafficLine line_;
    std::int64_t lastAt_ = 0;
    std::deque<TrafficLine> closed_;
    std::function<void(const TrafficLine&)> sink_;
};

// Appends lines to a file as they close, each written whole, so a log
// survives whatever ends the program. A log file only ever grows.
class TrafficFile {
public:
    TrafficFile() = default;
    ~TrafficFile();
    TrafficFile(const TrafficFile&) = delete;
    TrafficFile& operator=(const TrafficFile&) = delete;

    // Opens path for appending (creating it), or emptied when replace is set,
    // regular files only, and writes a heading line naming the time. On
    // failure error = "<path>: <reason>".
    bool open(const std::string& path, std::string& error, bool replace = false);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    void write(const TrafficLine& line);
    void write(std::string_view text);
    // The first failed write's "<path>: <reason>", or empty.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string path_;
    std::string error_;
};

} // namespace kova
