// Command text and bytes: any input converts without a fault, bytes survive
// the command text unless they spell an escape themselves, and the hex view
// of command text reads back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/stringoperation.h"

namespace {

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool SpellsEscape(std::string_view s)
{
    for (std::size_t i = 0; i + 6 <= s.size(); ++i)
        if (s[i] == '<' && s[i + 1] == '\\' && (s[i + 2] == 'x' || s[i + 2] == 'X') && IsHex(s[i + 3]) &&
            IsHex(s[i + 4]) && s[i + 5] == '>')
            return true;
    return false;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kova;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kAll = std::string_view::npos;

    const std::string notation = BytesToNotation(in, kAll);
    if (!SpellsEscape(in))
        Check(NotationToBytes(notation, kAll) == in);

    const std::string bytes = NotationToBytes(in, kAll);
    const std::string hexView = NotationToHex(in, kAll);
    std::string compact;
    Check(CheckHexText(hexView, compact) >= 0);
    Check(HexToBytes(compact, kAll) == bytes);
    HexToNotation(in, kAll);
    HexToNotation(compact, kAll);

    // A length converts exactly that prefix; a length past the end is clamped.
    const std::size_t length = size == 0 ? 0 : data[0] % (size + 2);
    const std::string_view prefix = in.substr(0, length);
    Check(NotationToBytes(in, length) == NotationToBytes(prefix, kAll));
    Check(BytesToNotation(in, length) == BytesToNotation(prefix, kAll));
    Check(NotationToHex(in, length) == NotationToHex(prefix, kAll));
    Check(HexToNotation(in, length) == HexToNotation(prefix, kAll));
    return 0;
}
