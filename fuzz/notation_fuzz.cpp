// Command text and bytes: any input converts without a fault, bytes survive
// the command text unless they spell an escape themselves, and the hex view
// of command text reads back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/stringoperation.h"
#include "FuzzCheck.h"

using kova::fuzz::Check;
using kova::fuzz::SpellsEscape;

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
