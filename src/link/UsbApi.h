#pragma once
// The maker's USB device library ("USB API mode"): printers by device number,
// opened into handles, bytes through a write pipe and a read pipe. The Linux
// implementation speaks to the printer-class interface through libusb.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "link/SerialPort.h"

struct libusb_context;

namespace kova {

// Why the last USB call failed, kept so the user learns what to do about it.
struct UsbError {
    int code = 0; // errno; 0 means no error
    std::string device;

    explicit operator bool() const { return code != 0; }
    // Unplugged or switched off: only reopening can help.
    bool gone() const;
    OsError os() const { return {code, device}; }
    // One line naming the device, the reason and, where there is one, the remedy.
    std::string describe() const;
};

// OpenDeviceX's failure: all bits set, as UsbHandle stores it.
inline constexpr std::int32_t kUsbApiNoDevice = -1;
inline constexpr std::int32_t kUsbWritePipe = 0;
inline constexpr std::int32_t kUsbReadPipe = 1;
inline constexpr int kUsbApiNumbers = 8; // device numbers the dialog probes

class UsbApiLibrary {
public:
    virtual ~UsbApiLibrary() = default;

    // A handle > 0, or kUsbApiNoDevice when no printer has that number or it cannot be opened.
    virtual std::int32_t OpenDeviceX(std::int32_t number) = 0;
    // 1 when the handle was open and is closed now, 0 otherwise (harmless).
    virtual std::int32_t CloseDevice(std::int32_t handle) = 0;
    // Bytes written, fewer when the write time-out ended it; negative when nothing went.
    virtual std::int32_t uWrite(std::int32_t handle, std::int32_t pipe, const void* buffer,
                                std::int32_t count) = 0;
    // Bytes read; 0 when nothing came within the read time-out; negative on failure.
    virtual std::int32_t uRead(std::int32_t handle, std::int32_t pipe, void* buffer, std::int32_t max) = 0;
    // Milliseconds each transfer may wait; 1 done, 0 for a handle that is not open.
    virtual std::int32_t SetUSBTimeouts(std::int32_t handle, std::int32_t readMs, std::int32_t writeMs) = 0;
    virtual UsbError LastError() const = 0;
};

// The dialog's list: "RIVUD-" + (n + 1) for each device number n that opens.
// Every probe is closed again.
std::vector<std::string> ListApiPrinters(UsbApiLibrary& library);
// The device number of a list entry, from its seventh character; -1 if that is no digit.
int ApiDeviceNumber(std::string_view entry);

// One alternate setting of one interface of one device, as the bus reports it.
struct UsbInterfaceRecord {
    int bus = 0;
    int address = 0;
    int interfaceNumber = 0;
    int altSetting = 0;
    int interfaceClass = 0;
    int outEndpoint = -1; // bulk OUT endpoint address, -1 none
    int inEndpoint = -1;  // bulk IN endpoint address, -1 none
};

inline constexpr int kUsbPrinterClass = 7;

// The printers in device-number order (bus, address, interface): printer-class
// interfaces that can be written, each once, in the setting that can also read.
std::vector<UsbInterfaceRecord> NumberPrinters(std::vector<UsbInterfaceRecord> records);
// The errno that tells the user the same as a libusb error code.
int ErrnoFromLibusb(int libusbError);

class LibusbApi final : public UsbApiLibrary {
public:
    LibusbApi();
    ~LibusbApi() override;
    LibusbApi(const LibusbApi&) = delete;
    LibusbApi& operator=(const LibusbApi&) = delete;
    static LibusbApi& instance();

    std::int32_t OpenDeviceX(std::int32_t number) override;
    std::int32_t CloseDevice(std::int32_t handle) override;
    std::int32_t uWrite(std::int32_t handle, std::int32_t pipe, const void* buffer,
                        std::int32_t count) override;
    std::int32_t uRead(std::int32_t handle, std::int32_t pipe, void* buffer, std::int32_t max) override;
    std::int32_t SetUSBTimeouts(std::int32_t handle, std::int32_t readMs, std::int32_t writeMs) override;
    UsbError LastError() const override;

private:
    struct Device;
    Device* findLocked(std::int32_t handle);
    std::int32_t failLocked(int code, std::string device);
    std::vector<UsbInterfaceRecord> scanLocked();

    mutable std::mutex mu_; // one call at a time
    libusb_context* ctx_ = nullptr;
    std::map<std::int32_t, std::unique_ptr<Device>> open_;
    std::int32_t nextHandle_ = 1;
    UsbError error_;
};

} // namespace kova
