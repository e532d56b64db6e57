/*
 * Builds the port dialog's list of printer ports as labelled lines: serial ports first, then each
 * parallel port whose ppdev device exists, then API-mode and class-mode USB printers from the
 * link's libraries.
 */
#include "link/LinkConnect.h"

#include <filesystem>

#include "link/SerialConnect.h"

namespace kova {

std::vector<std::string> ListAllPorts(Link& link)
{
    std::vector<std::string> out;
    for (const std::string& p : ListSerialPorts())
        out.push_back("serial " + p);
    // ppdev numbers the ports as the machine has them: parport0 is LPT1.
    std::error_code ec;
    for (int n = 0; n < 2; ++n)
        if (std::filesystem::exists("/dev/parport" + std::to_string(n), ec))
            out.push_back(std::string("parallel ") + (n == 0 ? "LPT1" : "LPT2"));
    // The shown number is the device number plus one, so "RIVUD-4" (device 3) becomes "usb api:4
    // RIVUD-4".
    for (const std::string& entry : ListApiPrinters(link.usbApi()))
        out.push_back("usb api:" + std::to_string(ApiDeviceNumber(entry) + 1) + " " + entry);
    const std::vector<std::string> classPrinters = ListClassPrinters(link.usbClass());
    for (const std::string& entry : classPrinters)
        out.push_back("usb class:" + entry);
    return out;
}

} // namespace kova
