/*
 * Simulates a printer behind a pseudo-terminal so the link code can be driven without hardware.
 * start opens and configures the pty pair and launches run on its own thread. Under mu_, run reads
 * the master within an XOFF hold, an optional receive buffer with XOFF/XON hysteresis and a
 * bytes-per-second budget. Each byte goes through take, which frames STX/SOH commands with
 * CommandLength, records them and lets handle queue replies that are due later. Test-side setters
 * and getters share the same fields under mu_, and changed_ wakes waitReceived. stop writes to the
 * wake pipe so the thread leaves poll, then joins it.
 */
#include "SimPrinter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "download/DownLoad.h"

namespace kova::sim {

LineSettings ReadLineSettings(int masterFd);

namespace {

constexpr char STX = 0x02, SOH = 0x01, XON = 0x11, XOFF = 0x13;

// Milliseconds on the steady clock, so wall-clock changes do not disturb delays or rates.
std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Any non-hex digit gives -1, and an empty view gives 0. For example, "1A" gives 1 × 16 + 10 = 26.
int ParseHex(std::string_view s)
{
    int v = 0;
    for (char c : s) {
        int d = HexValue(c);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

// The device test's commands by the bytes that fix them, and their full length.
struct DeviceTestShape {
    std::string_view head;
    std::size_t length;
};
// A clear-money command has its head, two hex digits naming the slot and its tail. A write-device
// command has its head followed by a device number of fixed length.
constexpr DeviceTestShape kDeviceTestShapes[] = {
    {kCmdAuthenticate, kCmdAuthenticate.size()},
    {kCmdQueryMoney, kCmdQueryMoney.size()},
    {kCmdReadDevice, kCmdReadDevice.size()},
    {kCmdFirmware, kCmdFirmware.size()},
    {kCmdClearMoneyHead, kCmdClearMoneyHead.size() + 2 + kCmdClearMoneyTail.size()},
    {kCmdWriteDeviceHead, kCmdWriteDeviceHead.size() + kDeviceNumberLength},
};

// STX "#" commands: 0 while cmd could still become one, -1 once it cannot.
int DeviceTestLength(std::string_view cmd)
{
    // Only the common prefix is compared, so a short cmd can match several heads at once. The
    // first shape, in table order, whose whole head is covered decides the length.
    bool pending = false;
    for (const DeviceTestShape& s : kDeviceTestShapes) {
        const std::size_t n = std::min(cmd.size(), s.head.size());
        if (cmd.substr(0, n) != s.head.substr(0, n))
            continue;
        if (cmd.size() < s.head.size())
            pending = true;
        else
            return static_cast<int>(s.length);
    }
    return pending ? 0 : -1;
}

// Length of the command cmd begins, 0 while more bytes are needed, -1 if unknown.
int CommandLength(std::string_view cmd)
{
    // cmd always starts with STX or SOH, because take only builds commands from those bytes.
    if (cmd.size() < 2)
        return 0;
    if (cmd[0] == SOH)
        return cmd[1] == '#' ? 2 : -1;
    switch (cmd[1]) {
    case '#': return DeviceTestLength(cmd);
    case 'k':
    case 'v':
    case 'Z':
    case 'Q': return 2;
    case 'W':
        if (cmd.size() < 3)
            return 0;
        return cmd[2] == 'F' || cmd[2] == 'G' ? 3 : -1;
    case 'K':
        if (cmd.size() < 3)
            return 0;
        // STX K e is followed by a two-hex-digit address, giving 5 bytes. STX K E adds a
        // four-hex-digit value, giving 9. handle reads the fields at the same offsets.
        return cmd[2] == 'e' ? 5 : cmd[2] == 'E' ? 9 : -1;
    case '!': {
        // The upgrade command is matched byte by byte, so any divergence discards it at once.
        const std::string_view upgrade(kUpgradeCommand, kUpgradeCommandSize);
        const std::size_t n = std::min(cmd.size(), upgrade.size());
        if (cmd.substr(0, n) != upgrade.substr(0, n))
            return -1;
        return cmd.size() < upgrade.size() ? 0 : static_cast<int>(upgrade.size());
    }
    case 'j': return 9;  // "j34000" CR LF
    case 'J': return 5;  // "JX0" + 0 or 1
    case '&': return 10; // "&05000100"
    default: return -1;
    }
}

} // namespace

SimPrinter::SimPrinter(SimOptions options)
    : opt_(std::move(options)), money_(opt_.money), deviceNumber_(opt_.deviceNumber)
{
}

SimPrinter::~SimPrinter()
{
    stop();
}

// On every error path, closeFds releases whatever was already opened and removes the link path.
bool SimPrinter::start(std::string& error)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        closeFds();
        return false;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error = std::string("ptsname: ") + std::strerror(errno);
        closeFds();
        return false;
    }
    path_ = name;
    // Holding the slave open keeps the master from seeing a hangup when the link side closes it.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    for (int fd : {master_, slave_}) {
        if (fd >= 0 && ::tcgetattr(fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd, TCSANOW, &t);
        }
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        closeFds();
        return false;
    }
    // An existing file at the link path is replaced by the new symlink.
    if (!opt_.linkPath.empty()) {
        ::unlink(opt_.linkPath.c_str());
        if (::symlink(path_.c_str(), opt_.linkPath.c_str()) != 0) {
            error = opt_.linkPath + ": " + std::strerror(errno);
            closeFds();
            return false;
        }
    }
    // running_ is set before the thread starts, so run's first check does not exit at once.
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Calling this twice is harmless: the thread is no longer joinable, and closeFds skips descriptors
// already set to -1.
void SimPrinter::stop()
{
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mu_);
            running_ = false;
        }
        char c = 0;
        (void)!::write(wake_[1], &c, 1);
        thread_.join();
    }
    closeFds();
}

void SimPrinter::closeFds()
{
    for (int* fd : {&master_, &slave_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!opt_.linkPath.empty())
        ::unlink(opt_.linkPath.c_str());
}

void SimPrinter::vanish()
{
    // The thread must be out of poll() first: while it polls the master, closing
    // it does not hang the terminal up yet.
    stop();
}

bool SimPrinter::running() const
{
    std::lock_guard l(mu_);
    return running_;
}

// Font entries are added until the list reaches bytes, then it is cut to exactly that length. For
// bytes = 10: "FONTS\r\n" is 7 bytes, FONT0.TTF\r\n brings it to 18, and the result is
// "FONTS\r\nFON".
std::string LongFontList(std::size_t bytes)
{
    std::string list = "FONTS\r\n";
    for (int i = 0; list.size() < bytes; ++i)
        list += "FONT" + std::to_string(i) + ".TTF\r\n";
    list.resize(bytes);
    return list;
}

void SimPrinter::setSilent(bool on)
{
    std::lock_guard l(mu_);
    opt_.silent = on;
}
void SimPrinter::setGarbage(bool on)
{
    std::lock_guard l(mu_);
    opt_.garbage = on;
}
void SimPrinter::setChatter(int everyMs)
{
    std::lock_guard lock(mu_);
    opt_.chatterEveryMs = everyMs;
}

int SimPrinter::chatterLines() const
{
    std::lock_guard lock(mu_);
    return chatterLines_;
}

void SimPrinter::setReplyDelay(int ms)
{
    std::lock_guard l(mu_);
    opt_.replyDelayMs = ms;
}
void SimPrinter::setBytesPerSecond(int bps)
{
    std::lock_guard l(mu_);
    opt_.bytesPerSecond = bps;
}

// The wake byte makes run recompute whether it may read, without waiting out its poll timeout.
void SimPrinter::holdXoff(bool on)
{
    std::lock_guard lock(mu_);
    held_ = on;
    writeMaster(std::string(1, on ? XOFF : XON));
    char c = 0;
    (void)!::write(wake_[1], &c, 1);
}

void SimPrinter::send(std::string_view bytes)
{
    std::lock_guard lock(mu_);
    writeMaster(bytes);
}

// Callers hold mu_. Partial writes are resumed, and EAGAIN or EINTR waits up to 10 ms for room.
// Bytes still unwritten after 2 s, or after any other error, are dropped.
void SimPrinter::writeMaster(std::string_view bytes)
{
    std::size_t done = 0;
    const std::int64_t giveUp = NowMs() + 2000; // a link that never reads
    while (master_ >= 0 && done < bytes.size() && NowMs() < giveUp) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 10);
        } else {
            break;
        }
    }
}

// FIONREAD on the slave counts bytes the simulator wrote that the link has not yet read. It
// reports 0 if the slave is closed or the ioctl fails.
std::size_t SimPrinter::unreadByLink() const
{
    std::lock_guard lock(mu_);
    int n = 0;
    return slave_ >= 0 && ::ioctl(slave_, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string SimPrinter::received() const
{
    std::lock_guard l(mu_);
    return received_;
}
std::size_t SimPrinter::receivedCount() const
{
    std::lock_guard l(mu_);
    return receivedCount_;
}
// Only the records are reset. Money, device number, memory, the upgrade state and a half-built
// command all survive.
void SimPrinter::clearReceived()
{
    std::lock_guard l(mu_);
    received_.clear();
    receivedCount_ = 0;
    firmware_.clear();
    firmwareCount_ = 0;
    commands_.clear();
    label_.clear();
    labels_ = 0;
    clearCommands_ = 0;
}
bool SimPrinter::upgrading() const
{
    std::lock_guard l(mu_);
    return upgrading_;
}
std::string SimPrinter::firmware() const
{
    std::lock_guard l(mu_);
    return firmware_;
}
std::size_t SimPrinter::firmwareCount() const
{
    std::lock_guard l(mu_);
    return firmwareCount_;
}
std::vector<std::string> SimPrinter::commands() const
{
    std::lock_guard l(mu_);
    return commands_;
}
// Only the low 8 bits of the address are used, so 0x140 reads word 0x40.
std::uint16_t SimPrinter::word(int address) const
{
    std::lock_guard l(mu_);
    return memory_[address & 0xFF];
}
void SimPrinter::setWord(int address, std::uint16_t value)
{
    std::lock_guard l(mu_);
    memory_[address & 0xFF] = value;
}
// Caller holds mu_. An entry whose file default does not parse keeps its previous word, and a
// counter's high word is always zeroed.
void SimPrinter::loadFileDefaultsLocked(const ModelDescription& model)
{
    for (const ParamEntry& entry : model.table) {
        int value = 0;
        if (HexWordToInt(entry.fileDefault, value))
            memory_[entry.address] = static_cast<std::uint16_t>(value);
        if (entry.kind == ParamKind::Counter)
            memory_[entry.highAddress] = 0;
    }
}

// Memory is not cleared first, so addresses outside the model's table keep their current values.
// LoadModelBDefaults zero-fills first.
void SimPrinter::LoadModelADefaults()
{
    std::lock_guard l(mu_);
    loadFileDefaultsLocked(ModelA());
    // Where the file has no default or a fresh printer differs from it.
    memory_[0x40] = 0x0100;
    memory_[0x2A] = 0x0080;
    memory_[0x0A] = 0x04D2; // 1234 labels
    memory_[0x0C] = 0x1A80; // 6784 dots
    memory_[0x0D] = 0x0006;
    memory_[0x4A] = 0xFFFF; // history never recorded
    memory_[0x4B] = 0xFFFF;
    memory_[0x4C] = 0x0010;
}

void SimPrinter::LoadModelBDefaults()
{
    std::lock_guard l(mu_);
    memory_.fill(0);
    loadFileDefaultsLocked(ModelB());
    // Where a printer in use differs from the file.
    memory_[0x0A] = 0x0929; // 2345 labels
    memory_[0x0C] = 0x3E80; // 16000 dots: 2 m at the default resolution
    memory_[0x20] = 0x0008; // two stop bits, which the form cannot change
    memory_[0x21] = 0x0009; // 38400
}

std::string SimPrinter::money() const
{
    std::lock_guard l(mu_);
    return money_;
}
std::string SimPrinter::deviceNumber() const
{
    std::lock_guard l(mu_);
    return deviceNumber_;
}
int SimPrinter::clearCommands() const
{
    std::lock_guard l(mu_);
    return clearCommands_;
}
std::string SimPrinter::label() const
{
    std::lock_guard l(mu_);
    return label_;
}
int SimPrinter::labels() const
{
    std::lock_guard l(mu_);
    return labels_;
}

// Returns whether receivedCount_ reached count before the timeout. take and the vanishing path
// notify changed_.
bool SimPrinter::waitReceived(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return receivedCount_ >= count; });
}

LineSettings SimPrinter::lineSettings() const
{
    std::lock_guard lock(mu_);
    return ReadLineSettings(master_);
}

void SimPrinter::run()
{
    // budget is a token bucket in bytes.
    double budget = 0;
    std::int64_t last = NowMs();
    char buf[4096];
    for (;;) {
        std::unique_lock lock(mu_);
        if (!running_ || master_ < 0)
            return;
        const std::int64_t now = NowMs();
        const int bps = opt_.bytesPerSecond;
        if (bps > 0)
            budget = std::min(budget + double(bps) * double(now - last) / 1000.0, std::max(1.0, bps / 20.0));
        last = now;

        // Input the printer is ready for now.
        std::size_t want = sizeof buf;
        const bool buffered = opt_.xoffBuffer > 0;
        // While held, nothing is read. With a buffer, the read is limited to its free space and
        // the rate applies when bytes are consumed. Otherwise the read is limited to the whole
        // bytes in the budget.
        if (held_)
            want = 0;
        else if (buffered)
            want = std::min(want, opt_.xoffBuffer - std::min(opt_.xoffBuffer, inbuf_.size()));
        else if (bps > 0)
            want = std::min(want, static_cast<std::size_t>(budget));

        if (want > 0) {
            ssize_t n = ::read(master_, buf, want);
            if (n > 0) {
                if (buffered) {
                    inbuf_.append(buf, static_cast<std::size_t>(n));
                } else {
                    take(std::string_view(buf, static_cast<std::size_t>(n)));
                    if (bps > 0)
                        budget -= double(n);
                }
            }
        }
        if (buffered && !held_ && !inbuf_.empty()) {
            std::size_t use =
                bps > 0 ? std::min(inbuf_.size(), static_cast<std::size_t>(budget)) : inbuf_.size();
            if (use > 0) {
                std::string chunk = inbuf_.substr(0, use);
                inbuf_.erase(0, use);
                take(chunk);
                if (bps > 0)
                    budget -= double(use);
            }
            // The thresholds give hysteresis. With xoffBuffer = 1000, XOFF goes out at 750
            // buffered bytes and XON once it drains to 250.
            if (!xoffSent_ && inbuf_.size() * 4 >= opt_.xoffBuffer * 3) {
                writeMaster(std::string(1, XOFF));
                xoffSent_ = true;
            } else if (xoffSent_ && inbuf_.size() * 4 <= opt_.xoffBuffer) {
                writeMaster(std::string(1, XON));
                xoffSent_ = false;
            }
        }
        // Set by take after vanishAfter commands. Because this runs before the replies below,
        // replies still queued are never written.
        if (vanishing_) {
            // As a pulled cable: the terminal goes with whatever was still to come.
            running_ = false;
            closeFds();
            changed_.notify_all();
            return;
        }
        // Replies are written in queue order once their due time has passed.
        while (!replies_.empty() && replies_.front().first <= now) {
            writeMaster(replies_.front().second);
            replies_.pop_front();
        }
        // Unasked status only while idle, and never over input not yet read:
        // a command's reply comes alone.
        int pendingInput = 0;
        if (opt_.chatterEveryMs > 0 && replies_.empty() && now - lastInputMs_ >= kChatterQuietMs &&
            now - lastChatterMs_ >= opt_.chatterEveryMs && ::ioctl(master_, FIONREAD, &pendingInput) == 0 &&
            pendingInput == 0) {
            // Built up, not "#" + temporary: GCC 12 at -O3 warns about that falsely (-Wrestrict).
            std::string line(1, '#');
            line += std::to_string(++chatterLines_);
            line += "\r\n";
            writeMaster(line);
            lastChatterMs_ = now;
        }

        // Sleep until input can be taken, a reply is due or someone wakes us.
        int timeout = opt_.chatterEveryMs > 0 ? std::min(20, opt_.chatterEveryMs) : 20;
        if (!replies_.empty())
            timeout = static_cast<int>(std::clamp<std::int64_t>(replies_.front().first - now, 0, 20));
        if (bps > 0 && budget < 1)
            timeout = std::min(timeout, std::max(1, static_cast<int>(1000.0 * (1 - budget) / bps)));
        const bool canRead =
            !held_ && (bps == 0 || budget >= 1) && (!buffered || inbuf_.size() < opt_.xoffBuffer);
        // The master is polled for input only when a read could take something; otherwise only the
        // wake pipe or the timeout ends the wait.
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {master_, short(canRead ? POLLIN : 0), 0}};
        // The lock is released while polling so test-side calls can proceed meanwhile.
        lock.unlock();
        ::poll(fds, 2, timeout);
        if (fds[0].revents & POLLIN) {
            // The wake pipe is drained so the next poll does not return at once.
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents & POLLHUP) {
            // Nobody holds the terminal (cannot happen while we hold the slave).
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

// Called with mu_ held.
void SimPrinter::take(std::string_view bytes)
{
    // Every byte is counted and optionally recorded, including bytes that go to the firmware.
    lastInputMs_ = NowMs();
    if (opt_.recordReceived)
        received_.append(bytes);
    receivedCount_ += bytes.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Once the upgrade command is seen, all later bytes, in this call and after, are firmware
        // and are never parsed.
        if (upgrading_) {
            if (opt_.keepFirmware)
                firmware_.append(bytes.substr(i));
            firmwareCount_ += bytes.size() - i;
            break;
        }
        const char b = bytes[i];
        // takeLabel sees this byte before inLabel_ can be set below. So when STX f arrives, the f
        // is not added twice when labelBuf_ is seeded with cmd_.
        takeLabel(b);
        // STX or SOH always restarts a command, dropping any partial one. Bytes outside a command
        // are ignored.
        if (b == STX || b == SOH)
            cmd_.assign(1, b);
        else if (!cmd_.empty())
            cmd_.push_back(b);
        else
            continue;
        if (cmd_.size() == 2 && cmd_[0] == STX && cmd_[1] == 'f') {
            inLabel_ = true; // a new label starts, an unfinished one is dropped
            labelBuf_ = cmd_;
        }
        // -1 discards the bytes collected so far, 0 keeps collecting, and reaching the full length
        // completes the command.
        int len = CommandLength(cmd_);
        if (len < 0) {
            cmd_.clear();
        } else if (len > 0 && cmd_.size() == static_cast<std::size_t>(len)) {
            commands_.push_back(cmd_);
            handle(cmd_);
            if (opt_.vanishAfter > 0 && commands_.size() >= static_cast<std::size_t>(opt_.vanishAfter))
                vanishing_ = true;
            // After this, the next byte in the loop takes the firmware branch.
            if (cmd_[0] == STX && cmd_[1] == '!')
                upgrading_ = true;
            cmd_.clear();
        }
    }
    changed_.notify_all();
}

// Called with mu_ held.
void SimPrinter::takeLabel(char b)
{
    // A label runs from STX f through the first NUL, which is kept in label_.
    if (!inLabel_)
        return;
    labelBuf_.push_back(b);
    if (b == '\0') {
        label_ = std::move(labelBuf_);
        labelBuf_.clear();
        inLabel_ = false;
        ++labels_;
    }
}

// Replies go through reply, so silence, garbage and delay apply. Writing the device number sends
// no reply.
void SimPrinter::handleDeviceTest(const std::string& cmd)
{
    const std::string_view c(cmd);
    if (c == kCmdAuthenticate) {
        reply(opt_.authReply);
    } else if (c == kCmdQueryMoney) {
        reply(money_);
    } else if (c == kCmdReadDevice) {
        reply(deviceNumber_);
    } else if (c == kCmdFirmware) {
        reply(opt_.firmware);
    } else if (c.substr(0, kCmdWriteDeviceHead.size()) == kCmdWriteDeviceHead) {
        deviceNumber_ = cmd.substr(kCmdWriteDeviceHead.size());
    } else {
        // One of the 24 amounts; all of them cleared leaves nothing.
        ++clearCommands_;
        const int slot = ParseHex(c.substr(kCmdClearMoneyHead.size(), 2));
        if (slot >= 0 && slot < kClearMoneyCommands)
            clearedSlots_ |= 1u << slot;
        if (clearedSlots_ == (1u << kClearMoneyCommands) - 1) {
            money_ = opt_.clearedMoney;
            clearedSlots_ = 0;
        }
    }
}

void SimPrinter::handle(const std::string& cmd)
{
    // SOH # and every STX command without a case below are recorded by take but answered with
    // nothing.
    if (cmd[0] != STX)
        return; // SOH "#" resets; there is no state to lose
    switch (cmd[1]) {
    case '#': handleDeviceTest(cmd); break;
    case 'k': reply(opt_.probeReply); break;
    case 'v': reply(opt_.version); break;
    // CommandLength only completes W with F or G, so anything not F here is G.
    case 'W': reply(cmd[2] == 'F' ? opt_.fonts : opt_.bitmaps); break;
    case 'K': {
        // Two hex digits keep the address within 0..255.
        int address = ParseHex(std::string_view(cmd).substr(3, 2));
        if (address < 0)
            break;
        if (cmd[2] == 'E') {
            int value = ParseHex(std::string_view(cmd).substr(5, 4));
            if (value >= 0)
                memory_[address] = static_cast<std::uint16_t>(value);
        } else {
            // The buffer holds four hex digits plus NUL, which is enough for any 16-bit word. For
            // example, 1234 is sent as "04D2".
            char text[8];
            std::snprintf(text, sizeof text, "%04X", memory_[address]);
            reply(std::string(text) + (opt_.wordCrLf ? "\r\n" : ""));
        }
        break;
    }
    default: break;
    }
}

void SimPrinter::reply(std::string bytes)
{
    // The current command is already counted in commands_. With silentAfter = 3, the first three
    // commands are answered and later ones are not.
    if (opt_.silent || (opt_.silentAfter > 0 && commands_.size() > static_cast<std::size_t>(opt_.silentAfter)))
        return;
    // A linear congruential step replaces each byte with one whose high bit is set, so the reply
    // keeps its length but not its content.
    if (opt_.garbage) {
        for (char& c : bytes) {
            garbageSeed_ = garbageSeed_ * 1103515245u + 12345u;
            c = static_cast<char>(0x80 | (garbageSeed_ >> 16));
        }
    }
    // Queued with its due time, and run writes it once that time has passed.
    replies_.emplace_back(NowMs() + opt_.replyDelayMs, std::move(bytes));
}

} // namespace kova::sim
