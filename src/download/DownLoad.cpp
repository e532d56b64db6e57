/*
 * Sends a chosen file to the printer over the open link, and sends the upgrade command after the
 * user confirms. DownloadSchedule turns the file size and link kind into steps (move the bar,
 * sleep, write n bytes), which next hands out one at a time. DownloadFile carries those steps out:
 * it reads the file through FileBlocks, checks for a stop request before each write and reports
 * progress through the context's optional callback. Every outcome is reported through the Prompt,
 * and a download that got as far as the schedule ends with the bar set back to 0.
 */
#include "download/DownLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/AppTexts.h"
#include "platform/TextFiles.h"
#include "platform/Language.h"

namespace kova {

namespace {

constexpr const char* kMsgEmptyFile = QT_TRANSLATE_NOOP("download", "没有选择文件,无法下载!");
constexpr const char* kMsgWriteFailed = QT_TRANSLATE_NOOP("download", "写入数据失败!");
constexpr const char* kMsgDoneReconnect = QT_TRANSLATE_NOOP("download", "下载完毕!请重新连接打印机!");
constexpr const char* kMsgDone = QT_TRANSLATE_NOOP("download", "下载完毕!请执行其他操作!");
constexpr const char* kMsgOpenFailed = QT_TRANSLATE_NOOP("download", "打开文件失败");
constexpr const char* kMsgStopped = QT_TRANSLATE_NOOP("download", "下载已停止");
constexpr const char* kMsgFirmwareWaiting =
    QT_TRANSLATE_NOOP("download", "打印机可能仍在等待其余的固件:请重新升级,或关闭打印机电源后再开。");
constexpr const char* kAskUpgrade =
    QT_TRANSLATE_NOOP("download", "你将升级打印机监控程序,并且请检查打印机型号是否正确!");

// The closing steps of the large-file scheme, after its last whole block.
constexpr DownloadStep kLargeTail[] = {
    {DownloadStep::Bar, 95}, {DownloadStep::Sleep, 100}, {DownloadStep::Bar, 96},  {DownloadStep::Sleep, 50},
    {DownloadStep::Bar, 97}, {DownloadStep::Write, 0},   {DownloadStep::Bar, 98},  {DownloadStep::Sleep, 100},
    {DownloadStep::Bar, 99}, {DownloadStep::Sleep, 200}, {DownloadStep::Bar, 100},
};

// "已发送 1234 / 5678 字节"
std::string SentText(std::uint64_t sent, std::uint64_t size)
{
    return Arg(Tr(QT_TRANSLATE_NOOP("download", "已发送 %1 / %2 字节")),
               {std::to_string(sent), std::to_string(size)});
}

} // namespace

// Rounds halves to the even quotient: 250/100 gives 2, 350/100 gives 4 and 249/100 gives 2. The
// denominator must not be zero; the only caller passes 100.
std::uint64_t RoundHalfEven(std::uint64_t numerator, std::uint64_t denominator)
{
    const std::uint64_t q = numerator / denominator, rem = numerator % denominator;
    if (2 * rem > denominator || (2 * rem == denominator && (q & 1)))
        return q + 1;
    return q;
}

// Serial links send byte by byte, with every_ set to size/100. Other links below kLargeFileSize
// use 100 equal blocks plus a remainder, and larger files use fixed kBlockSize blocks. Example for
// a small file: 1234 bytes give blocks of 12 and a rest of 34, since 100 × 12 + 34 = 1234.
DownloadSchedule::DownloadSchedule(std::uint64_t size, bool serial) : size_(size)
{
    if (serial) {
        scheme_ = Scheme::ByteWise;
        every_ = size / 100;
    } else if (size < kLargeFileSize) {
        scheme_ = Scheme::SmallFile;
        blocks_ = 100;
        blockSize_ = size / 100;
        rest_ = size % 100;
    } else {
        scheme_ = Scheme::LargeFile;
        blocks_ = size / kBlockSize;
        blockSize_ = kBlockSize;
        rest_ = size % kBlockSize;
        every_ = RoundHalfEven(blocks_, 100);
    }
}

// Each call yields one step, and false once the scheme is exhausted. All progress lives in the
// schedule's members, so a schedule runs once, from start to end.
bool DownloadSchedule::next(DownloadStep& step)
{
    switch (scheme_) {
    case Scheme::ByteWise:
        // The bar rises once every (size div 100) - 1 bytes and waits at 99.
        if (phase_ == 0) {
            phase_ = 1;
            step = {DownloadStep::Bar, 0};
            return true;
        }
        if (phase_ == 1) {
            if (pendingBar_) {
                pendingBar_ = false;
                ++done_;
                // A byte is counted only when the caller asks for the step after its write. Once
                // bar_ reaches 99 it stops rising until the final 100.
                if (++counter_ == every_ && bar_ != 99) {
                    counter_ = 1;
                    step = {DownloadStep::Bar, static_cast<std::uint64_t>(++bar_)};
                    return true;
                }
            }
            if (done_ < size_) {
                pendingBar_ = true;
                step = {DownloadStep::Write, 1};
                return true;
            }
            phase_ = 2;
            step = {DownloadStep::Bar, 100};
            return true;
        }
        return false;
    case Scheme::SmallFile:
        // Block k: the bar to k, then q bytes; then the rest, then 100.
        if (done_ < blocks_) {
            if (!pendingBar_) {
                pendingBar_ = true;
                step = {DownloadStep::Bar, done_};
                return true;
            }
            pendingBar_ = false;
            ++done_;
            step = {DownloadStep::Write, blockSize_};
            return true;
        }
        if (phase_ == 0) {
            phase_ = 1;
            // The rest is handed out as a Write step even when it is zero bytes.
            step = {DownloadStep::Write, rest_};
            return true;
        }
        if (phase_ == 1) {
            phase_ = 2;
            step = {DownloadStep::Bar, 100};
            return true;
        }
        return false;
    case Scheme::LargeFile:
        if (pendingBar_) {
            pendingBar_ = false;
            // counter_ counts blocks since the last rise. When it reaches every_, the bar rises by
            // one, up to 94, before the next block is handed out; 350 blocks give an every_ of 4.
            if (counter_ == every_ && bar_ != 94) {
                counter_ = 1;
                step = {DownloadStep::Bar, static_cast<std::uint64_t>(++bar_)};
                return true;
            }
            ++counter_;
        }
        if (done_ < blocks_) {
            ++done_;
            pendingBar_ = true;
            step = {DownloadStep::Write, kBlockSize};
            return true;
        }
        if (phase_ < static_cast<int>(std::size(kLargeTail))) {
            // phase_ indexes the tail table, so its steps run in table order.
            step = kLargeTail[phase_++];
            if (step.kind == DownloadStep::Write)
                step.value = rest_;
            return true;
        }
        return false;
    }
    return false;
}

namespace {

// Reads the file a block at a time: no more than one block is ever held.
class FileBlocks {
public:
    // The buffer holds at most one block, or one request when that is larger. Unread bytes are
    // kept between calls.
    explicit FileBlocks(int fd) : fd_(fd) {}
    // The next n bytes, or false when the file ends early or fails.
    bool take(std::size_t n, const char*& data)
    {
        // No step is near this; the bound also keeps sizes sane for the compiler.
        if (n > kMaxTake)
            return false;
        // When fewer than n unread bytes remain, the unread tail moves to the front and the buffer
        // is refilled to at least one block. read is retried on EINTR; end of file or an error
        // ends the fill, and a buffer that is still short fails the take.
        if (buf_.size() - pos_ < n) {
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
            pos_ = 0;
            std::size_t got = buf_.size();
            buf_.resize(std::max(n, kBlockSize));
            while (got < buf_.size()) {
                const ssize_t r = ::read(fd_, buf_.data() + got, buf_.size() - got);
                if (r < 0 && errno == EINTR)
                    continue;
                if (r <= 0)
                    break;
                got += static_cast<std::size_t>(r);
            }
            // Shrunk by erase: resize here makes GCC 12 warn falsely at -O3.
            buf_.erase(buf_.begin() + static_cast<std::ptrdiff_t>(got), buf_.end());
            if (n > buf_.size())
                return false;
        }
        // data points into buf_ and is valid only until the next take, which may move or refill
        // the buffer.
        data = buf_.data() + pos_;
        pos_ += n;
        return true;
    }

private:
    // Caps any single request at 1 GiB.
    static constexpr std::size_t kMaxTake = std::size_t{1} << 30;
    int fd_;
    std::vector<char> buf_;
    std::size_t pos_ = 0;
};

} // namespace

DownloadOutcome DownloadFile(DownloadContext& d, const std::string& path)
{
    PortIO& link = d.link;
    const int kind = link.PortType();
    link.link().useDownloadTimeouts();
    if (!link.PortOpened()) {
        d.prompt.message(kMsgOpenPortFirstText, kCaptionDownload, Icon::Information);
        return DownloadOutcome::NotOpen;
    }

    // A file removed or locked since it was chosen, a folder, a device or a
    // FIFO gets a clear message, not a crash or a wait.
    std::string error;
    const int fd = OpenRegularFile(path, error);
    struct stat st {};
    // A failed fstat closes the descriptor and is reported like a failed open.
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        d.prompt.message(std::string(kMsgOpenFailed) + "\n" + error, kCaptionDownload, Icon::Error);
        return DownloadOutcome::OpenFailed;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The lambda captures size by reference, so it is declared after size; a context without a
    // progress callback simply gets no updates.
    auto progress = [&](int bar, std::uint64_t sent) {
        if (d.progress)
            d.progress(bar, sent, size);
    };
    if (size == 0) {
        ::close(fd);
        d.prompt.message(kMsgEmptyFile, kCaptionDownload);
        return DownloadOutcome::EmptyFile;
    }

    FileBlocks file(fd);
    // Serial ports get the byte-wise schedule; every other port kind gets one of the block
    // schedules.
    DownloadSchedule schedule(size, kind == kPortSerial);
    DownloadStep step{};
    std::uint64_t sent = 0;
    bool ok = true;
    bool stopped = false;
    // The loop ends on the first failed step, on a stop request, or when the schedule runs out.
    while (ok && !stopped && schedule.next(step)) {
        switch (step.kind) {
        case DownloadStep::Bar: progress(static_cast<int>(step.value), sent); break;
        case DownloadStep::Sleep: d.clock.sleep(static_cast<std::int64_t>(step.value)); break;
        case DownloadStep::Write: {
            // Only between writes: a block is never cut.
            if (d.stopRequested && d.stopRequested()) {
                stopped = true;
                break;
            }
            const char* data = nullptr;
            const auto n = static_cast<std::size_t>(step.value);
            // ok turns false both when the file is shorter than the schedule expects and when the
            // write fails. sent counts only bytes whose write succeeded.
            ok = file.take(n, data) && link.WritePort(data, n, kDownloadWriteTimeout);
            sent += ok ? n : 0;
            break;
        }
        }
    }
    // A download is finished when the line has sent it to a printer that is
    // still there, not when the kernel holds it.
    if (ok)
        ok = link.FinishWrites(kDownloadWriteTimeout);
    ::close(fd);
    // A stop leaves ok true, so FinishWrites also ran for the bytes sent before it. A failure is
    // reported ahead of a stop, with WhyFailed appended.
    if (!ok) {
        d.prompt.message(std::string(kMsgWriteFailed) + "\n" + link.WhyFailed(), kCaptionDownload);
        progress(0, sent);
        return DownloadOutcome::WriteFailed;
    }
    if (stopped) {
        std::string text = Cat({kMsgStopped, "\n", SentText(sent, size)});
        if (d.upgrading)
            text += Cat({"\n", kMsgFirmwareWaiting});
        d.prompt.message(text, kCaptionDownload, Icon::Warning);
        progress(0, sent);
        return DownloadOutcome::Stopped;
    }
    // After a finished download over either USB kind, the link is closed and the user is asked to
    // reconnect the printer; other links stay open.
    if (kind == kPortUsbApi || kind == kPortUsbClass) {
        link.CloseLink();
        d.prompt.message(kMsgDoneReconnect, kCaptionDownload, Icon::Information);
    } else {
        d.prompt.message(kMsgDone, kCaptionDownload);
    }
    progress(0, sent);
    return DownloadOutcome::Done;
}

UpgradeOutcome SendUpgradeCommand(PortIO& link, Prompt& prompt)
{
    if (!link.PortOpened()) {
        prompt.message(kMsgOpenPortFirstText, kCaptionUpgrade);
        return UpgradeOutcome::NotOpen;
    }
    if (!prompt.confirm(kAskUpgrade, kCaptionUpgrade, Icon::Question, Choices::OkCancelSafe))
        return UpgradeOutcome::Cancelled;
    // The port check and the confirmation come first, so FlushReply runs just before the command
    // is written. Sent means only that the write succeeded; no reply is read here.
    link.FlushReply();
    if (!link.WritePort(kUpgradeCommand, kUpgradeCommandSize, kUpgradeWriteTimeout)) {
        prompt.message(QT_TRANSLATE_NOOP("download", "发送数据失败"), kCaptionUpgrade);
        return UpgradeOutcome::WriteFailed;
    }
    return UpgradeOutcome::Sent;
}

} // namespace kova
