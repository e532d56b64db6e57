// The two USB printer libraries: the dialog's lists, the results callers rely
// on, the device numbering, and the kernel-node library against the simulator.
#include <gtest/gtest.h>
#include <libusb.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "SimPrinter.h"
#include "link/FakeUsb.h"
#include "link/UsbApi.h"
#include "link/UsbClass.h"
#include "support/TempDir.h"

namespace kova::test {
namespace {

using Strings = std::vector<std::string>;

// Keeps the calls whose text starts with prefix. rfind(prefix, 0) can only match at position 0, so
// it works as a starts-with test.
Strings CallsStartingWith(const Strings& calls, const std::string& prefix)
{
    Strings out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

// ---- USB API mode: the dialog's list ----

TEST(UsbApiList, PrintersOnNumbersZeroAndThreeAreRivud1And4)
{
    FakeUsbApi api;
    // Printers at numbers 0 and 3 are listed as RIVUD-1 and RIVUD-4, so each entry is the device
    // number plus one.
    api.add(0);
    api.add(3);
    EXPECT_EQ(ListApiPrinters(api), (Strings{"RIVUD-1", "RIVUD-4"}));
    // The listing tries all eight numbers from 0 to 7 in order, even where no printer exists.
    EXPECT_EQ(CallsStartingWith(api.calls, "OpenDeviceX"),
              (Strings{"OpenDeviceX 0", "OpenDeviceX 1", "OpenDeviceX 2", "OpenDeviceX 3", "OpenDeviceX 4",
                       "OpenDeviceX 5", "OpenDeviceX 6", "OpenDeviceX 7"}));
    // Every probe that opened is closed again.
    EXPECT_EQ(api.openCount(), 0u);
    // Each printer that opened during the search was opened once and closed once.
    for (int n : {0, 3}) {
        EXPECT_EQ(api.printers[n].opens, 1) << n;
        EXPECT_EQ(api.printers[n].closes, 1) << n;
    }
}

TEST(UsbApiList, ChosenEntryOpensItsDeviceNumber)
{
    FakeUsbApi api;
    api.add(0);
    api.add(3);
    const Strings entries = ListApiPrinters(api);
    ASSERT_EQ(entries.size(), 2u);
    // ApiDeviceNumber removes the +1 again: RIVUD-4 gives 3.
    const int number = ApiDeviceNumber(entries[1]);
    EXPECT_EQ(number, 3);
    const std::int32_t handle = api.OpenDeviceX(number);
    ASSERT_GT(handle, 0);
    // uWrite returns the number of bytes written. Only printer 3 receives them, so the handle
    // leads to the chosen device.
    EXPECT_EQ(api.uWrite(handle, kUsbWritePipe, "AB", 2), 2);
    EXPECT_EQ(api.printers[3].received, "AB");
    EXPECT_EQ(api.printers[0].received, "");
}

TEST(UsbApiList, PrintersThatDoNotOpenAreNotListed)
{
    FakeUsbApi none;
    EXPECT_TRUE(ListApiPrinters(none).empty());

    FakeUsbApi api;
    // add returns the printer by reference, so a flag can be set on it in the same statement. The
    // busy and unplugged printers fail to open and are left out, and number 7 shows as RIVUD-8.
    api.add(1).busy = true;
    api.add(2).unplugged = true;
    api.add(7);
    EXPECT_EQ(ListApiPrinters(api), (Strings{"RIVUD-8"}));
    EXPECT_EQ(api.openCount(), 0u);
}

TEST(UsbApiList, EntryToDeviceNumberFromItsSeventhCharacter)
{
    // The number is the digit at index 6 minus one. A missing or non-digit seventh character gives
    // -1, as does an empty entry.
    const std::pair<std::string, int> cases[] = {
        {"RIVUD-1", 0}, {"RIVUD-4", 3}, {"RIVUD-8", 7}, {"RIVUD-", -1}, {"", -1}, {"RIVUD-x", -1},
    };
    for (const auto& [entry, number] : cases)
        EXPECT_EQ(ApiDeviceNumber(entry), number) << entry;
}

// ---- USB API mode: results as callers rely on them ----

TEST(UsbApiResults, FailedOpenIsAllBitsSet)
{
    FakeUsbApi api;
    api.add(2).busy = true;
    // An absent number (0) and a busy one (2) both give kUsbApiNoDevice, whose 32-bit pattern is
    // all ones, that is -1 as int32.
    for (int number : {0, 2}) {
        const std::int32_t handle = api.OpenDeviceX(number);
        EXPECT_EQ(handle, kUsbApiNoDevice) << number;
        EXPECT_EQ(static_cast<std::uint32_t>(handle), 0xFFFFFFFFu) << number;
    }
    // LastError holds the most recent failure, which is the busy printer's EBUSY.
    EXPECT_EQ(api.LastError().code, EBUSY);
}

// script changes the fake printer before the write, and closeFirst closes the handle first.
// result, arrived and error are the expected return value, the bytes delivered and the LastError
// code.
struct WriteCase {
    const char* name;
    std::function<void(FakeUsbPrinter&)> script;
    bool closeFirst;
    std::int32_t result;
    std::string arrived;
    int error;
};

TEST(UsbApiResults, WriteReturnsWhatWent)
{
    // A partial write returns the count that went (3) with ETIMEDOUT set. Hard failures return -1
    // and deliver nothing, and a full write leaves error 0.
    const WriteCase cases[] = {
        {"all taken", [](FakeUsbPrinter&) {}, false, 5, "HELLO", 0},
        {"time-out after 3", [](FakeUsbPrinter& p) { p.takeAtMost = 3; }, false, 3, "HEL", ETIMEDOUT},
        {"write fails", [](FakeUsbPrinter& p) { p.failWrites = true; }, false, -1, "", EIO},
        {"unplugged", [](FakeUsbPrinter& p) { p.unplugged = true; }, false, -1, "", ENODEV},
        {"closed handle", [](FakeUsbPrinter&) {}, true, -1, "", EBADF},
    };
    for (const WriteCase& c : cases) {
        // A new fake for each case, so no flag or received byte carries over.
        FakeUsbApi api;
        api.add(0);
        const std::int32_t handle = api.OpenDeviceX(0);
        ASSERT_GT(handle, 0) << c.name;
        c.script(api.printers[0]);
        if (c.closeFirst)
            api.CloseDevice(handle);
        EXPECT_EQ(api.uWrite(handle, kUsbWritePipe, "HELLO", 5), c.result) << c.name;
        EXPECT_EQ(api.printers[0].received, c.arrived) << c.name;
        EXPECT_EQ(api.LastError().code, c.error) << c.name;
    }
}

TEST(UsbApiResults, ReadReturnsWhatCameUpToTheMaximum)
{
    FakeUsbApi api;
    FakeUsbPrinter& printer = api.add(0);
    const std::int32_t handle = api.OpenDeviceX(0);
    char buf[450];
    // Nothing waiting gives 0, not an error.
    EXPECT_EQ(api.uRead(handle, kUsbReadPipe, buf, 450), 0); // nothing yet

    // Zero bytes inside a reply come through, and the return value gives the length.
    printer.reply(std::string("Y\0Z", 3));
    ASSERT_EQ(api.uRead(handle, kUsbReadPipe, buf, 450), 3);
    EXPECT_EQ(std::string(buf, 3), std::string("Y\0Z", 3));

    // 500 bytes drain as 450, then 50, then 0. Each read is capped at its maximum, and the rest
    // waits for the next read.
    printer.reply(std::string(500, 'a'));
    EXPECT_EQ(api.uRead(handle, kUsbReadPipe, buf, 450), 450);
    EXPECT_EQ(api.uRead(handle, kUsbReadPipe, buf, 450), 50);
    EXPECT_EQ(api.uRead(handle, kUsbReadPipe, buf, 450), 0);

    // After the unplug the read fails, and its error counts as gone.
    api.unplug(0);
    EXPECT_LT(api.uRead(handle, kUsbReadPipe, buf, 450), 0);
    EXPECT_TRUE(api.LastError().gone());
}

TEST(UsbApiResults, TimeoutsAndPipesAreRecorded)
{
    FakeUsbApi api;
    api.add(0);
    const std::int32_t handle = api.OpenDeviceX(0);
    // Setting time-outs on the open handle returns 1 and on an unknown handle 0. The failed call
    // leaves both values at 5.
    EXPECT_EQ(api.SetUSBTimeouts(handle, 5, 5), 1);
    EXPECT_EQ(api.SetUSBTimeouts(handle + 1, 50, 120), 0);
    char buf[450];
    api.uWrite(handle, kUsbWritePipe, "A", 1);
    api.uRead(handle, kUsbReadPipe, buf, 450);
    // The call log records the handle, the pipe as its number 1 and the length asked for.
    EXPECT_EQ(api.calls.back(), "uRead " + std::to_string(handle) + " 1 450");
    EXPECT_EQ(api.readMs, 5);
    EXPECT_EQ(api.writeMs, 5);
    // A pipe of the wrong direction is refused, not guessed.
    EXPECT_LT(api.uWrite(handle, kUsbReadPipe, "A", 1), 0);
    // The refused pipe sets EINVAL.
    EXPECT_EQ(api.LastError().code, EINVAL);
}

// ---- USB class mode with the fake ----

TEST(UsbClassResults, ListedFromOneAndOpenedByNumber)
{
    FakeUsbClass usb;
    EXPECT_TRUE(ListClassPrinters(usb).empty());
    usb.add();
    // The second printer is given a Y that is ready to read.
    usb.add().reply("Y");
    // Class-mode entries are plain numbers counted from 1.
    EXPECT_EQ(ListClassPrinters(usb), (Strings{"1", "2"}));

    EXPECT_EQ(usb.CloseViVIZUdeveru(), 0); // harmless with none open
    // Opening number 2 returns that number. It maps to printers[1], as the bytes received there
    // show.
    EXPECT_EQ(usb.OpenViVIZUdeveru(2), 2);
    // The first argument is the write time-out and the second the read time-out, in ms, as the
    // kernel-node tests below show. Success returns 1.
    EXPECT_EQ(usb.SetPortTimeout(45000, 100), 1);
    EXPECT_EQ(usb.WriteViVIZUdeveru("\x02k", 2), 2);
    EXPECT_EQ(usb.printers[1].received, "\x02k");
    char buf[450];
    // The read returns the one pending byte, then 0 once nothing is left.
    ASSERT_EQ(usb.ReadViVIZUdeveru(buf, 450), 1);
    EXPECT_EQ(buf[0], 'Y');
    EXPECT_EQ(usb.ReadViVIZUdeveru(buf, 450), 0);
    // Close returns 1 when something was open and 0 when nothing was.
    EXPECT_EQ(usb.CloseViVIZUdeveru(), 1);
    EXPECT_EQ(usb.printers[1].closes, 1);
}

TEST(UsbClassResults, Failures)
{
    FakeUsbClass usb;
    usb.add().busy = true;
    usb.add();
    // A failed open returns 0. Number 1 is busy and sets EBUSY, 3 does not exist, and 0 is below
    // the first number.
    EXPECT_EQ(usb.OpenViVIZUdeveru(1), 0);
    EXPECT_EQ(usb.LastError().code, EBUSY);
    EXPECT_EQ(usb.OpenViVIZUdeveru(3), 0);
    EXPECT_EQ(usb.OpenViVIZUdeveru(0), 0);
    EXPECT_LT(usb.WriteViVIZUdeveru("A", 1), 0); // nothing open

    ASSERT_NE(usb.OpenViVIZUdeveru(2), 0);
    // takeAtMost 1 makes the two-byte write report a partial count of 1.
    usb.printers[1].takeAtMost = 1;
    EXPECT_EQ(usb.WriteViVIZUdeveru("AB", 2), 1);
    usb.printers[1].unplugged = true;
    EXPECT_LT(usb.WriteViVIZUdeveru("C", 1), 0);
    EXPECT_TRUE(usb.LastError().gone());
}

// ---- Device numbering and error texts ----

UsbInterfaceRecord Rec(int bus, int address, int iface, int alt, int cls, int out, int in)
{
    // The fields are, in order, bus, address, interface, alternate setting, class, out endpoint
    // and in endpoint. -1 marks an absent endpoint.
    return {bus, address, iface, alt, cls, out, in};
}

TEST(UsbPrinterNumbering, PrinterInterfacesByBusThenAddress)
{
    // Only class-7 interfaces with an out endpoint are numbered. Where an interface has several
    // settings, the one with an in endpoint is chosen (bus 1, address 9, setting 1), but a
    // write-only interface with no alternative still counts. Entries are ordered by bus and then
    // by numeric address, so 12 follows 9.
    const std::vector<UsbInterfaceRecord> bus = {
        Rec(2, 1, 0, 0, 7, 0x01, 0x82),  // last: bus 2
        Rec(1, 12, 0, 0, 7, 0x01, 0x81), // after address 9: addresses compare as numbers
        Rec(1, 9, 0, 0, 7, 0x01, -1),    // write-only setting of an interface that can read
        Rec(1, 9, 0, 1, 7, 0x02, 0x83),  Rec(1, 4, 1, 0, 7, 0x02, -1), // a printer that cannot talk back
        Rec(1, 4, 0, 0, 3, 0x03, 0x84),                                // keyboard
        Rec(1, 2, 0, 0, 7, -1, 0x81),                                  // nothing to write to
        Rec(1, 3, 0, 0, 8, 0x01, 0x82),                                // mass storage
    };
    const std::vector<UsbInterfaceRecord> got = NumberPrinters(bus);
    ASSERT_EQ(got.size(), 4u);
    const std::tuple<int, int, int, int> want[] = {{1, 4, 1, 0}, {1, 9, 0, 1}, {1, 12, 0, 0}, {2, 1, 0, 0}};
    for (std::size_t n = 0; n < got.size(); ++n) {
        EXPECT_EQ(std::make_tuple(got[n].bus, got[n].address, got[n].interfaceNumber, got[n].altSetting),
                  want[n])
            << "device number " << n;
    }
    // The chosen setting carries its own endpoints, not those of setting 0.
    EXPECT_EQ(got[1].outEndpoint, 0x02);
    EXPECT_EQ(got[1].inEndpoint, 0x83);
    EXPECT_TRUE(NumberPrinters({}).empty());
}

TEST(UsbErrors, LibusbCodesBecomeErrno)
{
    // Each libusb code maps to one errno, and LIBUSB_ERROR_OTHER falls back to EIO like
    // LIBUSB_ERROR_IO.
    const std::pair<int, int> cases[] = {
        {LIBUSB_SUCCESS, 0},
        {LIBUSB_ERROR_ACCESS, EACCES},
        {LIBUSB_ERROR_NO_DEVICE, ENODEV},
        {LIBUSB_ERROR_NOT_FOUND, ENOENT},
        {LIBUSB_ERROR_BUSY, EBUSY},
        {LIBUSB_ERROR_TIMEOUT, ETIMEDOUT},
        {LIBUSB_ERROR_PIPE, EPIPE},
        {LIBUSB_ERROR_IO, EIO},
        {LIBUSB_ERROR_OTHER, EIO},
    };
    for (const auto& [usb, err] : cases)
        EXPECT_EQ(ErrnoFromLibusb(usb), err) << libusb_error_name(usb);
}

TEST(UsbErrors, DescribeNamesTheDeviceAndTheRemedy)
{
    struct Case {
        int code;
        std::vector<std::string> mentions;
        bool gone;
    };
    // The access and busy texts start with the device path and a colon. Only ENODEV and EIO count
    // as gone.
    const Case cases[] = {
        {EACCES, {"/dev/usb/lp0: ", "没有权限", "lp 组"}, false},
        {EBUSY, {"/dev/usb/lp0: ", "忙"}, false},
        {ENODEV, {"没有这个设备"}, true},
        {EIO, {"已不在"}, true},
        {ETIMEDOUT, {"及时"}, false},
    };
    for (const Case& c : cases) {
        const UsbError e{c.code, "/dev/usb/lp0"};
        const std::string text = e.describe();
        for (const std::string& m : c.mentions)
            EXPECT_NE(text.find(m), std::string::npos) << text << " lacks " << m;
        EXPECT_EQ(e.gone(), c.gone) << text;
        EXPECT_EQ(e.os().code, c.code);
    }
    // A default UsbError converts to false, meaning no error.
    EXPECT_FALSE(UsbError{});
}

TEST(UsbLpNodes, SortedByNumber)
{
    // Only names made of lp followed by digits alone are kept, sorted by number, so lp10 follows
    // lp2. Bare lp, lpx and lp1a are dropped with the other names.
    EXPECT_EQ(SortLpNodes({"lp10", "lp2", ".", "lp0", "lp", "lpx", "lp1a", "tty0", "lp1", "hiddev0"}),
              (Strings{"lp0", "lp1", "lp2", "lp10"}));
}

// Without a printer attached the libusb library still answers as callers rely on.
TEST(UsbLibusbWithoutPrinter, RefusesWhatIsNotThere)
{
    LibusbApi api;
    // Device -1 gives kUsbApiNoDevice and sets an error. The unopened handle 77 makes writes fail
    // with EBADF and reads return a negative value, while time-outs and close return 0.
    EXPECT_EQ(api.OpenDeviceX(-1), kUsbApiNoDevice);
    EXPECT_TRUE(api.LastError());
    char buf[450];
    EXPECT_LT(api.uWrite(77, kUsbWritePipe, "A", 1), 0);
    EXPECT_EQ(api.LastError().code, EBADF);
    EXPECT_LT(api.uRead(77, kUsbReadPipe, buf, 450), 0);
    EXPECT_EQ(api.SetUSBTimeouts(77, 5, 5), 0);
    EXPECT_EQ(api.CloseDevice(77), 0);
}

// ---- USB class mode on kernel nodes, against the simulated printer ----

std::int64_t NowMs()
{
    using namespace std::chrono;
    // Uses steady_clock, so a change of wall-clock time cannot distort the measured durations.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

sim::SimOptions LinkedAt(const std::string& path)
{
    // Only linkPath is set. LpRig passes its directory plus /lp0, so the library finds the
    // simulator's link as the one lp node there.
    sim::SimOptions o;
    o.linkPath = path;
    return o;
}

std::string AllByteValues()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    return all;
}

// A terminal as a fresh one comes: line editing, CR/LF translation, flow and signal characters.
void Cook(const std::string& path)
{
    // Turns on CR-to-NL input mapping, XON flow, output processing, NL-to-CRNL, canonical mode,
    // signals, extended characters and echo. The byte-exact tests below then pass only if the
    // library's open clears these flags itself.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    t.c_iflag |= ICRNL | IXON;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ISIG | IEXTEN | ECHO;
    EXPECT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
    ::close(fd);
}

struct LpRig {
    // temp and dir are declared before printer and usb, and members initialise in declaration
    // order, so both see the temporary directory.
    LpRig() : printer(LinkedAt(dir + "/lp0")), usb(dir)
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
        Cook(printer.path());
    }
    ~LpRig()
    {
        // The library closes its node before the simulator stops.
        usb.CloseViVIZUdeveru();
        printer.stop();
    }
    bool open()
    {
        // Exactly one lp node is expected. Opening number 1 returns 0 on failure.
        if (usb.EnumViVIZUdeveru() != 1 || usb.OpenViVIZUdeveru(1) == 0)
            return false;
        usb.SetPortTimeout(45000, 100);
        return true;
    }
    // Reads until count bytes came, at most 2 s (a pty delivers in microseconds).
    std::string readAtLeast(std::size_t count)
    {
        std::string got;
        char buf[450];
        // Gathers reads until count bytes have come or 2000 ms have passed. A negative read ends
        // the loop early and returns what came so far.
        for (const std::int64_t end = NowMs() + 2000; got.size() < count && NowMs() < end;) {
            const std::int32_t n = usb.ReadViVIZUdeveru(buf, 450);
            if (n < 0)
                break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

    TempDir temp{"kova-usblp"};
    std::string dir = temp.path();
    sim::SimPrinter printer;
    UsbLpLibrary usb;
};

TEST(UsbLpE2E, EnumeratesTheLpNodesOfItsDirectory)
{
    LpRig rig;
    // Files in the directory whose names are not lp plus a number are not counted.
    std::ofstream(rig.dir + "/lpx") << "not a printer";
    std::ofstream(rig.dir + "/tty0") << "not a printer";
    EXPECT_EQ(rig.usb.EnumViVIZUdeveru(), 1);
    EXPECT_EQ(ListClassPrinters(rig.usb), (Strings{"1"}));

    // A missing directory lists nothing, and opening fails with ENODEV.
    UsbLpLibrary nowhere(rig.dir + "/missing");
    EXPECT_EQ(nowhere.EnumViVIZUdeveru(), 0);
    EXPECT_EQ(nowhere.OpenViVIZUdeveru(1), 0);
    EXPECT_EQ(nowhere.LastError().code, ENODEV);
}

TEST(UsbLpE2E, DirectoryComesFromTheEnvironment)
{
    LpRig rig;
    // The variable points a default-constructed library at the rig's directory. Every check that
    // follows is a non-fatal EXPECT, so the unsetenv at the end always runs.
    ASSERT_EQ(::setenv("KOVA_USBLP_DIR", rig.dir.c_str(), 1), 0);
    UsbLpLibrary usb;
    EXPECT_EQ(usb.EnumViVIZUdeveru(), 1);
    EXPECT_EQ(usb.OpenViVIZUdeveru(1), 1);
    EXPECT_EQ(usb.WriteViVIZUdeveru("AB", 2), 2);
    EXPECT_TRUE(rig.printer.waitReceived(2, 2000));
    ::unsetenv("KOVA_USBLP_DIR");
}

TEST(UsbLpE2E, WrittenBytesArriveExactly)
{
    LpRig rig;
    ASSERT_TRUE(rig.open());
    // All byte values plus CR LF and two high bytes go out in one call, which must return the full
    // length.
    const std::string all = AllByteValues() + "\r\n\xD6\xD0";
    EXPECT_EQ(rig.usb.WriteViVIZUdeveru(all.data(), static_cast<std::int32_t>(all.size())),
              static_cast<std::int32_t>(all.size()));
    ASSERT_TRUE(rig.printer.waitReceived(all.size(), 2000));
    EXPECT_EQ(rig.printer.received(), all);
}

TEST(UsbLpE2E, RepliesComeBackThroughRead)
{
    LpRig rig;
    ASSERT_TRUE(rig.open());
    // The simulator's answer Y to the probe comes back through the read.
    ASSERT_EQ(rig.usb.WriteViVIZUdeveru("\x02k", 2), 2);
    EXPECT_EQ(rig.readAtLeast(1), "Y");

    const std::string all = AllByteValues();
    rig.printer.send(all);
    EXPECT_EQ(rig.readAtLeast(all.size()), all);
}

TEST(UsbLpE2E, EmptyReadReturnsNothingAfterTheReadTimeOut)
{
    LpRig rig;
    ASSERT_TRUE(rig.open());
    char buf[450];
    const std::int64_t start = NowMs();
    EXPECT_EQ(rig.usb.ReadViVIZUdeveru(buf, 450), 0);
    // At least 90 ms pass against the 100 ms read time-out. The read returns 0 and leaves no error
    // set.
    EXPECT_GE(NowMs() - start, 90);
    EXPECT_FALSE(rig.usb.LastError());
}

TEST(UsbLpE2E, OnlyOneOpenerAtATime)
{
    LpRig rig;
    ASSERT_TRUE(rig.open());
    UsbLpLibrary other(rig.dir);
    // A second library on the same directory is refused with EBUSY while the first one holds the
    // node, and its description carries the busy phrase.
    EXPECT_EQ(other.OpenViVIZUdeveru(1), 0);
    EXPECT_EQ(other.LastError().code, EBUSY);
    EXPECT_NE(other.LastError().describe().find("忙"), std::string::npos);

    EXPECT_EQ(rig.usb.OpenViVIZUdeveru(1), 1); // the holder may reopen
    EXPECT_EQ(rig.usb.CloseViVIZUdeveru(), 1);
    // A second close finds nothing open and returns 0. Only after that close can the other library
    // open the node.
    EXPECT_EQ(rig.usb.CloseViVIZUdeveru(), 0);
    EXPECT_EQ(other.OpenViVIZUdeveru(1), 1);
}

TEST(UsbLpE2E, WriteStopsAtTheWriteTimeOutCountingWhatWent)
{
    LpRig rig;
    ASSERT_TRUE(rig.open());
    // The write time-out is now 200 ms and the read time-out 100 ms.
    rig.usb.SetPortTimeout(200, 100);
    rig.printer.holdXoff(true); // the printer stops taking input
    // 1 MiB is more than the terminal takes under XOFF, so the write stops at the time-out with a
    // partial count.
    const std::string data(1 << 20, 'A');
    const std::int64_t start = NowMs();
    const std::int32_t n = rig.usb.WriteViVIZUdeveru(data.data(), static_cast<std::int32_t>(data.size()));
    EXPECT_GE(NowMs() - start, 190);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, static_cast<std::int32_t>(data.size()));
    EXPECT_EQ(rig.usb.LastError().code, ETIMEDOUT);

    rig.printer.holdXoff(false);
    // After XON exactly n bytes arrive, so the reported count matches what really went.
    ASSERT_TRUE(rig.printer.waitReceived(static_cast<std::size_t>(n), 2000));
    EXPECT_EQ(rig.printer.receivedCount(), static_cast<std::size_t>(n));
}

TEST(UsbLpE2E, VanishedPrinterFailsTheNextWritePromptly)
{
    LpRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_EQ(rig.usb.WriteViVIZUdeveru("A", 1), 1);
    rig.printer.vanish();
    const std::int64_t start = NowMs();
    EXPECT_LT(rig.usb.WriteViVIZUdeveru("B", 1), 0);
    EXPECT_LT(NowMs() - start, 5000); // far below the 45 s write time-out
    EXPECT_TRUE(rig.usb.LastError().gone()) << rig.usb.LastError().describe();
    char buf[450];
    // Reads fail as well once the printer is gone.
    EXPECT_LT(rig.usb.ReadViVIZUdeveru(buf, 450), 0);
}

} // namespace
} // namespace kova::test
