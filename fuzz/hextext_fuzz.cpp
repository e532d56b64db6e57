// The hex view: any text is checked without a fault, a fault is placed inside
// the text, checked hex means the same bytes as command text, and bytes
// survive the hex view and back, its line breaks being CR LF.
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

    std::string compact = "stale";
    std::size_t faultAt = 0;
    const int result = CheckHexText(in, compact, faultAt);
    std::string compact2 = "stale";
    Check(CheckHexText(in, compact2) == result && compact2 == compact);
    if (result >= 0) {
        Check(static_cast<std::size_t>(result) == compact.size() && compact.size() % 2 == 0);
        Check(faultAt == size);
        // Command text from the hex view means the same bytes.
        const std::string bytes = HexToBytes(compact, kAll);
        if (!SpellsEscape(bytes))
            Check(NotationToBytes(HexToNotation(compact, kAll), kAll) == bytes);
    } else {
        Check(result == -1 || result == -2);
        Check(compact.empty() && faultAt < size);
    }

    const std::string hexView = BytesToHex(in, kAll);
    Check(CheckHexText(hexView, compact) == static_cast<int>(size * 2));
    Check(HexToBytes(compact, kAll) == in);
    // The hex view of received bytes keeps CR LF as a line break, which reads
    // back as the same two bytes.
    Check(CheckHexText(BytesToHexView(in, kAll), compact) >= 0);
    Check(HexToBytes(compact, kAll) == in);
    return 0;
}
