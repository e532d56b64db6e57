#include "link/PortIO.h"

#include <algorithm>
#include <cerrno>

#include "text/stringoperation.h"

namespace kova {

namespace {
constexpr std::int64_t kYReplyWindowMs = 1000;
constexpr std::int64_t kProbeSettleMs = 100;

int ClampWait(std::int64_t ms)
{
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, 60000));
}
} // namespace

PortIO::PortIO(SerialDriver& driver, Clock& clock, LinkLibraries libraries)
    : driver_(driver), libs_(libraries), clock_(clock)
{
    if (!libs_.parallel) {
        ownParallel_ = std::make_unique<ParallelPort>(LinuxPortRegisters::instance(), clock_);
        libs_.parallel = ownParallel_.get();
    }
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

bool PortIO::WritePort(const void* buffer, std::size_t count)
{
    const int kind = PortType.load();
    if (kind == kPortParallel) {
        std::lock_guard lock(io_);
        return parallel().Write(buffer, count, WriteTimeout.load());
    }
    if (kind == kPortUsbApi || kind == kPortUsbClass) {
        if (count > 0x7FFFFFFF)
            return false;
        const auto n = static_cast<std::int32_t>(count);
        std::lock_guard lock(io_);
        const std::int32_t sent =
            kind == kPortUsbApi
                ? usbApi().uWrite(static_cast<std::int32_t>(UsbHandle.load()), kUsbWritePipe, buffer, n)
                : usbClass().WriteViVIZUdeveru(buffer, n);
        if (sent != n)
            checkUsbLocked(kind == kPortUsbApi ? usbApi().LastError() : usbClass().LastError());
        return sent == n;
    }
    if (kind != kPortSerial)
        return false;
    std::lock_guard lock(io_);
    if (!com_)
        return false;
    const std::string_view bytes(static_cast<const char*>(buffer), count);
    const std::int64_t deadline = clock_.now() + WriteTimeout.load();
    std::size_t done = 0;
    while (done < count) {
        std::size_t taken = 0;
        if (com_->writeSome(bytes.substr(done), taken) == IoStatus::Gone) {
            loseLocked();
            return false;
        }
        done += taken;
        if (done == count)
            break;
        std::int64_t left = deadline - clock_.now();
        if (left <= 0)
            return false;
        if (com_->waitWritable(ClampWait(left)) == IoStatus::Gone) {
            loseLocked();
            return false;
        }
    }
    // The kernel has every byte; hold the caller until no more than a short
    // window is still queued, so a stalled printer fails the write and byte
    // by byte sending keeps the line's pace instead of filling the buffer.
    const int bps = settings_.bytesPerSecond();
    const std::size_t window = std::max<std::size_t>(64, static_cast<std::size_t>(bps) / 50);
    for (;;) {
        std::size_t queued = com_->outputQueued();
        if (queued <= window)
            return true;
        std::int64_t left = deadline - clock_.now();
        if (left <= 0)
            return false;
        std::int64_t pace = static_cast<std::int64_t>((queued - window) * 1000 / bps);
        clock_.sleep(std::min(left, std::max<std::int64_t>(1, pace)));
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

std::string PortIO::readUsbLocked(int kind, std::size_t max)
{
    std::string text(max, '\0');
    const auto want = static_cast<std::int32_t>(max);
    const std::int32_t n = kind == kPortUsbApi ? usbApi().uRead(static_cast<std::int32_t>(UsbHandle.load()),
                                                                kUsbReadPipe, text.data(), want)
                                               : usbClass().ReadViVIZUdeveru(text.data(), want);
    if (n < 0)
        checkUsbLocked(kind == kPortUsbApi ? usbApi().LastError() : usbClass().LastError());
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

// A printer that was unplugged ends the link, as a vanished serial port does.
void PortIO::checkUsbLocked(const UsbError& error)
{
    if (!error.gone())
        return;
    if (PortType.load() == kPortUsbApi)
        usbApi().CloseDevice(static_cast<std::int32_t>(UsbHandle.load()));
    else
        usbClass().CloseViVIZUdeveru();
    UsbHandle = kNoUsbHandle;
    lastError_ = error.os();
    lost_ = true;
    PortOpened = false;
}

std::string PortIO::ReadPort()
{
    const int kind = PortType.load();
    if (kind == kPortUsbApi || kind == kPortUsbClass) {
        std::lock_guard lock(io_);
        return readUsbLocked(kind, kReadPortMax);
    }
    if (kind != kPortSerial)
        return {};
    std::lock_guard lock(io_);
    std::string text = readLocked(kReadPortMax);
    if (com_)
        com_->discardInput();
    return text;
}

std::string PortIO::ReadPending()
{
    const int kind = PortType.load();
    if (kind == kPortUsbApi || kind == kPortUsbClass) {
        std::lock_guard lock(io_);
        return readUsbLocked(kind, 4096);
    }
    if (kind != kPortSerial)
        return {};
    std::lock_guard lock(io_);
    return readLocked(static_cast<std::size_t>(-1));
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
    std::string text = serial ? ReadPort() : std::string();
    if (ReceiveSink* sink = sink_.load(); sink && !text.empty())
        sink->append(sink->hexView() ? NotationToHex(text, text.size()) : text);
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
    switch (PortType.load()) {
    case kPortSerial: CloseComPort(); break;
    case kPortParallel: {
        std::lock_guard lock(io_);
        parallel().CloseLptPort();
        break;
    }
    case kPortUsbApi:
        if (UsbHandle != kNoUsbHandle && UsbHandle != 0)
            usbApi().CloseDevice(static_cast<std::int32_t>(UsbHandle.load()));
        UsbHandle = kNoUsbHandle;
        break;
    case kPortUsbClass:
        usbClass().CloseViVIZUdeveru();
        UsbHandle = kNoUsbHandle;
        break;
    default: break;
    }
    PortOpened = false;
}

} // namespace kova
