#pragma once
// What every fuzz target shares: a failed check is a crash libFuzzer keeps.
#include <cstdlib>
#include <string_view>

namespace kova::fuzz {

inline void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// A complete "<\xHH>" somewhere in the bytes; such bytes cannot survive
// command text, since the text would read back as the escaped byte.
inline bool SpellsEscape(std::string_view s)
{
    const auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    for (std::size_t i = 0; i + 6 <= s.size(); ++i)
        if (s[i] == '<' && s[i + 1] == '\\' && (s[i + 2] == 'x' || s[i + 2] == 'X') && hex(s[i + 3]) &&
            hex(s[i + 4]) && s[i + 5] == '>')
            return true;
    return false;
}

} // namespace kova::fuzz
