// Reads the line settings the link gave the terminal; the master side of a
// pty reports its slave's termios. Kernel termios2 clashes with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "link/SerialPort.h"

namespace kova::sim {

LineSettings ReadLineSettings(int masterFd)
{
    termios2 t{};
    LineSettings s;
    if (::ioctl(masterFd, TCGETS2, &t) != 0)
        return s;
    s.baud = static_cast<int>(t.c_ospeed);
    s.dataBits = (t.c_cflag & CSIZE) == CS7 ? 7 : 8;
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    s.parity = !(t.c_cflag & PARENB) ? 0 : (t.c_cflag & PARODD) ? 1 : 2;
    s.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
    return s;
}

} // namespace kova::sim
