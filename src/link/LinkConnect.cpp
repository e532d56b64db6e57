#include "link/LinkConnect.h"

#include <filesystem>

namespace kova {

void CloseForConnect(PortIO& link, int selectedType)
{
    if (link.ComHandle() != kNoHandle && link.ComHandle() != 0)
        link.CloseComPort();
    link.parallel().CloseLptPort();
    if (link.PortType == kPortUsbApi && link.UsbHandle != kNoUsbHandle && link.UsbHandle != 0) {
        link.usbApi().CloseDevice(static_cast<std::int32_t>(link.UsbHandle.load()));
        link.UsbHandle = kNoUsbHandle;
    }
    // Left open, a class-mode printer would stay claimed by a link nobody uses.
    if (link.PortType == kPortUsbClass && selectedType != kPortUsbClass) {
        link.usbClass().CloseViVIZUdeveru();
        link.UsbHandle = kNoUsbHandle;
    }
    link.PortOpened = false;
}

ConnectResult ConnectParallel(PortIO& link, const std::string& lptText)
{
    CloseForConnect(link, kPortParallel);
    const LptChoice choice = LptChoiceForName(lptText);
    ParallelPort& lpt = link.parallel();
    lpt.OpenLptPort(choice.base);
    lpt.CloseLptPort();
    const bool opened = lpt.OpenLptPort(choice.base);
    const OsError why = lpt.LastError();
    // The last step unloads the driver service only: the port stays claimed
    // for this link until another link is opened or the program closes.
    lpt.driver().UnloadPortDriver();
    link.PortType = kPortParallel;
    link.PortName = choice.portName;
    if (!opened)
        return {ConnectOutcome::OpenFailed, std::string(kMsgPortNotOpen) + "\n" + DescribeParallelError(why)};
    link.PortOpened = true;
    return {ConnectOutcome::Connected, {}};
}

ConnectResult ConnectUsbApi(PortIO& link, const std::string& entry)
{
    CloseForConnect(link, kPortUsbApi);
    const int number = ApiDeviceNumber(entry);
    const std::int32_t handle = number >= 0 ? link.usbApi().OpenDeviceX(number) : kUsbApiNoDevice;
    link.UsbHandle = static_cast<std::uint32_t>(handle);
    if (link.UsbHandle == kNoUsbHandle || handle <= 0) {
        link.UsbHandle = kNoUsbHandle;
        const UsbError why = link.usbApi().LastError();
        return {ConnectOutcome::OpenFailed,
                std::string(kMsgUsbApiNotOpen) + (why ? std::string("\n").append(why.describe()) : "")};
    }
    link.usbApi().SetUSBTimeouts(handle, 5, 5);
    link.PortOpened = true;
    link.PortName = entry;
    link.PortType = kPortUsbApi;
    return {ConnectOutcome::Connected, {}};
}

ConnectResult ConnectUsbClass(PortIO& link, int index, const std::string& entry)
{
    CloseForConnect(link, kPortUsbClass);
    link.usbClass().CloseViVIZUdeveru();
    const std::int32_t handle = link.usbClass().OpenViVIZUdeveru(index + 1);
    link.UsbHandle = static_cast<std::uint32_t>(handle);
    if (handle == 0) {
        const UsbError why = link.usbClass().LastError();
        return {ConnectOutcome::OpenFailed,
                std::string(kMsgUsbClassNotOpen) + (why ? std::string("\n").append(why.describe()) : "")};
    }
    link.usbClass().SetPortTimeout(45000, 100);
    link.PortOpened = true;
    link.PortName = entry;
    link.PortType = kPortUsbClass;
    return {ConnectOutcome::Connected, {}};
}

std::vector<std::string> ListAllPorts(PortIO& link)
{
    std::vector<std::string> out;
    for (const std::string& p : ListSerialPorts())
        out.push_back("serial " + p);
    // ppdev numbers the ports as the machine has them: parport0 is LPT1.
    std::error_code ec;
    for (int n = 0; n < 2; ++n)
        if (std::filesystem::exists("/dev/parport" + std::to_string(n), ec))
            out.push_back(std::string("parallel ") + (n == 0 ? "LPT1" : "LPT2"));
    for (const std::string& entry : ListApiPrinters(link.usbApi()))
        out.push_back("usb api:" + std::to_string(ApiDeviceNumber(entry) + 1) + " " + entry);
    const std::vector<std::string> classPrinters = ListClassPrinters(link.usbClass());
    for (const std::string& entry : classPrinters)
        out.push_back("usb class:" + entry);
    return out;
}

} // namespace kova
