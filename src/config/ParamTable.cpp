#include "config/ParamTable.h"

namespace kova {

namespace {

constexpr std::string_view kBaudCodesWith56000[] = {"0005", "0006", "0007", "0008",
                                                    "0009", "000C", "000A", "000B"};
constexpr std::string_view kBaudCodesWithout56000[] = {"0005", "0006", "0007", "0008",
                                                       "0009", "000A", "000B"};

} // namespace

const ParamEntry* FindParam(std::span<const ParamEntry> table, std::uint8_t address)
{
    for (const ParamEntry& entry : table) {
        if (entry.address == address || (entry.kind == ParamKind::Counter && entry.highAddress == address))
            return &entry;
    }
    return nullptr;
}

const ParamEntry* FindParam(std::span<const ParamEntry> table, std::string_view control)
{
    for (const ParamEntry& entry : table) {
        if (!entry.control.empty() && entry.control == control)
            return &entry;
    }
    return nullptr;
}

std::span<const std::string_view> BaudCodes(bool with56000)
{
    if (with56000)
        return kBaudCodesWith56000;
    return kBaudCodesWithout56000;
}

} // namespace kova
