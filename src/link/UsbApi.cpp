/*
 * Implements USB API mode over libusb, with helpers for listing and numbering printers.
 * OpenDeviceX scans every device's configurations into UsbInterfaceRecords and lets NumberPrinters
 * pick and order the printer interfaces. It then opens the one at the requested number, claims its
 * interface and returns a small integer handle into open_. uWrite and uRead move bytes through the
 * bulk endpoints, each transfer waiting as long as SetUSBTimeouts allows. Failures to open, write
 * or read are kept as an errno in error_ for LastError. One mutex serialises every public call,
 * and the libusb context is created on the first open and ended with the object.
 */
#include "link/UsbApi.h"

#include <libusb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>
#include "link/DevicePermission.h"
#include "platform/Language.h"

namespace kova {

bool UsbError::gone() const
{
    // ENODEV also stands for LIBUSB_ERROR_NO_DEVICE, and EIO for every libusb error that
    // ErrnoFromLibusb has no case for.
    return code == EIO || code == ENODEV;
}

std::string UsbError::describe() const
{
    std::string reason;
    switch (code) {
    case EACCES:
    case EPERM:
        reason = PermissionAdvice(device, "lp");
        break;
    case EBUSY:
    case EWOULDBLOCK: reason = Tr(QT_TRANSLATE_NOOP("link", "打印机忙:另一个程序正占用它")); break;
    case ENOENT:
    case ENXIO:
    case ENODEV: reason = Tr(QT_TRANSLATE_NOOP("link", "没有这个设备")); break;
    case EIO: reason = Tr(QT_TRANSLATE_NOOP("link", "打印机已不在 (已拔出或已关机)")); break;
    case ETIMEDOUT: reason = Tr(QT_TRANSLATE_NOOP("link", "打印机没有及时收下数据")); break;
    // Codes without their own text fall back to the C library's message.
    default: reason = std::strerror(code);
    }
    // An empty device name gives the bare reason.
    return device.empty() ? reason : device + ": " + reason;
}

std::vector<std::string> ListApiPrinters(UsbApiLibrary& library)
{
    std::vector<std::string> entries;
    // With LibusbApi, each probe rescans the whole bus.
    for (int n = 0; n < kUsbApiNumbers; ++n) {
        const std::int32_t handle = library.OpenDeviceX(n);
        // Entries are one-based: device number 0 shows as RIVUD-1.
        if (handle > 0) {
            entries.push_back("RIVUD-" + std::to_string(n + 1));
            library.CloseDevice(handle);
        }
    }
    return entries;
}

int ApiDeviceNumber(std::string_view entry)
{
    if (entry.size() < 7 || entry[6] < '0' || entry[6] > '9')
        return -1;
    // "RIVUD-3" gives 2, and "RIVUD-0" gives -1 as well.
    return entry[6] - '0' - 1;
}

std::vector<UsbInterfaceRecord> NumberPrinters(std::vector<UsbInterfaceRecord> records)
{
    std::erase_if(records, [](const UsbInterfaceRecord& r) {
        // Drops other classes, and settings without a bulk OUT endpoint, since nothing could be
        // written there.
        return r.interfaceClass != kUsbPrinterClass || r.outEndpoint < 0;
    });
    // Within one interface the setting that reads too comes first, then the lowest.
    auto key = [](const UsbInterfaceRecord& r) {
        // inEndpoint < 0 is false for a setting that reads, and false sorts first. Alt 0
        // write-only and alt 1 read-write on interface 0 therefore sort as alt 1, then alt 0.
        return std::make_tuple(r.bus, r.address, r.interfaceNumber, r.inEndpoint < 0, r.altSetting);
    };
    std::sort(records.begin(), records.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    auto sameInterface = [](const UsbInterfaceRecord& a, const UsbInterfaceRecord& b) {
        return a.bus == b.bus && a.address == b.address && a.interfaceNumber == b.interfaceNumber;
    };
    // unique keeps the first of each run of equal interfaces, which the sort made the preferred
    // setting.
    records.erase(std::unique(records.begin(), records.end(), sameInterface), records.end());
    // An interface's position in this result is the number OpenDeviceX takes.
    return records;
}

int ErrnoFromLibusb(int libusbError)
{
    switch (libusbError) {
    case LIBUSB_SUCCESS: return 0;
    case LIBUSB_ERROR_ACCESS: return EACCES;
    case LIBUSB_ERROR_NO_DEVICE: return ENODEV;
    case LIBUSB_ERROR_NOT_FOUND: return ENOENT;
    case LIBUSB_ERROR_BUSY: return EBUSY;
    case LIBUSB_ERROR_TIMEOUT: return ETIMEDOUT;
    case LIBUSB_ERROR_PIPE: return EPIPE;
    case LIBUSB_ERROR_OVERFLOW: return EOVERFLOW;
    case LIBUSB_ERROR_INVALID_PARAM: return EINVAL;
    case LIBUSB_ERROR_NO_MEM: return ENOMEM;
    case LIBUSB_ERROR_NOT_SUPPORTED: return ENOTSUP;
    case LIBUSB_ERROR_INTERRUPTED: return EINTR;
    // Codes without a case become EIO, which UsbError::gone treats as a lost printer.
    default: return EIO;
    }
}

namespace {

// Large enough for any bulk packet, so a device never overflows the buffer of a short read.
constexpr std::size_t kReadChunk = 4096;

std::string NodeName(int bus, int address)
{
    char name[32];
    // Bus 1, address 5 gives /dev/bus/usb/001/005; errors name the device by it.
    std::snprintf(name, sizeof name, "/dev/bus/usb/%03d/%03d", bus, address);
    return name;
}

void AddRecords(libusb_device* dev, std::vector<UsbInterfaceRecord>& out)
{
    libusb_config_descriptor* config = nullptr;
    // Falls back to the first configuration when the active one cannot be read; if both fail, the
    // device adds no records.
    if (libusb_get_active_config_descriptor(dev, &config) != 0 &&
        libusb_get_config_descriptor(dev, 0, &config) != 0)
        return;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& iface = config->interface[i];
        // Every alternate setting becomes its own record so that NumberPrinters can choose between
        // them.
        for (int a = 0; a < iface.num_altsetting; ++a) {
            const libusb_interface_descriptor& d = iface.altsetting[a];
            UsbInterfaceRecord r;
            r.bus = libusb_get_bus_number(dev);
            r.address = libusb_get_device_address(dev);
            r.interfaceNumber = d.bInterfaceNumber;
            r.altSetting = d.bAlternateSetting;
            r.interfaceClass = d.bInterfaceClass;
            for (int e = 0; e < d.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = d.endpoint[e];
                // Interrupt and isochronous endpoints are ignored.
                if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                // The address's IN bit picks the direction, and the first bulk endpoint of each
                // direction wins.
                int& slot = (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? r.inEndpoint : r.outEndpoint;
                if (slot < 0)
                    slot = ep.bEndpointAddress;
            }
            out.push_back(r);
        }
    }
    libusb_free_config_descriptor(config);
}

// libusb waits forever on 0; a caller asking for no wait means a short one.
unsigned int Wait(std::int32_t ms)
{
    // Negative values also become 1 ms.
    return ms > 0 ? static_cast<unsigned int>(ms) : 1u;
}

} // namespace

struct LibusbApi::Device {
    libusb_device_handle* handle = nullptr;
    UsbInterfaceRecord where;
    std::string node;
    // Until SetUSBTimeouts is called, reads wait 100 ms and writes 5000 ms per transfer.
    std::int32_t readMs = 100;
    std::int32_t writeMs = 5000;
    std::string unread; // taken from the printer beyond what a read asked for
};

LibusbApi::LibusbApi() = default;

LibusbApi::~LibusbApi()
{
    // CloseDevice erases the entry, so the loop ends. CloseDevice also takes mu_ itself, so the
    // destructor must not hold it.
    while (!open_.empty())
        CloseDevice(open_.begin()->first);
    if (ctx_)
        libusb_exit(ctx_);
}

LibusbApi& LibusbApi::instance()
{
    // A function-local static, created on first use; its destruction at exit closes open handles
    // and ends the context.
    static LibusbApi api;
    return api;
}

UsbError LibusbApi::LastError() const
{
    std::lock_guard lock(mu_);
    return error_;
}

std::int32_t LibusbApi::failLocked(int code, std::string device)
{
    // Returning -1, the value of kUsbApiNoDevice, lets callers record a failure and return it in
    // one statement.
    error_ = {code, std::move(device)};
    return -1;
}

LibusbApi::Device* LibusbApi::findLocked(std::int32_t handle)
{
    auto it = open_.find(handle);
    return it == open_.end() ? nullptr : it->second.get();
}

std::vector<UsbInterfaceRecord> LibusbApi::scanLocked()
{
    std::vector<UsbInterfaceRecord> records;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(ctx_, &list);
    for (ssize_t i = 0; i < count; ++i)
        AddRecords(list[i], records);
    if (list)
        libusb_free_device_list(list, 1);
    return NumberPrinters(std::move(records));
}

std::int32_t LibusbApi::OpenDeviceX(std::int32_t number)
{
    std::lock_guard lock(mu_);
    const std::string name = "USB printer " + std::to_string(number + 1);
    // If libusb_init fails, ctx_ stays null and the next open tries again.
    if (!ctx_) {
        const int r = libusb_init(&ctx_);
        if (r != 0) {
            ctx_ = nullptr;
            return failLocked(ErrnoFromLibusb(r), name);
        }
    }
    // The bus is rescanned on every open, so numbers follow what is plugged in now: when an
    // earlier printer drops out of the scan, later ones move down a number.
    const std::vector<UsbInterfaceRecord> printers = scanLocked();
    if (number < 0 || static_cast<std::size_t>(number) >= printers.size())
        return failLocked(ENODEV, name);
    const UsbInterfaceRecord& where = printers[static_cast<std::size_t>(number)];
    const std::string node = NodeName(where.bus, where.address);

    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(ctx_, &list);
    libusb_device_handle* handle = nullptr;
    // Stays NO_DEVICE, reported as ENODEV, when the printer vanished between the scan and this
    // list.
    int r = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < count; ++i) {
        if (libusb_get_bus_number(list[i]) == where.bus &&
            libusb_get_device_address(list[i]) == where.address)
            r = libusb_open(list[i], &handle);
    }
    if (list)
        libusb_free_device_list(list, 1);
    if (r != 0)
        return failLocked(ErrnoFromLibusb(r), node);

    // The kernel's printer driver holds the interface; it gets it back at release.
    libusb_set_auto_detach_kernel_driver(handle, 1);
    r = libusb_claim_interface(handle, where.interfaceNumber);
    // Setting 0 is left alone; only another alternate setting is selected explicitly.
    if (r == 0 && where.altSetting != 0)
        r = libusb_set_interface_alt_setting(handle, where.interfaceNumber, where.altSetting);
    if (r != 0) {
        // Both the claim failure and the setting failure share this cleanup before the handle is
        // closed.
        libusb_release_interface(handle, where.interfaceNumber);
        libusb_close(handle);
        return failLocked(ErrnoFromLibusb(r), node);
    }
    auto device = std::make_unique<Device>();
    device->handle = handle;
    device->where = where;
    device->node = node;
    // Handles count up from 1, so each open gets a new one and a closed handle is not found again.
    const std::int32_t id = nextHandle_++;
    open_[id] = std::move(device);
    // A successful open clears the previous error.
    error_ = {};
    return id;
}

std::int32_t LibusbApi::CloseDevice(std::int32_t handle)
{
    std::lock_guard lock(mu_);
    auto it = open_.find(handle);
    if (it == open_.end())
        return 0;
    libusb_release_interface(it->second->handle, it->second->where.interfaceNumber);
    libusb_close(it->second->handle);
    open_.erase(it);
    return 1;
}

std::int32_t LibusbApi::SetUSBTimeouts(std::int32_t handle, std::int32_t readMs, std::int32_t writeMs)
{
    std::lock_guard lock(mu_);
    Device* d = findLocked(handle);
    if (!d)
        return 0;
    d->readMs = readMs;
    d->writeMs = writeMs;
    return 1;
}

std::int32_t LibusbApi::uWrite(std::int32_t handle, std::int32_t pipe, const void* buffer, std::int32_t count)
{
    std::lock_guard lock(mu_);
    Device* d = findLocked(handle);
    if (!d)
        return failLocked(EBADF, "USB handle " + std::to_string(handle));
    // Only kUsbWritePipe is accepted, and a null buffer is refused unless count is 0.
    if (pipe != kUsbWritePipe || count < 0 || (count > 0 && !buffer))
        return failLocked(EINVAL, d->node);
    // An empty write succeeds without a transfer.
    if (count == 0)
        return 0;
    int sent = 0;
    // libusb takes a mutable buffer for both directions but only reads an OUT one.
    auto* data = static_cast<unsigned char*>(const_cast<void*>(buffer));
    const int r = libusb_bulk_transfer(d->handle, static_cast<unsigned char>(d->where.outEndpoint), data,
                                       count, &sent, Wait(d->writeMs));
    if (r != 0)
        failLocked(ErrnoFromLibusb(r), d->node);
    // A time-out may come after part of the data went; that part counts.
    if (r == 0 || r == LIBUSB_ERROR_TIMEOUT || sent > 0)
        return sent;
    return -1;
}

std::int32_t LibusbApi::uRead(std::int32_t handle, std::int32_t pipe, void* buffer, std::int32_t max)
{
    std::lock_guard lock(mu_);
    Device* d = findLocked(handle);
    if (!d)
        return failLocked(EBADF, "USB handle " + std::to_string(handle));
    if (pipe != kUsbReadPipe || max < 0 || (max > 0 && !buffer))
        return failLocked(EINVAL, d->node);
    // max 0 and a printer without an IN endpoint both return 0 and leave error_ alone.
    if (max == 0 || d->where.inEndpoint < 0)
        return 0; // a printer that cannot talk back simply says nothing
    // Bytes left from an earlier transfer are served first; the bus is read only once they are
    // used up.
    if (d->unread.empty()) {
        // A full chunk is requested whatever max is, so the device cannot overflow a smaller
        // buffer; the excess waits in unread.
        unsigned char chunk[kReadChunk];
        int got = 0;
        const int r = libusb_bulk_transfer(d->handle, static_cast<unsigned char>(d->where.inEndpoint), chunk,
                                           static_cast<int>(sizeof chunk), &got, Wait(d->readMs));
        // A time-out is no failure here: got is 0, or the bytes that came before it.
        if (r != 0 && r != LIBUSB_ERROR_TIMEOUT) {
            failLocked(ErrnoFromLibusb(r), d->node);
            // If an error still delivered bytes, they are returned and the error stays in
            // LastError.
            if (got <= 0)
                return -1;
        }
        d->unread.assign(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(std::max(got, 0)));
    }
    // With 10 bytes unread and max 4, this returns 4 and keeps 6 for the next call.
    const std::size_t n = std::min(d->unread.size(), static_cast<std::size_t>(max));
    std::memcpy(buffer, d->unread.data(), n);
    d->unread.erase(0, n);
    return static_cast<std::int32_t>(n);
}

} // namespace kova
