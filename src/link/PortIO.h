#pragma once
// The one printer link of the program: its state and the operations every
// command uses to talk to the printer.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "link/Parallel.h"
#include "link/SerialPort.h"
#include "link/TrafficLog.h"
#include "link/UsbApi.h"
#include "link/UsbClass.h"
#include "platform/Clock.h"

namespace kova {

enum PortKind : int { kPortSerial = 0, kPortParallel = 1, kPortUsbApi = 2, kPortUsbClass = 3 };

using Handle = std::uintptr_t;
inline constexpr Handle kNoHandle = ~Handle{0};

inline constexpr std::size_t kReadPortMax = 450;
// A reply is over once the printer is quiet this long.
inline constexpr std::int64_t kReplyQuietMs = 100;
// How long a late reply is waited for after the fixed wait.
inline constexpr std::int64_t kReplyLateMs = 1000;
// No reply is taken for longer than this, nor beyond this size.
inline constexpr std::int64_t kReplyBoundMs = 10000;
inline constexpr std::size_t kReplyMaxBytes = 1 << 20;

// Where FlushReply puts stale input: the receive pane, or a command line's stderr.
class ReceiveSink {
public:
    virtual ~ReceiveSink() = default;
    virtual bool hexView() const = 0;
    virtual void append(std::string_view shown) = 0;
};

// The outside layers of the other link kinds; tests put fakes here.
struct LinkLibraries {
    ParallelPort* parallel = nullptr;
    UsbApiLibrary* usbApi = nullptr;
    UsbClassLibrary* usbClass = nullptr;
};

inline constexpr std::uint32_t kNoUsbHandle = 0xFFFFFFFFu;

class PortIO {
public:
    explicit PortIO(SerialDriver& driver = PosixSerialDriver::instance(),
                    Clock& clock = SystemClock::instance(), LinkLibraries libraries = {});
    ~PortIO();
    PortIO(const PortIO&) = delete;
    PortIO& operator=(const PortIO&) = delete;

    // Link state. Flags are read by worker threads; the names are shown by the
    // window and written only by whoever opens a link.
    std::atomic<int> PortType{kPortSerial};
    std::atomic<bool> PortOpened{false};
    std::atomic<std::uint32_t> UsbHandle{0};
    std::atomic<std::uint32_t> WriteTimeout{0};
    std::string PortName;
    std::string ComPortName;

    // 0 before any port was opened, kNoHandle once closed, else the open device.
    Handle ComHandle() const;

    // parity 0 none, 1 odd, 2 even; stopBits 0 one, 1 two; flow 0 software, 1 hardware.
    bool OpenComPort(const std::string& device, int baud, int dataBits, int stopBits, int flow, int parity);
    bool CloseComPort();
    bool WritePort(const void* buffer, std::size_t count);
    bool WritePort(std::string_view bytes) { return WritePort(bytes.data(), bytes.size()); }
    // One read of at most 450 bytes; on serial whatever else waits is discarded.
    std::string ReadPort();
    // Everything waiting, nothing discarded: for the receive thread and monitors.
    std::string ReadPending();
    // How many received bytes wait to be read.
    std::size_t InputPending();
    // The whole reply to one query: after the fixed wait, everything that has
    // come and whatever follows until the printer falls quiet. A printer that
    // answers late is waited for, within the bounds; nothing is cut.
    std::string ReadReply(Clock& clock, std::int64_t fixedWaitMs);
    void FlushReply();
    bool TestConnection();
    bool WaitForYReply();
    // Waits until the serial output has left, at most timeoutMs.
    bool DrainOutput(std::int64_t timeoutMs);
    // For the end of a job: the output has left and the printer is still
    // there. False when it went away (LastError says why) or its output did
    // not leave in time.
    bool FinishWrites(std::int64_t timeoutMs);
    // Closes whatever link is open, as the program does at exit.
    void CloseLink();

    // The layers of the parallel and USB links (the real ones unless given).
    ParallelPort& parallel();
    UsbApiLibrary& usbApi();
    UsbClassLibrary& usbClass();

    void SetReceiveSink(ReceiveSink* sink) { sink_.store(sink); }
    // Hears every byte that goes out or comes in, whoever sends or reads it;
    // nullptr for none. The log must outlive the link's use of it.
    void SetTrafficLog(TrafficLog* log) { traffic_.store(log); }
    TrafficLog* trafficLog() const { return traffic_.load(); }
    // The open device went away (unplugged, closed) since it was opened.
    bool Lost() const { return lost_.load(); }
    // Notices a device that went away while nobody reads or writes.
    bool CheckAlive();
    // Why the last open failed, or why the link was lost.
    OsError LastError() const;
    // Why a write or FinishWrites failed, for the line below a job's message.
    std::string WhyFailed() const;
    Clock& clock() { return clock_; }

    // One link kind behind the operations every command uses; PortIO keeps
    // one of each and talks to the kind PortType names, under io_.
    class Channel;

private:
    class SerialChannel;
    class ParallelChannel;
    class UsbApiChannel;
    class UsbClassChannel;
    Channel& channel(int kind);

    bool closeComLocked();
    bool drainLocked(std::int64_t timeoutMs);
    void loseLocked();
    std::string readLocked(std::size_t max);
    void logReceived(std::string_view bytes);
    void loseUsbLocked(const UsbError& error);

    SerialDriver& driver_;
    LinkLibraries libs_;
    std::unique_ptr<ParallelPort> ownParallel_;
    Clock& clock_;
    std::mutex libsMu_;
    mutable std::mutex io_; // one link operation at a time
    std::unique_ptr<SerialPort> com_;
    LineSettings settings_;
    std::string device_;
    bool everOpened_ = false;
    OsError lastError_;
    std::atomic<ReceiveSink*> sink_{nullptr};
    std::atomic<TrafficLog*> traffic_{nullptr};
    std::atomic<bool> lost_{false};
    std::unique_ptr<Channel> channels_[5]; // the four kinds, then none
};

} // namespace kova
