#pragma once
// Where typed hex text went wrong, said as a person finds it on the screen.
#include <cstddef>
#include <string>
#include <string_view>

namespace kova {

struct TextPlace {
    std::size_t line = 1;   // from 1; lines end at CR LF or a lone LF
    std::size_t column = 1; // from 1, in characters
};

// The place of byte `offset` in GBK text.
TextPlace PlaceOf(std::string_view gbk, std::size_t offset);

// The message's own first line, then "第 %1 行, 第 %2 列" of the fault.
std::string WithHexFaultPlace(std::string_view message, std::string_view gbk, std::size_t faultAt);

} // namespace kova
