#pragma once
// The printer-class USB library ("USB class mode"): printers counted from 1,
// one of them held open by the library itself. The Linux implementation uses
// the kernel printer driver's nodes (/dev/usb/lp*).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "link/UsbApi.h"

namespace kova {

class UsbClassLibrary {
public:
    virtual ~UsbClassLibrary() = default;

    // How many printers are present now; fixes the numbering the next open uses.
    virtual std::int32_t EnumViVIZUdeveru() = 0;
    // Opens printer `number` (from 1), closing any the library held; non-zero on success, 0 on failure.
    virtual std::int32_t OpenViVIZUdeveru(std::int32_t number) = 0;
    // 1 when a printer was closed, 0 when none was open (harmless).
    virtual std::int32_t CloseViVIZUdeveru() = 0;
    // Bytes written, fewer when the write time-out ended it; negative when nothing went.
    virtual std::int32_t WriteViVIZUdeveru(const void* buffer, std::int32_t count) = 0;
    // Bytes read; 0 when nothing came within the read time-out; negative on failure.
    virtual std::int32_t ReadViVIZUdeveru(void* buffer, std::int32_t max) = 0;
    // Milliseconds a write and a read may wait; kept for later opens too. Returns 1.
    virtual std::int32_t SetPortTimeout(std::int32_t writeMs, std::int32_t readMs) = 0;
    virtual UsbError LastError() const = 0;
};

// The dialog's list: the decimal text of 1 … n for n printers present.
std::vector<std::string> ListClassPrinters(UsbClassLibrary& library);
// The printer nodes among directory entries, in printer order: lp0, lp1, … lp10.
std::vector<std::string> SortLpNodes(std::vector<std::string> names);

class UsbLpLibrary final : public UsbClassLibrary {
public:
    // An empty dir means $KOVA_USBLP_DIR, read at each enumeration, or else /dev/usb.
    explicit UsbLpLibrary(std::string dir = {});
    ~UsbLpLibrary() override;
    UsbLpLibrary(const UsbLpLibrary&) = delete;
    UsbLpLibrary& operator=(const UsbLpLibrary&) = delete;
    static UsbLpLibrary& instance();

    std::int32_t EnumViVIZUdeveru() override;
    std::int32_t OpenViVIZUdeveru(std::int32_t number) override;
    std::int32_t CloseViVIZUdeveru() override;
    std::int32_t WriteViVIZUdeveru(const void* buffer, std::int32_t count) override;
    std::int32_t ReadViVIZUdeveru(void* buffer, std::int32_t max) override;
    std::int32_t SetPortTimeout(std::int32_t writeMs, std::int32_t readMs) override;
    UsbError LastError() const override;

private:
    std::int32_t enumerateLocked();
    void closeLocked();
    std::int32_t failLocked(int code, std::string device);

    mutable std::mutex mu_; // one call at a time
    std::string dir_;
    std::vector<std::string> nodes_; // paths found by the last enumeration
    bool enumerated_ = false;
    int fd_ = -1;
    bool tty_ = false;
    std::string path_;
    std::int32_t writeMs_ = 5000;
    std::int32_t readMs_ = 100;
    UsbError error_;
};

} // namespace kova
