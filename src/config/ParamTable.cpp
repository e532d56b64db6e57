/*
 * Looks up rows of a model's parameter table by address or by control, derives a row's display
 * name from its translated captions, and hands out one of two baud code lists. Both lookups walk
 * the table in order and return the first match, so row order decides which row wins when values
 * repeat.
 */
#include "config/ParamTable.h"

#include <string>

#include "platform/Language.h"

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
        // A counter spans two addresses; matching its highAddress too lets the high word of a read
        // find the same row as the low word.
        if (entry.address == address || (entry.kind == ParamKind::Counter && entry.highAddress == address))
            return &entry;
    }
    return nullptr;
}

const ParamEntry* FindParam(std::span<const ParamEntry> table, std::string_view control)
{
    for (const ParamEntry& entry : table) {
        // Rows without a control are skipped, so an empty control name never matches one.
        if (!entry.control.empty() && entry.control == control)
            return &entry;
    }
    return nullptr;
}

std::string ParamName(const ParamEntry& entry)
{
    std::string name = Tr(entry.caption) + Tr(entry.caption2);
    // Passes repeat until one removes nothing, so mixed endings all come off: "Speed: " loses the
    // space, then the colon on the next pass.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view tail : {std::string_view(":"), std::string_view("："), std::string_view(" ")}) {
            if (name.ends_with(tail)) {
                name.resize(name.size() - tail.size());
                trimmed = true;
            }
        }
    }
    // Captions that translate to nothing, or only to colons and spaces, fall back to the control,
    // and then to the section.
    if (name.empty())
        name = entry.control.empty() ? entry.section : entry.control;
    return name;
}

std::span<const std::string_view> BaudCodes(bool with56000)
{
    // The lists differ by one entry at kBaud56000Position, so items before it keep their positions
    // in either list and later items shift by one.
    if (with56000)
        return kBaudCodesWith56000;
    return kBaudCodesWithout56000;
}

} // namespace kova
