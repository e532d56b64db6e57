// termios2 comes from the kernel's headers, which clash with <termios.h>;
// this file therefore speaks to the tty layer through ioctl alone.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/SerialPort.h"
#include "link/DevicePermission.h"
#include "platform/Language.h"

namespace kova {

int LineSettings::bytesPerSecond() const
{
    // Example: 8 data bits, no parity and 1 stop bit make 10 bits a character, so 9600 baud gives
    // 960. A baud of 0 or less gives 1, never 0.
    const int bits = 1 + dataBits + (parity != 0 ? 1 : 0) + stopBits;
    return baud > 0 ? baud / bits : 1;
}

std::string OsError::describe() const
{
    std::string reason;
    switch (code) {
    case EACCES:
    case EPERM:
        reason = PermissionAdvice(path, "dialout");
        break;
    case EBUSY:
    case EWOULDBLOCK: reason = Tr(QT_TRANSLATE_NOOP("link", "端口忙:另一个程序正占用它")); break;
    case ENOENT:
    case ENODEV:
    case ENXIO: reason = Tr(QT_TRANSLATE_NOOP("link", "没有这个设备")); break;
    case EIO: reason = Tr(QT_TRANSLATE_NOOP("link", "设备已不在 (已拔出或已关闭)")); break;
    case ENOTTY: reason = Tr(QT_TRANSLATE_NOOP("link", "不是串口")); break;
    default: reason = std::strerror(code);
    }
    // The path, when set, prefixes the reason, so OsError{0, path} from open shows which device
    // failed.
    return path.empty() ? reason : path + ": " + reason;
}

namespace {

speed_t StandardSpeed(int baud)
{
    switch (baud) {
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // A return of 0 tells Configure to set the speed through BOTHER and the ispeed and ospeed
    // fields.
    default: return 0; // others (56000) need BOTHER
    }
}

int PollFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        // A negative timeout polls once without waiting, not forever, and a signal restarts the
        // wait with the full timeout.
        int r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            return 0;
        // A hang-up, error or invalid descriptor counts as gone even when the requested event is
        // also set.
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
            return -1;
        return 1;
    }
}

class PosixSerialPort final : public SerialPort {
public:
    explicit PosixSerialPort(int fd) : fd_(fd) {}
    ~PosixSerialPort() override
    {
        ::ioctl(fd_, TIOCNXCL); // a pty outlives us; leave it open to the next user
        ::close(fd_);
    }

    // Writes until the kernel stops taking bytes. EAGAIN returns Ok with taken below bytes.size(),
    // so the caller must check taken. A write of 0 counts as gone.
    IoStatus writeSome(std::string_view bytes, std::size_t& taken) override
    {
        taken = 0;
        while (taken < bytes.size()) {
            ssize_t n = ::write(fd_, bytes.data() + taken, bytes.size() - taken);
            if (n > 0) {
                taken += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return IoStatus::Ok;
            return IoStatus::Gone;
        }
        return IoStatus::Ok;
    }

    // Appends to out without clearing it, and stops at max bytes or when nothing more is waiting.
    IoStatus readSome(std::size_t max, std::string& out) override
    {
        char buf[4096];
        while (max > 0) {
            ssize_t n = ::read(fd_, buf, max < sizeof buf ? max : sizeof buf);
            if (n > 0) {
                out.append(buf, static_cast<std::size_t>(n));
                max -= static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return IoStatus::Ok;
            // A non-blocking tty reads 0 only after a hang-up.
            return IoStatus::Gone;
        }
        return IoStatus::Ok;
    }

    IoStatus waitWritable(int timeoutMs) override { return Wait(POLLOUT, timeoutMs); }
    IoStatus waitReadable(int timeoutMs) override { return Wait(POLLIN, timeoutMs); }

    std::size_t outputQueued() override
    {
        int n = 0;
        // A failed ioctl or a negative count reads as 0 bytes queued.
        return ::ioctl(fd_, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    std::size_t inputPending() override
    {
        int n = 0;
        return ::ioctl(fd_, TIOCINQ, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    void discardInput() override { ::ioctl(fd_, TCFLSH, TCIFLUSH); }
    int handle() const override { return fd_; }

private:
    IoStatus Wait(short events, int timeoutMs)
    {
        int r = PollFor(fd_, events, timeoutMs);
        return r > 0 ? IoStatus::Ok : r == 0 ? IoStatus::TimedOut : IoStatus::Gone;
    }

    int fd_;
};

bool Configure(int fd, const LineSettings& s)
{
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    // Without hardware flow, XON/XOFF software flow runs in both directions; with it, no input
    // flags are set.
    t.c_iflag = s.hardwareFlow ? 0 : (IXON | IXOFF);
    t.c_oflag = 0;
    t.c_lflag = 0;
    // c_cflag is rebuilt rather than modified, so no size, parity or speed bits from the old
    // settings survive.
    t.c_cflag = CREAD | CLOCAL | (s.dataBits == 7 ? CS7 : CS8);
    if (s.stopBits == 2)
        t.c_cflag |= CSTOPB;
    // parity 1 is odd and 2 is even; any other value sends no parity bit.
    if (s.parity == 1)
        t.c_cflag |= PARENB | PARODD;
    else if (s.parity == 2)
        t.c_cflag |= PARENB;
    if (s.hardwareFlow)
        t.c_cflag |= CRTSCTS;
    // B0 is 0, so only the listed standard rates take this branch.
    if (speed_t std = StandardSpeed(s.baud)) {
        t.c_cflag |= std;
    } else {
        t.c_cflag |= BOTHER;
        t.c_ispeed = static_cast<speed_t>(s.baud);
        t.c_ospeed = static_cast<speed_t>(s.baud);
    }
    // VMIN 1 makes an empty non-blocking read fail with EAGAIN, so that a
    // read of 0 bytes means a hang-up and nothing else.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // The XON and XOFF characters for software flow.
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    if (::ioctl(fd, TCSETS2, &t) != 0)
        return false;

    // The kernel raises DTR and RTS on open; the printer expects DTR low and
    // RTS high only with hardware flow control. A pty has no modem lines.
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &dtr);
    ::ioctl(fd, s.hardwareFlow ? TIOCMBIS : TIOCMBIC, &rts);
    return true;
}

} // namespace

std::unique_ptr<SerialPort> PosixSerialDriver::open(const std::string& path, const LineSettings& settings,
                                                    OsError& err)
{
    err = OsError{0, path};
    // O_NONBLOCK keeps open from waiting for carrier and makes reads and writes return EAGAIN
    // instead of blocking. O_NOCTTY keeps the device from becoming the process's controlling
    // terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err.code = errno;
        return nullptr;
    }
    // For failures while the raw fd is still unowned: it records the code and closes fd.
    auto fail = [&](int code) -> std::unique_ptr<SerialPort> {
        err.code = code;
        ::close(fd);
        return nullptr;
    };
    if (!::isatty(fd))
        return fail(ENOTTY);
    // The advisory lock is what stops a second program even when both run as root.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    // Exclusive mode makes further opens of the tty fail with EBUSY, except for root.
    if (::ioctl(fd, TIOCEXCL) != 0)
        return fail(errno);
    // From here the port owns fd, so later failures must not close it directly.
    auto port = std::make_unique<PosixSerialPort>(fd);
    if (!Configure(fd, settings)) {
        err.code = errno ? errno : EINVAL;
        return nullptr; // the port's destructor closes fd
    }
    return port;
}

PosixSerialDriver& PosixSerialDriver::instance()
{
    // Created on first use; C++ makes that initialisation thread-safe.
    static PosixSerialDriver driver;
    return driver;
}

} // namespace kova
