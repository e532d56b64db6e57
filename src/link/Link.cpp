/*
 * Runs one printer link of four kinds: serial, parallel, USB through an API library, or USB class
 * device. write, read, dropInput and close go through the Channel that channels_ holds for kind_,
 * and slot 4 holds a NoChannel for any other kind value. io_ serialises all I/O and access to the
 * serial handle com_, while stateMu_ guards the port names and lastError_ that state() reports.
 * Each open* first closes what was open through closeForConnect, then opens the port and records
 * its name; a serial link can also be probed with a two-byte query and must answer Y within a
 * second. A write or read that finds the device gone calls loseLocked or loseUsbLocked, which mark
 * the link lost and keep the error for whyFailed and state().
 */
#include "link/Link.h"

#include <algorithm>
#include <cerrno>

#include "link/LinkConnect.h"
#include "link/SerialConnect.h"
#include "platform/Language.h"
#include "text/stringoperation.h"

namespace kova {

namespace {
// How long the connection test listens for the printer's Y.
constexpr std::int64_t kYReplyWindowMs = 1000;
// The pause between sending the probe and starting to listen.
constexpr std::int64_t kProbeSettleMs = 100;
constexpr std::uint32_t kProbeWriteTimeout = 2000;
// What closing a serial port waits for its output, at most.
constexpr std::int64_t kCloseDrainMs = 1000;
// The most a USB read asks for at once.
constexpr std::size_t kUsbTransferMax = 4096;
constexpr const char* kOutputStuckText = QT_TRANSLATE_NOOP("link", "打印机没有及时收下数据");

// Keeps a wait inside 0 to 60000 ms so it fits an int: 75000 becomes 60000, and -5 becomes 0.
int ClampWait(std::int64_t ms)
{
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, 60000));
}
} // namespace

std::optional<BaudRate> BaudFromRate(int bitsPerSecond)
{
    // A linear search of the known rates; a rate not in the list, such as 12345, gives nullopt.
    for (BaudRate b : kBaudRateList)
        if (RateOf(b) == bitsPerSecond)
            return b;
    return std::nullopt;
}

int KindOf(const LinkSpec& spec)
{
    return static_cast<int>(spec.index()); // the alternatives are in PortType's order
}

class Link::Channel {
public:
    explicit Channel(Link& link) : link_(link) {}
    virtual ~Channel() = default;
    // Each call runs under io_.
    virtual bool write(const void* buffer, std::size_t count, std::uint32_t timeoutMs) = 0;
    // At most max bytes of what has come.
    virtual std::string read(std::size_t max) = 0;
    // By default a channel has no input buffer to drop.
    virtual void dropInput() {}
    virtual void close() = 0;

protected:
    Link& link_;
};

class Link::SerialChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void* buffer, std::size_t count, std::uint32_t timeoutMs) override;
    // Goes through Link so that readSerialLocked can mark the link lost when the port vanishes.
    std::string read(std::size_t max) override { return link_.readSerialLocked(max); }
    void dropInput() override
    {
        if (link_.com_)
            link_.com_->discardInput();
    }
    void close() override { link_.closeComLocked(); }
};

// Replies never come back over a parallel port.
class Link::ParallelChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void* buffer, std::size_t count, std::uint32_t timeoutMs) override
    {
        // The timeout is passed on to the parallel port, unlike the USB channels, which ignore it.
        return link_.parallel().Write(buffer, count, timeoutMs);
    }
    std::string read(std::size_t) override { return {}; }
    void close() override { link_.parallel().CloseLptPort(); }
};

class Link::UsbApiChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void* buffer, std::size_t count, std::uint32_t) override
    {
        // The library takes an int32 length, so any count above its maximum is refused before the
        // cast.
        if (count > 0x7FFFFFFF)
            return false;
        const auto n = static_cast<std::int32_t>(count);
        const std::int32_t sent = link_.usbApi().uWrite(handle(), kUsbWritePipe, buffer, n);
        // A short write counts as a failure; loseUsbLocked ends the link only when the error says
        // the device is gone.
        if (sent != n)
            link_.loseUsbLocked(link_.usbApi().LastError());
        return sent == n;
    }
    std::string read(std::size_t max) override
    {
        // Asks for at most 4096 bytes, so read(10000) requests 4096. The result is trimmed to what
        // arrived, and a negative count gives an empty string.
        std::string text(std::min(max, kUsbTransferMax), '\0');
        const std::int32_t n =
            link_.usbApi().uRead(handle(), kUsbReadPipe, text.data(), static_cast<std::int32_t>(text.size()));
        if (n < 0)
            link_.loseUsbLocked(link_.usbApi().LastError());
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }
    void close() override
    {
        // Both kNoUsbHandle and 0 mean no device, so only a real handle is closed; the stored
        // handle is reset either way.
        if (link_.usbHandle_ != kNoUsbHandle && link_.usbHandle_ != 0)
            link_.usbApi().CloseDevice(handle());
        link_.usbHandle_ = kNoUsbHandle;
    }

private:
    // usbHandle_ holds the library's int32 handle as unsigned, and this turns it back.
    std::int32_t handle() const { return static_cast<std::int32_t>(link_.usbHandle_); }
};

class Link::UsbClassChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void* buffer, std::size_t count, std::uint32_t) override
    {
        if (count > 0x7FFFFFFF)
            return false;
        const auto n = static_cast<std::int32_t>(count);
        const std::int32_t sent = link_.usbClass().WriteViVIZUdeveru(buffer, n);
        if (sent != n)
            link_.loseUsbLocked(link_.usbClass().LastError());
        return sent == n;
    }
    std::string read(std::size_t max) override
    {
        std::string text(std::min(max, kUsbTransferMax), '\0');
        const std::int32_t n =
            link_.usbClass().ReadViVIZUdeveru(text.data(), static_cast<std::int32_t>(text.size()));
        if (n < 0)
            link_.loseUsbLocked(link_.usbClass().LastError());
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }
    void close() override
    {
        // The class device is closed whatever the stored handle is.
        link_.usbClass().CloseViVIZUdeveru();
        link_.usbHandle_ = kNoUsbHandle;
    }
};

// No link kind is open: nothing goes out, nothing comes in.
class Link::NoChannel final : public Channel {
public:
    using Channel::Channel;
    bool write(const void*, std::size_t, std::uint32_t) override { return false; }
    std::string read(std::size_t) override { return {}; }
    void close() override {}
};

Link::Link(SerialDriver& driver, Clock& clock, LinkLibraries libraries)
    : driver_(driver), libs_(libraries), clock_(clock)
{
    // Without a parallel library supplied, the link builds and owns one, so libs_.parallel is
    // never null afterwards and parallel() can dereference it.
    if (!libs_.parallel) {
        ownParallel_ = std::make_unique<ParallelPort>(LinuxPortRegisters::instance(), clock_);
        libs_.parallel = ownParallel_.get();
    }
    channels_[kPortSerial] = std::make_unique<SerialChannel>(*this);
    channels_[kPortParallel] = std::make_unique<ParallelChannel>(*this);
    channels_[kPortUsbApi] = std::make_unique<UsbApiChannel>(*this);
    channels_[kPortUsbClass] = std::make_unique<UsbClassChannel>(*this);
    // Slot 4 is the fallback that channel() uses for any kind outside the four port kinds.
    channels_[4] = std::make_unique<NoChannel>(*this);
}

Link::~Link()
{
    // Holding io_ keeps any write from running during the close, and closeComLocked drains serial
    // output for up to a second.
    std::lock_guard lock(io_);
    closeComLocked();
    // The link's last words are a line of their own, not left open.
    if (TrafficLog* log = traffic_.load())
        log->flush();
}

Link::Channel& Link::channel()
{
    const int kind = kind_.load();
    // A kind outside the range, such as -1 before any open, selects the NoChannel in slot 4.
    return *channels_[kind >= kPortSerial && kind <= kPortUsbClass ? kind : 4];
}

ParallelPort& Link::parallel()
{
    return *libs_.parallel;
}

// The USB libraries start (libusb, the device scan) only when a USB link is used.
UsbApiLibrary& Link::usbApi()
{
    // The lock makes two first callers on different threads store the same instance only once.
    std::lock_guard lock(libsMu_);
    if (!libs_.usbApi)
        libs_.usbApi = &LibusbApi::instance();
    return *libs_.usbApi;
}

UsbClassLibrary& Link::usbClass()
{
    std::lock_guard lock(libsMu_);
    if (!libs_.usbClass)
        libs_.usbClass = &UsbLpLibrary::instance();
    return *libs_.usbClass;
}

// ---- state ------------------------------------------------------------------

LinkState Link::state() const
{
    LinkState s;
    s.kind = kind_.load();
    // Open is checked first, so a link is reported Lost only while it is not open.
    s.status = opened_ ? LinkStatus::Open : lost_ ? LinkStatus::Lost : LinkStatus::Closed;
    std::lock_guard lock(stateMu_);
    s.PortName = portName_;
    s.ComPortName = comPortName_;
    // An open link reports no reason; a cleared OsError gives an empty one.
    if (lost_ || !opened_)
        s.reason = lastError_ ? lastError_.describe() : std::string();
    return s;
}

OsError Link::lastError() const
{
    std::lock_guard lock(stateMu_);
    return lastError_;
}

std::string Link::whyFailed() const
{
    // While the link is open and not lost, a failed write is reported as the printer not taking
    // its data in time.
    if (lost_ || !opened_)
        return lastError().describe();
    return kOutputStuckText;
}

Handle Link::ComHandle() const
{
    std::lock_guard lock(io_);
    if (com_)
        return static_cast<Handle>(com_->handle());
    // Once a serial port has been opened (successfully or not), a missing com_ gives kNoHandle;
    // before that it gives 0.
    return everOpened_ ? kNoHandle : 0;
}

void Link::setOpened(int kind)
{
    {
        std::lock_guard lock(stateMu_);
        // A successful open clears the error left by earlier attempts.
        lastError_ = {};
    }
    kind_ = kind;
    lost_ = false;
    opened_ = true;
}

void Link::setClosed()
{
    // Only opened_ changes: kind_, lost_ and lastError_ stay, so state() can still report Lost and
    // why.
    opened_ = false;
}

// ---- opening and closing ------------------------------------------------------

ConnectResult Link::open(const LinkSpec& spec)
{
    // Picks the open method by the spec's alternative; the last branch is UsbClassSpec.
    return std::visit(
        [this](const auto& s) -> ConnectResult {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, SerialSpec>)
                return openSerial(s);
            else if constexpr (std::is_same_v<T, ParallelSpec>)
                return openParallel(s);
            else if constexpr (std::is_same_v<T, UsbApiSpec>)
                return openUsbApi(s);
            else
                return openUsbClass(s);
        },
        spec);
}

void Link::closeForConnect(int selectedKind)
{
    std::lock_guard lock(io_);
    // Serial and parallel ports are always closed, while the USB API device is closed only when it
    // was the current kind.
    closeComLocked();
    parallel().CloseLptPort();
    const int kind = kind_.load();
    if (kind == kPortUsbApi)
        channels_[kPortUsbApi]->close();
    // Left open, a class-mode printer would stay claimed by a link nobody uses.
    if (kind == kPortUsbClass && selectedKind != kPortUsbClass)
        channels_[kPortUsbClass]->close();
    setClosed();
}

ConnectResult Link::openSerial(const SerialSpec& spec)
{
    closeForConnect(kPortSerial);
    // kind_ is set before the name is checked, so even a failed open leaves channel() pointing at
    // the serial channel.
    kind_ = kPortSerial;
    const std::string name = AcceptPortName(spec.port);
    if (name.empty()) {
        std::string why = spec.port.empty()
                              ? Tr(std::string_view(QT_TRANSLATE_NOOP("link", "没有给出端口名称")))
                              : Arg(Tr(QT_TRANSLATE_NOOP("link", "%1: 既不是 COM 端口名,也不是串口设备")),
                                    {spec.port});
        return {ConnectOutcome::BadName, std::string(kMsgBadPortName) + "\n" + why};
    }
    // Flow becomes a single flag, true only for hardware flow control.
    const LineSettings settings{RateOf(spec.baud), static_cast<int>(spec.dataBits),
                                static_cast<int>(spec.stopBits), static_cast<int>(spec.parity),
                                spec.flow == Flow::Hardware};
    bool opened = false;
    {
        std::lock_guard lock(io_);
        // The accepted name is turned into its device path before opening.
        opened = openComLocked(SerialDevicePath(name), settings);
    }
    if (!opened)
        return {ConnectOutcome::OpenFailed, std::string(kMsgSerialNotOpen) + "\n" + lastError().describe()};
    {
        std::lock_guard lock(stateMu_);
        comPortName_ = name;
    }
    std::string why;
    // A failed probe returns TestFailed with the probe's reason and leaves the link marked not
    // open.
    if (spec.test && !testConnection(&why)) {
        setClosed();
        return {ConnectOutcome::TestFailed, std::string(kMsgPortNotOpen) + "\n" + why};
    }
    setOpened(kPortSerial);
    return {ConnectOutcome::Connected, {}};
}

ConnectResult Link::openParallel(const ParallelSpec& spec)
{
    closeForConnect(kPortParallel);
    const LptChoice choice = LptChoiceForName(spec.name);
    ParallelPort& lpt = parallel();
    // The port is opened, closed and opened again, and only the second open's result and error
    // count.
    lpt.OpenLptPort(choice.base);
    lpt.CloseLptPort();
    const bool opened = lpt.OpenLptPort(choice.base);
    // The error is saved before UnloadPortDriver runs.
    const OsError why = lpt.LastError();
    // The last step unloads the driver service only: the port stays claimed
    // for this link until another link is opened or the program closes.
    lpt.driver().UnloadPortDriver();
    kind_ = kPortParallel;
    {
        std::lock_guard lock(stateMu_);
        portName_ = choice.portName;
        lastError_ = why;
    }
    // kind_, portName_ and the error are already recorded, so even a failed open names the port in
    // state().
    if (!opened)
        return {ConnectOutcome::OpenFailed, std::string(kMsgPortNotOpen) + "\n" + DescribeParallelError(why)};
    setOpened(kPortParallel);
    return {ConnectOutcome::Connected, {}};
}

ConnectResult Link::openUsbApi(const UsbApiSpec& spec)
{
    closeForConnect(kPortUsbApi);
    const int number = ApiDeviceNumber(spec.entry);
    // When the entry gives no device number, the library is not called and kUsbApiNoDevice stands
    // for the failure.
    const std::int32_t handle = number >= 0 ? usbApi().OpenDeviceX(number) : kUsbApiNoDevice;
    // A handle of 0 or below, or one equal to kNoUsbHandle as unsigned, is a failure.
    if (static_cast<std::uint32_t>(handle) == kNoUsbHandle || handle <= 0) {
        usbHandle_ = kNoUsbHandle;
        const UsbError why = usbApi().LastError();
        return {ConnectOutcome::OpenFailed,
                std::string(kMsgUsbApiNotOpen) + (why ? std::string("\n").append(why.describe()) : "")};
    }
    usbHandle_ = static_cast<std::uint32_t>(handle);
    // These short timeouts hold for ordinary use; useDownloadTimeouts raises them to 50 and 120
    // for a download.
    usbApi().SetUSBTimeouts(handle, 5, 5);
    {
        std::lock_guard lock(stateMu_);
        portName_ = spec.entry;
    }
    setOpened(kPortUsbApi);
    return {ConnectOutcome::Connected, {}};
}

ConnectResult Link::openUsbClass(const UsbClassSpec& spec)
{
    closeForConnect(kPortUsbClass);
    // Any class device still open is closed before opening. The spec's index counts from 0 and the
    // library's from 1, so index 0 opens device 1.
    usbClass().CloseViVIZUdeveru();
    const std::int32_t handle = usbClass().OpenViVIZUdeveru(spec.index + 1);
    usbHandle_ = static_cast<std::uint32_t>(handle);
    // For the class library only a handle of 0 means failure.
    if (handle == 0) {
        const UsbError why = usbClass().LastError();
        return {ConnectOutcome::OpenFailed,
                std::string(kMsgUsbClassNotOpen) + (why ? std::string("\n").append(why.describe()) : "")};
    }
    usbClass().SetPortTimeout(45000, 100);
    {
        std::lock_guard lock(stateMu_);
        portName_ = spec.entry;
    }
    setOpened(kPortUsbClass);
    return {ConnectOutcome::Connected, {}};
}

void Link::close()
{
    {
        std::lock_guard lock(io_);
        // Closes only the channel of the current kind.
        channel().close();
    }
    setClosed();
}

bool Link::OpenComPort(const std::string& device, int baud, int dataBits, int stopBits, int flow, int parity)
{
    std::lock_guard lock(io_);
    // Maps the older parameters: stopBits 1 is passed on as 2 and any other value as 1, and flow 1
    // means hardware flow control.
    return openComLocked(device, LineSettings{baud, dataBits, stopBits == 1 ? 2 : 1, parity, flow == 1});
}

bool Link::openComLocked(const std::string& device, const LineSettings& settings)
{
    // Any port that is still open is drained and closed first.
    closeComLocked();
    settings_ = settings;
    OsError err;
    device_ = device;
    lost_ = false;
    com_ = driver_.open(device, settings_, err);
    // Set even when the open fails, so ComHandle gives kNoHandle from now on.
    everOpened_ = true;
    std::lock_guard lock(stateMu_);
    if (!com_) {
        lastError_ = err;
        return false;
    }
    lastError_ = {};
    // Input left over from before the open is dropped.
    com_->discardInput();
    return true;
}

bool Link::CloseComPort()
{
    std::lock_guard lock(io_);
    return closeComLocked();
}

bool Link::closeComLocked()
{
    if (!com_)
        return false;
    // Pending output gets up to kCloseDrainMs to go out before the handle is released.
    drainLocked(kCloseDrainMs);
    com_.reset();
    return true;
}

void Link::loseLocked()
{
    // The device is gone, so the handle is dropped without draining. The error records EIO with
    // the device path.
    com_.reset();
    {
        std::lock_guard lock(stateMu_);
        lastError_ = OsError{EIO, device_};
    }
    lost_ = true;
    opened_ = false;
}

// A printer that was unplugged ends the link, as a vanished serial port does.
void Link::loseUsbLocked(const UsbError& error)
{
    // Other errors leave the link open; only the failing write or read reports them.
    if (!error.gone())
        return;
    // Closes the current channel, which is the USB one that failed.
    channel().close();
    {
        std::lock_guard lock(stateMu_);
        lastError_ = error.os();
    }
    lost_ = true;
    opened_ = false;
}

// ---- I/O ------------------------------------------------------------------------

bool Link::drainLocked(std::int64_t timeoutMs)
{
    if (!com_)
        return false;
    // Each sleep lasts about as long as the queued bytes take to send: 480 bytes at 960 bytes per
    // second gives 500 ms. It is capped by the time left and never shorter than 1 ms.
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

bool Link::drainOutput(std::int64_t timeoutMs)
{
    std::lock_guard lock(io_);
    return drainLocked(timeoutMs);
}

bool Link::finishWrites(std::int64_t timeoutMs)
{
    std::lock_guard lock(io_);
    // On a serial link a zero wait for writability after the drain shows whether the port vanished
    // meanwhile.
    if (kind_.load() == kPortSerial) {
        if (!com_)
            return false;
        const bool drained = drainLocked(timeoutMs);
        if (com_ && com_->waitWritable(0) == IoStatus::Gone)
            loseLocked();
        return drained && !lost_;
    }
    // Other kinds only report whether the link is still open and not lost.
    return opened_ && !lost_;
}

bool Link::write(const void* buffer, std::size_t count, std::uint32_t timeoutMs)
{
    std::lock_guard lock(io_);
    const bool written = channel().write(buffer, count, timeoutMs);
    // Only what went whole: a failed write's message says what happened.
    if (TrafficLog* log = traffic_.load(); written && log)
        log->sent(std::string_view(static_cast<const char*>(buffer), count));
    return written;
}

void Link::logReceived(std::string_view bytes)
{
    // Empty reads are not logged.
    if (TrafficLog* log = traffic_.load(); log && !bytes.empty())
        log->received(bytes);
}

bool Link::SerialChannel::write(const void* buffer, std::size_t count, std::uint32_t timeoutMs)
{
    auto& com = link_.com_;
    auto& clock = link_.clock_;
    if (!com)
        return false;
    const std::string_view bytes(static_cast<const char*>(buffer), count);
    // One deadline covers both handing the bytes to the kernel and waiting for the queue to
    // shrink.
    const std::int64_t deadline = clock.now() + timeoutMs;
    std::size_t done = 0;
    while (done < count) {
        std::size_t taken = 0;
        // writeSome may take only part of the rest; the loop then waits for the port to be
        // writable until the deadline.
        if (com->writeSome(bytes.substr(done), taken) == IoStatus::Gone) {
            link_.loseLocked();
            return false;
        }
        done += taken;
        if (done == count)
            break;
        std::int64_t left = deadline - clock.now();
        if (left <= 0)
            return false;
        if (com->waitWritable(ClampWait(left)) == IoStatus::Gone) {
            link_.loseLocked();
            return false;
        }
    }
    // The kernel has every byte; hold the caller until no more than a short
    // window is still queued, so a stalled printer fails the write and byte
    // by byte sending keeps the line's pace instead of filling the buffer.
    const int bps = link_.settings_.bytesPerSecond();
    // The window is 20 ms of line time and never less than 64 bytes: 960 bytes per second gives
    // 64, and 11520 gives 230.
    const std::size_t window = std::max<std::size_t>(64, static_cast<std::size_t>(bps) / 50);
    for (;;) {
        std::size_t queued = com->outputQueued();
        if (queued <= window)
            return true;
        std::int64_t left = deadline - clock.now();
        if (left <= 0)
            return false;
        // Sleeps about as long as the bytes beyond the window take to send: with 1230 queued, a
        // window of 230 and 11520 bytes per second, that is 86 ms.
        std::int64_t pace = static_cast<std::int64_t>((queued - window) * 1000 / bps);
        clock.sleep(std::min(left, std::max<std::int64_t>(1, pace)));
    }
}

std::string Link::readSerialLocked(std::size_t max)
{
    std::string text;
    if (!com_)
        return text;
    if (com_->readSome(max, text) == IoStatus::Gone)
        loseLocked();
    return text;
}

std::string Link::read(std::size_t max)
{
    std::lock_guard lock(io_);
    std::string text = channel().read(max);
    // Every read goes to the traffic log, if one is set.
    logReceived(text);
    return text;
}

void Link::dropInput()
{
    std::lock_guard lock(io_);
    channel().dropInput();
}

std::size_t Link::inputPending()
{
    std::lock_guard lock(io_);
    // Only a serial link can count waiting input; every other kind reports 0.
    return com_ && kind_.load() == kPortSerial ? com_->inputPending() : 0;
}

bool Link::waitInput(int timeoutMs)
{
    std::lock_guard lock(io_);
    // With no serial port there is nothing to wait on, so the caller goes straight to its read.
    if (!com_ || kind_.load() != kPortSerial)
        return true;
    const IoStatus st = com_->waitReadable(timeoutMs);
    if (st == IoStatus::Gone) {
        loseLocked();
        return true; // the read that follows finds the link gone
    }
    // False means the wait timed out with nothing to read.
    return st == IoStatus::Ok;
}

void Link::useDownloadTimeouts()
{
    std::lock_guard lock(io_);
    const int kind = kind_.load();
    // Serial and parallel links keep their settings; only the two USB kinds get download timeouts.
    if (kind == kPortUsbApi)
        usbApi().SetUSBTimeouts(static_cast<std::int32_t>(usbHandle_), 50, 120);
    else if (kind == kPortUsbClass)
        usbClass().SetPortTimeout(45000, 100);
}

bool Link::closeUsbForReset()
{
    {
        std::lock_guard lock(io_);
        const int kind = kind_.load();
        // Only a USB link that holds a real device handle can be closed for a reset.
        const bool handle = usbHandle_ != kNoUsbHandle && usbHandle_ != 0;
        if ((kind != kPortUsbApi && kind != kPortUsbClass) || !handle)
            return false;
        channel().close();
    }
    setClosed();
    // Afterwards the kind reads serial, so channel() no longer reaches the USB channel.
    kind_ = kPortSerial;
    return true;
}

bool Link::checkAlive()
{
    std::lock_guard lock(io_);
    // Without a serial port, only lost_ tells whether the link is alive; for USB links it is set
    // by loseUsbLocked.
    if (!com_)
        return !lost_;
    if (com_->waitWritable(0) == IoStatus::Gone)
        loseLocked();
    return !lost_;
}

bool Link::testConnection(std::string* why)
{
    {
        std::lock_guard lock(io_);
        // Input already waiting is dropped, so only bytes that come after the probe are judged.
        if (com_)
            com_->discardInput();
    }
    // The write's result is not checked; a probe that didn't go out shows up as no reply.
    write("\x02k", 2, kProbeWriteTimeout);
    clock_.sleep(kProbeSettleMs);
    return waitForYReply(why);
}

namespace {

// "Y" is the answer, stale bytes before it and a line end or more talk after
// it as a printer may send them; "Yes" is none.
bool HoldsY(std::string_view came)
{
    // Y counts only at the end or before CR or LF. "abcY\r" passes, "Yes" fails, and "YY" passes
    // on its second Y.
    for (std::size_t p = came.find('Y'); p != std::string_view::npos; p = came.find('Y', p + 1)) {
        if (p + 1 == came.size() || came[p + 1] == '\r' || came[p + 1] == '\n')
            return true;
    }
    return false;
}

} // namespace

bool Link::waitForYReply(std::string* why)
{
    std::lock_guard lock(io_);
    std::string came;
    // With nothing received the reason is the timeout. Otherwise it shows the first 16 bytes in
    // hex, with trailing spaces removed and an ellipsis when more came.
    auto fail = [&] {
        if (why == nullptr)
            return false;
        if (came.empty()) {
            *why = Arg(Tr(QT_TRANSLATE_NOOP("link", "打印机在 %1 毫秒内没有回答连接测试")),
                       {std::to_string(kYReplyWindowMs)});
        } else {
            constexpr std::size_t kShown = 16;
            std::string shown = BytesToHex(came, std::min(came.size(), kShown));
            while (shown.ends_with(' '))
                shown.pop_back();
            *why = Arg(Tr(QT_TRANSLATE_NOOP("link", "打印机回答的不是 Y: %1")),
                       {shown + (came.size() > kShown ? " …" : "")});
        }
        return false;
    };
    if (!com_)
        return fail();
    const std::int64_t deadline = clock_.now() + kYReplyWindowMs;
    // The time left is recomputed each round, and the loop ends at the deadline.
    for (std::int64_t left = kYReplyWindowMs; left > 0; left = deadline - clock_.now()) {
        IoStatus st = com_->waitReadable(ClampWait(left));
        if (st == IoStatus::Gone) {
            loseLocked();
            if (why != nullptr)
                *why = lastError().describe();
            return false;
        }
        // A timed-out wait just goes round again, so the loop condition ends the search.
        if (st == IoStatus::TimedOut)
            continue;
        std::size_t pending = com_->inputPending();
        // A port that wakes as readable with nothing pending is waited on again.
        if (pending == 0)
            continue;
        std::string chunk = readSerialLocked(pending);
        logReceived(chunk);
        came += chunk;
        // The read may have lost the port, which leaves com_ empty.
        if (!com_)
            return fail();
        if (HoldsY(came)) {
            // Whatever follows the Y is dropped, so it can't be taken as a reply to the next
            // command.
            com_->discardInput();
            return true;
        }
    }
    // No Y in time: the serial port is drained and closed before the failure is reported.
    closeComLocked();
    return fail();
}

} // namespace kova
