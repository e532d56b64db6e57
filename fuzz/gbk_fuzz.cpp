// The GBK codec is lossless for every byte string, decodes one code point per
// character, and whatever it encodes decodes back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/Gbk.h"
#include "FuzzCheck.h"

using kova::fuzz::Check;

namespace {

std::size_t CodePoints(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kova;
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = GbkToUtf8(in);
    std::string gbk;
    std::string error = "stale";
    Check(Utf8ToGbk(utf8, gbk, error));
    Check(gbk == in && error.empty());

    std::size_t characters = 0;
    for (std::size_t at = 0; at < size; at += GbkCharLength(in, at))
        ++characters;
    Check(characters == CodePoints(utf8));

    // The input read as UTF-8 instead.
    if (Utf8ToGbk(in, gbk, error))
        Check(GbkToUtf8(gbk) == in && error.empty());
    else
        Check(gbk.empty() && !error.empty());
    return 0;
}
