#pragma once
// The serial platform layer: what the link needs of an open serial device,
// with a POSIX implementation and a fake for tests.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kova {

struct LineSettings {
    int baud = 38400;
    int dataBits = 8;         // 7 or 8
    int stopBits = 1;         // 1 or 2
    int parity = 0;           // 0 none, 1 odd, 2 even
    bool hardwareFlow = true; // RTS/CTS; false means XON/XOFF

    // Characters per second on the wire, start and stop bits included.
    int bytesPerSecond() const;
};

// An operating-system failure, kept so the user learns what to do about it.
struct OsError {
    int code = 0; // errno; 0 means no error
    std::string path;

    explicit operator bool() const { return code != 0; }
    // One line naming the device, the reason and, where there is one, the remedy.
    std::string describe() const;
};

enum class IoStatus { Ok, TimedOut, Gone };

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Hands as many bytes to the driver as it takes now, without blocking.
    virtual IoStatus writeSome(std::string_view bytes, std::size_t& taken) = 0;
    // Appends up to max pending bytes to out, without blocking.
    virtual IoStatus readSome(std::size_t max, std::string& out) = 0;
    virtual IoStatus waitWritable(int timeoutMs) = 0;
    virtual IoStatus waitReadable(int timeoutMs) = 0;
    virtual std::size_t outputQueued() = 0; // taken but not yet on the wire
    virtual std::size_t inputPending() = 0;
    virtual void discardInput() = 0; // never the output: it would lose bytes
    virtual int handle() const = 0;
};

class SerialDriver {
public:
    virtual ~SerialDriver() = default;
    // Opens the device exclusively and configures it; nullptr and err on failure.
    virtual std::unique_ptr<SerialPort> open(const std::string& path, const LineSettings& settings,
                                             OsError& err) = 0;
};

class PosixSerialDriver final : public SerialDriver {
public:
    std::unique_ptr<SerialPort> open(const std::string& path, const LineSettings& settings,
                                     OsError& err) override;
    static PosixSerialDriver& instance();
};

} // namespace kova
