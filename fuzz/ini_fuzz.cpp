// The profile reader and in-place editor on any bytes: read and has agree, a
// written value reads back, every other key keeps its value, and nothing
// changes outside the written line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/IniFile.h"
#include "FuzzCheck.h"

using kova::fuzz::Check;

namespace {

bool IsLead(char c)
{
    return static_cast<unsigned char>(c) >= 0x81;
}

bool Spaced(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    return !s.empty() && (space(s.front()) || space(s.back()));
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Names and values a profile can hold as they are: on one line, not trimmed
// away, and not taken for a comment, a section's end or the '='.
bool PlainSection(std::string_view s)
{
    if (s.empty() || Spaced(s) || HasLineBreak(s))
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ']')
            return false;
        if (IsLead(s[i]) && ++i == s.size())
            return false; // would pair with the closing ']'
    }
    return true;
}

bool PlainKey(std::string_view k)
{
    return !k.empty() && !Spaced(k) && !HasLineBreak(k) && k.find('=') == std::string_view::npos &&
           k.front() != ';' && k.front() != '[';
}

bool PlainValue(std::string_view v)
{
    return !Spaced(v) && !HasLineBreak(v);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

void AddOnce(std::vector<std::string>& names, std::string_view name)
{
    if (names.size() >= 4 || name.empty())
        return;
    for (const std::string& n : names)
        if (n == name)
            return;
    names.emplace_back(name);
}

// Names and values found in the text, so that the fuzzer's own sections and
// keys are the ones read and replaced.
void Harvest(std::string_view text, std::vector<std::string>& sections, std::vector<std::string>& keys,
             std::vector<std::string>& values)
{
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos)
            lf = text.size();
        std::string_view line = Trim(text.substr(pos, lf - pos));
        pos = lf + 1;
        if (!line.empty() && line.back() == '\r')
            line = Trim(line.substr(0, line.size() - 1));
        if (!line.empty() && line.front() == '[') {
            AddOnce(sections, Trim(line.substr(1, line.find(']') - 1)));
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            AddOnce(keys, Trim(line.substr(0, eq)));
            AddOnce(values, Trim(line.substr(eq + 1)));
        }
    }
}

// As the reader compares names: ASCII letters without case, GBK pairs exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsLead(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The bytes the write replaced must lie inside one line of the old text.
void CheckOnlyOneLineChanged(const std::string& before, const std::string& after)
{
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view replaced =
        std::string_view(before).substr(prefix, before.size() - prefix - suffix);
    Check(replaced.find('\n') == std::string_view::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kova::IniFile;
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini;
    ini.setText(text);
    Check(ini.text() == text);

    std::vector<std::string> sections;
    std::vector<std::string> keys;
    std::vector<std::string> values;
    Harvest(text, sections, keys, values);
    sections.emplace_back("Fuzz");
    keys.emplace_back("Key");
    values.emplace_back("\xD6\xD0=1");

    for (const std::string& s : sections) {
        for (const std::string& k : keys) {
            const bool has = ini.has(s, k);
            const std::string value = ini.read(s, k, "\x01");
            Check(has ? ini.read(s, k, "\x02") == value : value == "\x01");
        }
    }

    // One write per input, its names and value picked by the input's length.
    const std::string& section = sections[size % sections.size()];
    const std::string& key = keys[size / 3 % keys.size()];
    const std::string& value = values[size / 7 % values.size()];
    if (!PlainSection(section) || !PlainKey(key) || !PlainValue(value))
        return 0;
    IniFile edited = ini;
    edited.write(section, key, value);
    Check(edited.has(section, key) && edited.read(section, key, "\x01") == value);
    CheckOnlyOneLineChanged(text, edited.text());
    for (const std::string& s : sections)
        for (const std::string& k : keys)
            if (!SameName(s, section) || !SameName(k, key))
                Check(edited.read(s, k, "\x01") == ini.read(s, k, "\x01"));
    return 0;
}
