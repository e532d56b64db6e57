/*
 * Fakes two USB printer libraries over a common FakeUsbPrinter, which decides per printer what a
 * write takes and what a read returns. FakeUsbApi gives out handles from kFakeFirstHandle upward,
 * maps each one to a device number in handles_, and reaches printers by that number. FakeUsbClass
 * holds at most one printer open, printers[openNumber - 1]. Every library call locks the fake's
 * mutex, appends a line to calls even when it then fails, checks its arguments, delegates to the
 * printer, and records any failure for LastError.
 */
#include "link/FakeUsb.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kova::test {

std::int32_t FakeUsbPrinter::write(const void* buffer, std::int32_t count, int& err)
{
    // Unplugged wins over failWrites: with both set the error is ENODEV, not EIO.
    if (unplugged || failWrites) {
        err = unplugged ? ENODEV : EIO;
        return -1;
    }
    // With takeAtMost 40, a write of 100 stores 40 bytes, returns 40 and sets ETIMEDOUT;
    // takeAtMost 0 takes nothing and returns 0, not -1.
    const std::int32_t n = takeAtMost >= 0 ? std::min(count, takeAtMost) : count;
    if (n > 0)
        received.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    // err is only written on failure, so callers start it at 0.
    if (n < count)
        err = ETIMEDOUT;
    return n;
}

std::int32_t FakeUsbPrinter::read(void* buffer, std::int32_t max, int& err)
{
    if (unplugged) {
        err = ENODEV;
        return -1;
    }
    // No reply waiting is a plain 0-byte read, not an error.
    if (replies.empty())
        return 0;
    std::string& next = replies.front();
    // A negative max reads nothing. A read never spans two replies: with "ABCDE" queued and max 3,
    // it returns "ABC", and "DE" stays first for the next read.
    const std::size_t n = std::min(next.size(), static_cast<std::size_t>(std::max(max, 0)));
    if (n > 0)
        std::memcpy(buffer, next.data(), n);
    next.erase(0, n);
    if (next.empty())
        replies.pop_front();
    return static_cast<std::int32_t>(n);
}

std::size_t FakeUsbApi::openCount() const
{
    std::lock_guard lock(mu_);
    return handles_.size();
}

UsbError FakeUsbApi::LastError() const
{
    std::lock_guard lock(mu_);
    return error_;
}

// Returns -1 so a caller can return it directly; callers must hold mu_.
std::int32_t FakeUsbApi::failLocked(int code, std::string device)
{
    error_ = {code, std::move(device)};
    return -1;
}

FakeUsbPrinter* FakeUsbApi::findLocked(std::int32_t handle)
{
    auto it = handles_.find(handle);
    // A handle never given out, or already closed, yields nullptr.
    return it == handles_.end() ? nullptr : &printers.at(it->second);
}

std::int32_t FakeUsbApi::OpenDeviceX(std::int32_t number)
{
    std::lock_guard lock(mu_);
    // Logged before any check, so failed opens show in calls too.
    calls.push_back("OpenDeviceX " + std::to_string(number));
    // Device number 0 is reported as "USB printer 1".
    const std::string name = "USB printer " + std::to_string(number + 1);
    auto it = printers.find(number);
    // A missing or unplugged device gives ENODEV before busy is looked at.
    if (it == printers.end() || it->second.unplugged)
        return failLocked(ENODEV, name);
    if (it->second.busy)
        return failLocked(EBUSY, name);
    ++it->second.opens;
    handles_[next_] = number;
    // Only a successful open clears the error; successful writes and reads leave error_ as it was.
    error_ = {};
    // Handles count up and are never reused, so a closed handle stays invalid.
    return next_++;
}

std::int32_t FakeUsbApi::CloseDevice(std::int32_t handle)
{
    std::lock_guard lock(mu_);
    calls.push_back("CloseDevice " + std::to_string(handle));
    FakeUsbPrinter* p = findLocked(handle);
    // An unknown or already closed handle returns 0 without setting an error.
    if (!p)
        return 0;
    ++p->closes;
    handles_.erase(handle);
    return 1;
}

std::int32_t FakeUsbApi::uWrite(std::int32_t handle, std::int32_t pipe, const void* buffer,
                                std::int32_t count)
{
    std::lock_guard lock(mu_);
    calls.push_back("uWrite " + std::to_string(handle) + " " + std::to_string(pipe) + " " +
                    std::to_string(count));
    FakeUsbPrinter* p = findLocked(handle);
    if (!p)
        return failLocked(EBADF, "USB handle " + std::to_string(handle));
    // The write must go to kUsbWritePipe; any other pipe, or a negative count, is EINVAL.
    if (pipe != kUsbWritePipe || count < 0)
        return failLocked(EINVAL, "USB handle " + std::to_string(handle));
    int err = 0;
    const std::int32_t n = p->write(buffer, count, err);
    // A short write still returns its count, not -1; the reason is only in LastError.
    if (err)
        failLocked(err, "USB handle " + std::to_string(handle));
    return n;
}

std::int32_t FakeUsbApi::uRead(std::int32_t handle, std::int32_t pipe, void* buffer, std::int32_t max)
{
    std::lock_guard lock(mu_);
    calls.push_back("uRead " + std::to_string(handle) + " " + std::to_string(pipe) + " " +
                    std::to_string(max));
    FakeUsbPrinter* p = findLocked(handle);
    if (!p)
        return failLocked(EBADF, "USB handle " + std::to_string(handle));
    if (pipe != kUsbReadPipe || max < 0)
        return failLocked(EINVAL, "USB handle " + std::to_string(handle));
    int err = 0;
    const std::int32_t n = p->read(buffer, max, err);
    if (err)
        failLocked(err, "USB handle " + std::to_string(handle));
    return n;
}

std::int32_t FakeUsbApi::SetUSBTimeouts(std::int32_t handle, std::int32_t r, std::int32_t w)
{
    std::lock_guard lock(mu_);
    calls.push_back("SetUSBTimeouts " + std::to_string(handle) + " " + std::to_string(r) + " " +
                    std::to_string(w));
    // An unknown handle returns 0 with no error. Otherwise the timeouts are kept once for the
    // whole fake, so the last call on any handle wins.
    if (!findLocked(handle))
        return 0;
    readMs = r;
    writeMs = w;
    return 1;
}

UsbError FakeUsbClass::LastError() const
{
    std::lock_guard lock(mu_);
    return error_;
}

std::int32_t FakeUsbClass::failLocked(int code, std::int32_t number)
{
    error_ = {code, "USB printer " + std::to_string(number)};
    return -1;
}

FakeUsbPrinter* FakeUsbClass::openLocked()
{
    // openNumber is 1-based, and 0 means nothing is held.
    return openNumber > 0 ? &printers.at(static_cast<std::size_t>(openNumber - 1)) : nullptr;
}

std::int32_t FakeUsbClass::EnumViVIZUdeveru()
{
    std::lock_guard lock(mu_);
    calls.push_back("EnumViVIZUdeveru");
    // Counts every printer slot, unplugged and busy ones included.
    return static_cast<std::int32_t>(printers.size());
}

std::int32_t FakeUsbClass::OpenViVIZUdeveru(std::int32_t number)
{
    std::lock_guard lock(mu_);
    calls.push_back("OpenViVIZUdeveru " + std::to_string(number));
    // Opening first drops the printer already held and counts its close, even when the new open
    // then fails; after a failure nothing is held.
    if (FakeUsbPrinter* held = openLocked())
        ++held->closes;
    openNumber = 0;
    if (number < 1 || static_cast<std::size_t>(number) > printers.size()) {
        // Failures here return 0, not -1: failLocked's value is discarded.
        failLocked(ENODEV, number);
        return 0;
    }
    FakeUsbPrinter& p = printers[static_cast<std::size_t>(number - 1)];
    if (p.unplugged || p.busy) {
        // Unlike OpenDeviceX, busy takes precedence: a printer both busy and unplugged gives
        // EBUSY.
        failLocked(p.busy ? EBUSY : ENODEV, number);
        return 0;
    }
    ++p.opens;
    openNumber = number;
    error_ = {};
    return number;
}

std::int32_t FakeUsbClass::CloseViVIZUdeveru()
{
    std::lock_guard lock(mu_);
    calls.push_back("CloseViVIZUdeveru");
    FakeUsbPrinter* p = openLocked();
    if (!p)
        return 0;
    ++p->closes;
    openNumber = 0;
    return 1;
}

std::int32_t FakeUsbClass::WriteViVIZUdeveru(const void* buffer, std::int32_t count)
{
    std::lock_guard lock(mu_);
    calls.push_back("WriteViVIZUdeveru " + std::to_string(count));
    FakeUsbPrinter* p = openLocked();
    // With nothing held, the error names "USB printer 0".
    if (!p)
        return failLocked(EBADF, openNumber);
    if (count < 0)
        return failLocked(EINVAL, openNumber);
    int err = 0;
    const std::int32_t n = p->write(buffer, count, err);
    if (err)
        failLocked(err, openNumber);
    return n;
}

std::int32_t FakeUsbClass::ReadViVIZUdeveru(void* buffer, std::int32_t max)
{
    std::lock_guard lock(mu_);
    calls.push_back("ReadViVIZUdeveru " + std::to_string(max));
    FakeUsbPrinter* p = openLocked();
    if (!p)
        return failLocked(EBADF, openNumber);
    if (max < 0)
        return failLocked(EINVAL, openNumber);
    int err = 0;
    const std::int32_t n = p->read(buffer, max, err);
    if (err)
        failLocked(err, openNumber);
    return n;
}

std::int32_t FakeUsbClass::SetPortTimeout(std::int32_t w, std::int32_t r)
{
    std::lock_guard lock(mu_);
    calls.push_back("SetPortTimeout " + std::to_string(w) + " " + std::to_string(r));
    // Takes the write timeout first, the reverse of SetUSBTimeouts. It always succeeds, whether or
    // not a printer is open.
    writeMs = w;
    readMs = r;
    return 1;
}

} // namespace kova::test
