#pragma once
// Scripted USB printers behind both libraries: which numbers hold one, what
// each answers, when a write falls short or fails, and when it is pulled out.
// Calls are logged in order, e.g. "OpenDeviceX 3" or "SetPortTimeout 45000 100".
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "link/UsbApi.h"
#include "link/UsbClass.h"

namespace kova::test {

struct FakeUsbPrinter {
    std::string received;            // bytes that reached the printer
    std::deque<std::string> replies; // a read returns the next one, split if longer than asked
    std::int32_t takeAtMost = -1;    // >= 0: a write times out after this many bytes
    bool failWrites = false;         // a write takes nothing and fails
    bool unplugged = false;          // opens, writes and reads fail
    bool busy = false;               // another program has it: opens fail
    int opens = 0;
    int closes = 0;

    void reply(std::string bytes) { replies.push_back(std::move(bytes)); }
    // The result of a write or read, with err set when it fell short.
    std::int32_t write(const void* buffer, std::int32_t count, int& err);
    std::int32_t read(void* buffer, std::int32_t max, int& err);
};

// Handles start well above the device numbers, so mixing the two shows.
inline constexpr std::int32_t kFakeFirstHandle = 0x40;

class FakeUsbApi final : public UsbApiLibrary {
public:
    std::map<std::int32_t, FakeUsbPrinter> printers; // by device number
    std::vector<std::string> calls;
    std::int32_t readMs = 0, writeMs = 0; // last SetUSBTimeouts

    FakeUsbPrinter& add(std::int32_t number) { return printers[number]; }
    void unplug(std::int32_t number) { printers.at(number).unplugged = true; }
    std::size_t openCount() const;
    // The calls so far, for a test whose link's worker is still listening.
    std::vector<std::string> log() const
    {
        std::lock_guard lock(mu_);
        return calls;
    }

    std::int32_t OpenDeviceX(std::int32_t number) override;
    std::int32_t CloseDevice(std::int32_t handle) override;
    std::int32_t uWrite(std::int32_t handle, std::int32_t pipe, const void* buffer,
                        std::int32_t count) override;
    std::int32_t uRead(std::int32_t handle, std::int32_t pipe, void* buffer, std::int32_t max) override;
    std::int32_t SetUSBTimeouts(std::int32_t handle, std::int32_t readMs, std::int32_t writeMs) override;
    UsbError LastError() const override;

private:
    FakeUsbPrinter* findLocked(std::int32_t handle);
    std::int32_t failLocked(int code, std::string device);

    mutable std::mutex mu_;
    std::map<std::int32_t, std::int32_t> handles_; // handle to device number
    std::int32_t next_ = kFakeFirstHandle;
    UsbError error_;
};

class FakeUsbClass final : public UsbClassLibrary {
public:
    std::vector<FakeUsbPrinter> printers; // printer k is printers[k - 1]
    std::vector<std::string> calls;
    std::int32_t openNumber = 0; // printer held open, 0 none
    std::int32_t writeMs = 0, readMs = 0;

    FakeUsbPrinter& add() { return printers.emplace_back(); }

    std::int32_t EnumViVIZUdeveru() override;
    std::int32_t OpenViVIZUdeveru(std::int32_t number) override;
    std::int32_t CloseViVIZUdeveru() override;
    std::int32_t WriteViVIZUdeveru(const void* buffer, std::int32_t count) override;
    std::int32_t ReadViVIZUdeveru(void* buffer, std::int32_t max) override;
    std::int32_t SetPortTimeout(std::int32_t writeMs, std::int32_t readMs) override;
    UsbError LastError() const override;

private:
    FakeUsbPrinter* openLocked();
    std::int32_t failLocked(int code, std::int32_t number);

    mutable std::mutex mu_;
    UsbError error_;
};

} // namespace kova::test
