#include "link/SerialConnect.h"

#include "link/LinkConnect.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include "platform/Language.h"

namespace kova {

namespace {
constexpr std::uint32_t kConnectWriteTimeout = 2000;
}

// COM1 … COM256, as many as the system ever names.
bool IsComName(const std::string& upper)
{
    if (upper.size() < 4 || upper.size() > 6 || upper.compare(0, 3, "COM") != 0)
        return false;
    if (upper[3] < '1' || upper[3] > '9')
        return false;
    if (!std::all_of(upper.begin() + 4, upper.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::stoi(upper.substr(3)) <= kMaxComNumber;
}

std::string AcceptPortName(const std::string& typed)
{
    std::string upper = typed;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (IsComName(upper))
        return upper;
    struct stat st {};
    if (!typed.empty() && typed[0] == '/' && ::stat(typed.c_str(), &st) == 0 && S_ISCHR(st.st_mode))
        return typed;
    return {};
}

std::string SerialDevicePath(const std::string& accepted)
{
    if (IsComName(accepted))
        return "/dev/ttyS" + std::to_string(std::stoi(accepted.substr(3)) - 1);
    return accepted;
}

bool IsBaudRate(int baud)
{
    return std::find(std::begin(kBaudRates), std::end(kBaudRates), baud) != std::end(kBaudRates);
}

ConnectResult ConnectSerial(PortIO& link, const SerialChoice& choice)
{
    CloseForConnect(link, kPortSerial);
    link.PortType = kPortSerial;
    const std::string name = AcceptPortName(choice.name);
    if (name.empty()) {
        std::string why =
            choice.name.empty()
                ? Tr(std::string_view(QT_TRANSLATE_NOOP("kova", "没有给出端口名称")))
                : Arg(Tr(QT_TRANSLATE_NOOP("kova", "%1: 既不是 COM 端口名,也不是串口设备")), {choice.name});
        return {ConnectOutcome::BadName, std::string(kMsgBadPortName) + "\n" + why};
    }
    link.WriteTimeout = kConnectWriteTimeout;
    if (!link.OpenComPort(SerialDevicePath(name), choice.baud, choice.dataBits, choice.stopBits == 2 ? 1 : 0,
                          choice.hardwareFlow ? 1 : 0, choice.parity)) {
        return {ConnectOutcome::OpenFailed,
                std::string(kMsgSerialNotOpen) + "\n" + link.LastError().describe()};
    }
    link.ComPortName = name;
    if (choice.test && !link.TestConnection()) {
        link.PortOpened = false;
        return {ConnectOutcome::TestFailed, kMsgPortNotOpen};
    }
    link.PortOpened = true;
    return {ConnectOutcome::Connected, {}};
}

} // namespace kova
