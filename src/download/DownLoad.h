#pragma once
// Sending a whole file to the printer with progress, and the firmware
// upgrade command that may precede it. The schedule of writes and bar
// positions is computed here, lazily, so a file of any size costs the same
// memory; the dialog and kova both run the same transfer.
#include <cstdint>
#include <functional>
#include <string>

#include "link/PortIO.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/Language.h"

namespace kova {

inline constexpr const char* kCaptionDownload = QT_TRANSLATE_NOOP("download", "文件下载");
inline constexpr const char* kCaptionDownFile = QT_TRANSLATE_NOOP("download", "下载文件");
inline constexpr const char* kCaptionUpgrade = QT_TRANSLATE_NOOP("download", "升级程序");
inline constexpr const char* kDownloadFilter = QT_TRANSLATE_NOOP("download", "所有文件(*.*)|*.*");
inline constexpr std::uint32_t kDownloadWriteTimeout = 50000;
inline constexpr std::uint32_t kUpgradeWriteTimeout = 8000;
inline constexpr std::size_t kLargeFileSize = 100000;
inline constexpr std::size_t kBlockSize = 1000;
// STX, "!", AA 55 A5 5A, CR.
inline constexpr char kUpgradeCommand[] = "\x02!\xAA\x55\xA5\x5A\x0D";
inline constexpr std::size_t kUpgradeCommandSize = 7;

enum class Scheme { ByteWise, SmallFile, LargeFile };

// One step of a transfer: write the next `bytes` of the file, set the bar, or wait.
struct DownloadStep {
    enum Kind { Write, Bar, Sleep } kind;
    std::uint64_t value; // bytes to write, bar position, or milliseconds
    bool operator==(const DownloadStep&) const = default;
};

// The steps of one transfer in order, produced one at a time. After a Write
// step, call next() only if the write succeeded.
class DownloadSchedule {
public:
    DownloadSchedule(std::uint64_t size, bool serial);
    Scheme scheme() const { return scheme_; }
    bool next(DownloadStep& step);

private:
    Scheme scheme_;
    std::uint64_t size_;
    std::uint64_t blocks_ = 0, blockSize_ = 0, rest_ = 0, every_ = 0;
    std::uint64_t done_ = 0, counter_ = 1;
    int bar_ = 0;
    int phase_ = 0;
    bool pendingBar_ = false;
};

// Rounds to the nearest whole number, halves to the even neighbour.
std::uint64_t RoundHalfEven(std::uint64_t numerator, std::uint64_t denominator);

enum class DownloadOutcome { Done, NotOpen, EmptyFile, OpenFailed, WriteFailed, Stopped };

inline constexpr const char* kAskStopDownload = QT_TRANSLATE_NOOP("download", "是否停止下载?");

struct DownloadContext {
    PortIO& link;
    Prompt& prompt;
    Clock& clock;
    // The bar after each change, with the bytes sent so far and the file's size.
    std::function<void(int bar, std::uint64_t sent, std::uint64_t size)> progress;
    // Asked before every write: true stops the transfer there, and nothing more is sent.
    std::function<bool()> stopRequested = {};
    // The file is firmware after the upgrade command: a stop leaves the printer waiting.
    bool upgrading = false;
};

// The transfer of the "下载" button: USB time-outs, checks, the scheme of the
// link kind, completion (closing a USB link), and every message.
DownloadOutcome DownloadFile(DownloadContext& d, const std::string& path);

enum class UpgradeOutcome { Sent, NotOpen, Cancelled, WriteFailed };

// The upgrade entry's first part: WriteTimeout 8000, the confirmation, and the
// 7-byte upgrade command. The download follows when it was sent.
UpgradeOutcome SendUpgradeCommand(PortIO& link, Prompt& prompt);

} // namespace kova
