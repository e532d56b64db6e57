#include "config/IniFile.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/TextFiles.h"

namespace kova {

namespace {

struct Line {
    std::size_t begin;
    std::size_t end;  // before the line break
    std::size_t next; // start of the following line
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A line ends at LF, at CR LF, at CR CR LF (a file that went through two
// converters) or at a lone CR (an old Mac file); no CR is part of a value.
// A UTF-8 byte-order mark is no part of the first line.
Line LineAt(const std::string& text, std::size_t begin)
{
    if (begin == 0 && text.starts_with(kUtf8Bom))
        begin = kUtf8Bom.size();
    std::size_t at = begin;
    while (at < text.size() && text[at] != '\n' &&
           !(text[at] == '\r' && (at + 1 == text.size() || (text[at + 1] != '\r' && text[at + 1] != '\n'))))
        ++at;
    if (at == text.size())
        return {begin, at, at};
    std::size_t end = at;
    while (end > begin && text[end - 1] == '\r')
        --end;
    return {begin, end, at + 1};
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool IsLead(char c)
{
    return static_cast<unsigned char>(c) >= 0x81;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The trail byte of a GBK pair may be an ASCII letter, so pairs compare exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsLead(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A GBK trail byte may be ']', so double-byte pairs are skipped.
std::size_t FindClose(std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ']')
            return i;
        if (IsLead(s[i]))
            ++i;
    }
    return std::string_view::npos;
}

std::optional<std::string_view> SectionName(std::string_view content)
{
    const std::string_view t = Trim(content);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    const std::string_view inner = t.substr(1);
    return Trim(inner.substr(0, FindClose(inner)));
}

bool IsBlank(std::string_view content)
{
    return Trim(content).empty();
}

struct Found {
    bool section = false;
    std::size_t insertAt = 0; // after the section's last non-blank line
    bool insertNeedsBreak = false;
    bool key = false;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

Found Find(const std::string& text, std::string_view section, std::string_view key)
{
    Found f;
    bool inside = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const Line line = LineAt(text, pos);
        pos = line.next;
        const std::string_view content(text.data() + line.begin, line.end - line.begin);
        if (const auto name = SectionName(content)) {
            if (f.section)
                break;
            inside = SameName(*name, section);
            f.section = inside;
        }
        if (!inside)
            continue;
        if (!IsBlank(content)) {
            f.insertAt = line.next;
            f.insertNeedsBreak = line.end == line.next;
        }
        const std::string_view t = Trim(content);
        if (t.empty() || t.front() == ';' || t.front() == '[')
            continue;
        const std::size_t eq = content.find('=');
        if (eq == std::string_view::npos || !SameName(Trim(content.substr(0, eq)), key))
            continue;
        f.key = true;
        f.valueBegin = line.begin + eq + 1;
        f.valueEnd = line.end;
        return f;
    }
    return f;
}

// A name as SameName compares it: ASCII letters in lower case, GBK pairs as they are.
std::string Normalized(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (IsLead(name[i]) && i + 1 < name.size()) {
            out += name[i];
            out += name[++i];
        } else {
            out += Lower(name[i]);
        }
    }
    return out;
}

// The line break that ends the last line before pos, CR LF when none does.
std::string_view BreakBefore(const std::string& text, std::size_t pos)
{
    const std::size_t lf = pos == 0 ? std::string::npos : text.rfind('\n', pos - 1);
    if (lf == std::string::npos)
        return "\r\n";
    return lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

} // namespace

// As Find walks the text: only the first section of a name counts, and in it the first key of a name.
const IniFile::Index& IniFile::index() const
{
    if (index_)
        return *index_;
    index_.emplace();
    std::map<std::string, std::pair<std::size_t, std::size_t>>* keys = nullptr;
    for (std::size_t pos = 0; pos < text_.size();) {
        const Line line = LineAt(text_, pos);
        pos = line.next;
        const std::string_view content(text_.data() + line.begin, line.end - line.begin);
        if (const auto name = SectionName(content)) {
            const auto [it, first] = index_->try_emplace(Normalized(*name));
            keys = first ? &it->second : nullptr;
        }
        if (keys == nullptr)
            continue;
        const std::string_view t = Trim(content);
        if (t.empty() || t.front() == ';' || t.front() == '[')
            continue;
        const std::size_t eq = content.find('=');
        if (eq != std::string_view::npos)
            keys->try_emplace(Normalized(Trim(content.substr(0, eq))), line.begin + eq + 1, line.end);
    }
    return *index_;
}

bool IniFile::load(const std::string& path, std::string& error)
{
    index_.reset();
    text_.clear();
    error.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec)
        return true;
    return ReadWholeFile(path, text_, error);
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view def) const
{
    const Index& all = index();
    const auto s = all.find(Normalized(section));
    if (s == all.end())
        return std::string(def);
    const auto k = s->second.find(Normalized(key));
    if (k == s->second.end())
        return std::string(def);
    const auto [begin, end] = k->second;
    return std::string(Trim(std::string_view(text_).substr(begin, end - begin)));
}

bool IniFile::has(std::string_view section, std::string_view key) const
{
    const Index& all = index();
    const auto s = all.find(Normalized(section));
    return s != all.end() && s->second.contains(Normalized(key));
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    index_.reset();
    const Found f = Find(text_, section, key);
    // Added lines end as the lines around them do; a new file gets CR LF.
    const std::string_view kNewLine = BreakBefore(text_, f.section ? f.insertAt : text_.size());
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (f.key) {
        text_.replace(f.valueBegin, f.valueEnd - f.valueBegin, value);
    } else if (f.section) {
        if (f.insertNeedsBreak)
            text_.insert(f.insertAt, std::string(kNewLine) + entry);
        else
            text_.insert(f.insertAt, entry + std::string(kNewLine));
    } else {
        // A lone CR ends a line too.
        if (!text_.empty() && text_.back() != '\n' && text_.back() != '\r')
            text_ += kNewLine;
        text_ += std::string("[").append(section) + "]" + std::string(kNewLine) + entry +
                 std::string(kNewLine);
    }
}

bool IniFile::save(const std::string& path, std::string& error) const
{
    return WriteFileReplacing(path, text_, error);
}

} // namespace kova
