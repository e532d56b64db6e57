#pragma once
// The one printer link: it owns the open channel of whatever kind and the
// link's state, and alone changes them. Its I/O is done by one thread at a
// time (the link's worker); its state may be read from any thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "link/LinkSpec.h"
#include "link/Parallel.h"
#include "link/SerialPort.h"
#include "link/TrafficLog.h"
#include "link/UsbApi.h"
#include "link/UsbClass.h"
#include "platform/Clock.h"

namespace kova {

using Handle = std::uintptr_t;
inline constexpr Handle kNoHandle = ~Handle{0};
inline constexpr std::uint32_t kNoUsbHandle = 0xFFFFFFFFu;

// The outside layers of the other link kinds; tests put fakes here.
struct LinkLibraries {
    ParallelPort* parallel = nullptr;
    UsbApiLibrary* usbApi = nullptr;
    UsbClassLibrary* usbClass = nullptr;
};

class Link {
public:
    explicit Link(SerialDriver& driver = PosixSerialDriver::instance(), Clock& clock = SystemClock::instance(),
                  LinkLibraries libraries = {});
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Closes what is open as the port dialog does, then opens spec (and, for
    // a serial spec that asks, probes the printer).
    ConnectResult open(const LinkSpec& spec);
    // Closes whatever link is open, as the program does at exit.
    void close();
    LinkState state() const;
    // PortOpened and PortType, for the threads that only look.
    bool opened() const { return opened_.load(); }
    int kind() const { return kind_.load(); }
    // The open device went away (unplugged, closed) since it was opened.
    bool lost() const { return lost_.load(); }
    // Why the last open failed, or why the link was lost.
    OsError lastError() const;
    // Why a write or finishWrites failed, for the line below a job's message.
    std::string whyFailed() const;
    // 0 before any port was opened, kNoHandle once closed, else the open device.
    Handle ComHandle() const;

    // The serial port alone, with the system's selectors: parity 0 none,
    // 1 odd, 2 even; stopBits 0 one, 1 two; flow 0 software, 1 hardware.
    bool OpenComPort(const std::string& device, int baud, int dataBits, int stopBits, int flow, int parity);
    bool CloseComPort();

    // ---- I/O: only the thread doing the link's I/O calls these. ----
    // True when every byte went out within timeoutMs.
    bool write(const void* buffer, std::size_t count, std::uint32_t timeoutMs);
    // At most max bytes of what has come; nothing waits.
    std::string read(std::size_t max);
    // What a reply read leaves behind is thrown away (serial only).
    void dropInput();
    std::size_t inputPending();
    // Waits up to timeoutMs for input on a link that can tell (serial); the
    // others say true at once, to be read.
    bool waitInput(int timeoutMs);
    // False when no "Y" came; `why` then says what came instead, if anything.
    bool testConnection(std::string* why = nullptr);
    bool waitForYReply(std::string* why = nullptr);
    // Waits until the serial output has left, at most timeoutMs.
    bool drainOutput(std::int64_t timeoutMs);
    // For the end of a job: the output has left and the printer is still
    // there. False when it went away (lastError says why) or its output did
    // not leave in time.
    bool finishWrites(std::int64_t timeoutMs);
    // Notices a device that went away while nobody reads or writes.
    bool checkAlive();
    // The USB time-outs of a download (a serial link has none to set).
    void useDownloadTimeouts();
    // Over USB the printer drops off the bus as it resets: closes a USB link
    // (true), after which no port is chosen. Other kinds stay as they are.
    bool closeUsbForReset();

    // The layers of the parallel and USB links (the real ones unless given),
    // for listing printers.
    ParallelPort& parallel();
    UsbApiLibrary& usbApi();
    UsbClassLibrary& usbClass();

    // Hears every byte that goes out or comes in; nullptr for none. The log
    // must outlive the link's use of it.
    void SetTrafficLog(TrafficLog* log) { traffic_.store(log); }
    TrafficLog* trafficLog() const { return traffic_.load(); }
    Clock& clock() { return clock_; }

    // One link kind behind the operations every command uses.
    class Channel;

private:
    class SerialChannel;
    class ParallelChannel;
    class UsbApiChannel;
    class UsbClassChannel;
    class NoChannel;
    Channel& channel();

    ConnectResult openSerial(const SerialSpec& spec);
    ConnectResult openParallel(const ParallelSpec& spec);
    ConnectResult openUsbApi(const UsbApiSpec& spec);
    ConnectResult openUsbClass(const UsbClassSpec& spec);
    // Before a new link: the serial port, the parallel port and an API-mode
    // printer are closed; a class-mode printer too when another kind is chosen.
    void closeForConnect(int selectedKind);
    void setOpened(int kind);
    void setClosed();

    bool openComLocked(const std::string& device, const LineSettings& settings);
    bool closeComLocked();
    bool drainLocked(std::int64_t timeoutMs);
    void loseLocked();
    void loseUsbLocked(const UsbError& error);
    std::string readSerialLocked(std::size_t max);
    void logReceived(std::string_view bytes);

    SerialDriver& driver_;
    LinkLibraries libs_;
    std::unique_ptr<ParallelPort> ownParallel_;
    Clock& clock_;
    std::mutex libsMu_;
    mutable std::mutex io_; // the channels and the serial port
    std::unique_ptr<SerialPort> com_;
    LineSettings settings_;
    std::string device_;
    bool everOpened_ = false;
    std::uint32_t usbHandle_ = 0;
    // What state() shows besides the flags; never held across I/O, so a
    // look at the state never waits for a write.
    mutable std::mutex stateMu_;
    OsError lastError_;
    std::string portName_;
    std::string comPortName_;
    std::atomic<int> kind_{kPortSerial};
    std::atomic<bool> opened_{false};
    std::atomic<bool> lost_{false};
    std::atomic<TrafficLog*> traffic_{nullptr};
    std::unique_ptr<Channel> channels_[5]; // the four kinds, then none
};

} // namespace kova
