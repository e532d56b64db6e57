/*
 * Turns a typed port name into the name the link keeps and the device it opens. AcceptPortName
 * upper-cases the text and keeps either a COM name that IsComName passes or an absolute path to an
 * existing character device. SerialDevicePath then maps a COM name to a ttyS node.
 */
#include "link/SerialConnect.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include "platform/Language.h"

namespace kova {

// COM1 … COM256, as many as the system ever names.
bool IsComName(const std::string& upper)
{
    if (upper.size() < 4 || upper.size() > 6 || upper.compare(0, 3, "COM") != 0)
        return false;
    // A leading zero fails, so COM01 is refused.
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

} // namespace kova
