#include "link/PortIO.h"

#include <algorithm>
#include <cerrno>

#include "text/stringoperation.h"
#include "platform/Language.h"

namespace kova {

namespace {
constexpr std::int64_t kYReplyWindowMs = 1000;
constexpr std::int64_t kProbeSettleMs = 100;
// The most a USB read asks for at once.
constexpr std::size_t kUsbTransferMax = 4096;
constexpr const char* kOutputStuckText = QT_TRANSLATE_NOOP("kova", "打印机没有及时收下数据");

int ClampWait(std::int64_t ms)
{
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, 60000));
}
} // namespace

class PortIO::Channel {
public:
    explicit Channel(PortIO& io) : io_(io) {}
    virtual ~Channel() = default;
    // Each call runs under io_.
    virtual bool write(const void* buffer, std::size_t count) = 0;
    // At most max bytes of what has come.
    virtual std::string read(std::size_t max) = 0;
    // What a reply read leaves behind is thrown away.
    virtual void dropInput() {}
    virtual void close() = 0;

protected:
    PortIO& io_;
};

class PortIO::SerialChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void* buffer, std::size_t count) override;
    std::string read(std::size_t max) override { return io_.readLocked(max); }
    void dropInput() override
    {
        if (io_.com_)
            io_.com_->discardInput();
    }
    void close() override { io_.closeComLocked(); }
};

// Replies never come back over a parallel port.
class PortIO::ParallelChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void* buffer, std::size_t count) override
    {
        return io_.parallel().Write(buffer, count, io_.WriteTimeout.load());
    }
    std::string read(std::size_t) override { return {}; }
    void close() override { io_.parallel().CloseLptPort(); }
};

class PortIO::UsbApiChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void* buffer, std::size_t count) override
    {
        if (count > 0x7FFFFFFF)
            return false;
        const auto n = static_cast<std::int32_t>(count);
        const std::int32_t sent = io_.usbApi().uWrite(handle(), kUsbWritePipe, buffer, n);
        if (sent != n)
            io_.loseUsbLocked(io_.usbApi().LastError());
        return sent == n;
    }
    std::string read(std::size_t max) override
    {
        std::string text(std::min(max, kUsbTransferMax), '\0');
        const std::int32_t n =
            io_.usbApi().uRead(handle(), kUsbReadPipe, text.data(), static_cast<std::int32_t>(text.size()));
        if (n < 0)
            io_.loseUsbLocked(io_.usbApi().LastError());
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }
    void close() override
    {
        if (io_.UsbHandle != kNoUsbHandle && io_.UsbHandle != 0)
            io_.usbApi().CloseDevice(handle());
        io_.UsbHandle = kNoUsbHandle;
    }

private:
    std::int32_t handle() const { return static_cast<std::int32_t>(io_.UsbHandle.load()); }
};

class PortIO::UsbClassChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void* buffer, std::size_t count) override
    {
        if (count > 0x7FFFFFFF)
            return false;
        const auto n = static_cast<std::int32_t>(count);
        const std::int32_t sent = io_.usbClass().WriteViVIZUdeveru(buffer, n);
        if (sent != n)
            io_.loseUsbLocked(io_.usbClass().LastError());
        return sent == n;
    }
    std::string read(std::size_t max) override
    {
        std::string text(std::min(max, kUsbTransferMax), '\0');
        const std::int32_t n = io_.usbClass().ReadViVIZUdeveru(text.data(), static_cast<std::int32_t>(text.size()));
        if (n < 0)
            io_.loseUsbLocked(io_.usbClass().LastError());
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }
    void close() override
    {
        io_.usbClass().CloseViVIZUdeveru();
        io_.UsbHandle = kNoUsbHandle;
    }
};

// A PortType no link kind has: nothing goes out, nothing comes in.
class NoChannel final : public PortIO::Channel {
public:
    using Channel::Channel;
    bool write(const void*, std::size_t) override { return false; }
    std::string read(std::size_t) override { return {}; }
    void close() override {}
};

PortIO::PortIO(SerialDriver& driver, Clock& clock, LinkLibraries libraries)
    : driver_(driver), libs_(libraries), clock_(clock)
{
    if (!libs_.parallel) {
        ownParallel_ = std::make_unique<ParallelPort>(LinuxPortRegisters::instance(), clock_);
        libs_.parallel = ownParallel_.get();
    }
    channels_[kPortSerial] = std::make_unique<SerialChannel>(*this);
    channels_[kPortParallel] = std::make_unique<ParallelChannel>(*this);
    channels_[kPortUsbApi] = std::make_unique<UsbApiChannel>(*this);
    channels_[kPortUsbClass] = std::make_unique<UsbClassChannel>(*this);
    channels_[4] = std::make_unique<NoChannel>(*this);
}

PortIO::Channel& PortIO::channel(int kind)
{
    return *channels_[kind >= kPortSerial && kind <= kPortUsbClass ? kind : 4];
}

ParallelPort& PortIO::parallel()
{
    return *libs_.parallel;
}

// The USB libraries start (libusb, the device scan) only when a USB link is used.
UsbApiLibrary& PortIO::usbApi()
{
    std::lock_guard lock(libsMu_);
    if (!libs_.usbApi)
        libs_.usbApi = &LibusbApi::instance();
    return *libs_.usbApi;
}

UsbClassLibrary& PortIO::usbClass()
{
    std::lock_guard lock(libsMu_);
    if (!libs_.usbClass)
        libs_.usbClass = &UsbLpLibrary::instance();
    return *libs_.usbClass;
}

PortIO::~PortIO()
{
    std::lock_guard lock(io_);
    closeComLocked();
    // The link's last words are a line of their own, not left open.
    if (TrafficLog* log = traffic_.load())
        log->flush();
}

Handle PortIO::ComHandle() const
{
    std::lock_guard lock(io_);
    if (com_)
        return static_cast<Handle>(com_->handle());
    return everOpened_ ? kNoHandle : 0;
}

OsError PortIO::LastError() const
{
    std::lock_guard lock(io_);
    return lastError_;
}

std::string PortIO::WhyFailed() const
{
    if (lost_ || !PortOpened)
        return LastError().describe();
    return kOutputStuckText;
}

bool PortIO::OpenComPort(const std::string& device, int baud, int dataBits, int stopBits, int flow,
                         int parity)
{
    std::lock_guard lock(io_);
    closeComLocked();
    settings_ = LineSettings{baud, dataBits, stopBits == 1 ? 2 : 1, parity, flow == 1};
    OsError err;
    device_ = device;
    lost_ = false;
    com_ = driver_.open(device, settings_, err);
    everOpened_ = true;
    if (!com_) {
        lastError_ = err;
        return false;
    }
    lastError_ = {};
    com_->discardInput();
    return true;
}

bool PortIO::CloseComPort()
{
    std::lock_guard lock(io_);
    return closeComLocked();
}

bool PortIO::closeComLocked()
{
    if (!com_)
        return false;
    drainLocked(WriteTimeout.load());
    com_.reset();
    return true;
}

void PortIO::loseLocked()
{
    com_.reset();
    lastError_ = OsError{EIO, device_};
    lost_ = true;
    PortOpened = false;
}

bool PortIO::drainLocked(std::int64_t timeoutMs)
{
    if (!com_)
        return false;
    const std::int64_t deadline = clock_.now() + timeoutMs;
    const int bps = settings_.bytesPerSecond();
    for (;;) {
        std::size_t queued = com_->outputQueued();
        if (queued == 0)
            return true;
        std::int64_t left = deadline - clock_.now();
        if (left <= 0)
            return false;
        clock_.sleep(std::min<std::int64_t>(left, std::max<std::int64_t>(1, queued * 1000 / bps)));
    }
}

bool PortIO::DrainOutput(std::int64_t timeoutMs)
{
    std::lock_guard lock(io_);
    return drainLocked(timeoutMs);
}

bool PortIO::FinishWrites(std::int64_t timeoutMs)
{
    std::lock_guard lock(io_);
    if (PortType.load() == kPortSerial) {
        if (!com_)
            return false;
        const bool drained = drainLocked(timeoutMs);
        if (com_ && com_->waitWritable(0) == IoStatus::Gone)
            loseLocked();
        return drained && !lost_;
    }
    return PortOpened && !lost_;
}

bool PortIO::WritePort(const void* buffer, std::size_t count)
{
    std::lock_guard lock(io_);
    const bool written = channel(PortType.load()).write(buffer, count);
    // Only what went whole: a failed write's message says what happened.
    if (TrafficLog* log = traffic_.load(); written && log)
        log->sent(std::string_view(static_cast<const char*>(buffer), count));
    return written;
}

void PortIO::logReceived(std::string_view bytes)
{
    if (TrafficLog* log = traffic_.load(); log && !bytes.empty())
        log->received(bytes);
}

bool PortIO::SerialChannel::write(const void* buffer, std::size_t count)
{
    auto& com = io_.com_;
    auto& clock = io_.clock_;
    if (!com)
        return false;
    const std::string_view bytes(static_cast<const char*>(buffer), count);
    const std::int64_t deadline = clock.now() + io_.WriteTimeout.load();
    std::size_t done = 0;
    while (done < count) {
        std::size_t taken = 0;
        if (com->writeSome(bytes.substr(done), taken) == IoStatus::Gone) {
            io_.loseLocked();
            return false;
        }
        done += taken;
        if (done == count)
            break;
        std::int64_t left = deadline - clock.now();
        if (left <= 0)
            return false;
        if (com->waitWritable(ClampWait(left)) == IoStatus::Gone) {
            io_.loseLocked();
            return false;
        }
    }
    // The kernel has every byte; hold the caller until no more than a short
    // window is still queued, so a stalled printer fails the write and byte
    // by byte sending keeps the line's pace instead of filling the buffer.
    const int bps = io_.settings_.bytesPerSecond();
    const std::size_t window = std::max<std::size_t>(64, static_cast<std::size_t>(bps) / 50);
    for (;;) {
        std::size_t queued = com->outputQueued();
        if (queued <= window)
            return true;
        std::int64_t left = deadline - clock.now();
        if (left <= 0)
            return false;
        std::int64_t pace = static_cast<std::int64_t>((queued - window) * 1000 / bps);
        clock.sleep(std::min(left, std::max<std::int64_t>(1, pace)));
    }
}

std::string PortIO::readLocked(std::size_t max)
{
    std::string text;
    if (!com_)
        return text;
    if (com_->readSome(max, text) == IoStatus::Gone)
        loseLocked();
    return text;
}

// A printer that was unplugged ends the link, as a vanished serial port does.
void PortIO::loseUsbLocked(const UsbError& error)
{
    if (!error.gone())
        return;
    channel(PortType.load()).close();
    lastError_ = error.os();
    lost_ = true;
    PortOpened = false;
}

std::string PortIO::ReadPort()
{
    std::lock_guard lock(io_);
    Channel& kind = channel(PortType.load());
    std::string text = kind.read(kReadPortMax);
    kind.dropInput();
    logReceived(text);
    return text;
}

std::string PortIO::ReadPending()
{
    std::lock_guard lock(io_);
    std::string text = channel(PortType.load()).read(static_cast<std::size_t>(-1));
    logReceived(text);
    return text;
}

std::string PortIO::ReadReply(Clock& clock, std::int64_t fixedWaitMs)
{
    constexpr std::int64_t kPollMs = 10;
    const std::int64_t start = clock.now();
    clock.sleep(fixedWaitMs);
    std::string reply = ReadPending();
    if (PortType.load() == kPortParallel)
        return reply; // nothing ever comes back
    std::int64_t lastByte = clock.now();
    const std::int64_t firstByteBy = lastByte + kReplyLateMs;
    while (reply.size() < kReplyMaxBytes && !Lost()) {
        const std::int64_t now = clock.now();
        if (now - start >= kReplyBoundMs)
            break;
        if (reply.empty() ? now >= firstByteBy : now - lastByte >= kReplyQuietMs)
            break;
        clock.sleep(kPollMs);
        std::string more = ReadPending();
        if (!more.empty()) {
            reply += more;
            lastByte = clock.now();
        }
    }
    return reply;
}

bool PortIO::CheckAlive()
{
    std::lock_guard lock(io_);
    if (!com_)
        return !lost_;
    if (com_->waitWritable(0) == IoStatus::Gone)
        loseLocked();
    return !lost_;
}

std::size_t PortIO::InputPending()
{
    std::lock_guard lock(io_);
    return com_ && PortType.load() == kPortSerial ? com_->inputPending() : 0;
}

void PortIO::FlushReply()
{
    const bool serial = PortType.load() == kPortSerial;
    // All of it, not one read's worth: stale input is moved aside, never lost.
    std::string text = serial ? ReadPending() : std::string();
    if (ReceiveSink* sink = sink_.load(); sink && !text.empty())
        sink->append(sink->hexView() ? BytesToHexView(text, text.size()) : text);
    if (serial) {
        std::lock_guard lock(io_);
        if (com_)
            com_->discardInput();
    }
}

bool PortIO::TestConnection()
{
    {
        std::lock_guard lock(io_);
        if (com_)
            com_->discardInput();
    }
    WritePort("\x02k", 2);
    clock_.sleep(kProbeSettleMs);
    return WaitForYReply();
}

bool PortIO::WaitForYReply()
{
    std::lock_guard lock(io_);
    if (!com_)
        return false;
    const std::int64_t deadline = clock_.now() + kYReplyWindowMs;
    for (std::int64_t left = kYReplyWindowMs; left > 0; left = deadline - clock_.now()) {
        IoStatus st = com_->waitReadable(ClampWait(left));
        if (st == IoStatus::Gone) {
            loseLocked();
            return false;
        }
        if (st == IoStatus::TimedOut)
            continue;
        std::size_t pending = com_->inputPending();
        if (pending == 0)
            continue;
        std::string chunk = readLocked(pending);
        logReceived(chunk);
        if (!com_)
            return false;
        // Only the chunk's last byte counts: "Y" followed by more is no answer.
        if (!chunk.empty() && chunk.back() == 'Y') {
            com_->discardInput();
            return true;
        }
    }
    closeComLocked();
    return false;
}

void PortIO::CloseLink()
{
    {
        std::lock_guard lock(io_);
        channel(PortType.load()).close();
    }
    PortOpened = false;
}

} // namespace kova
