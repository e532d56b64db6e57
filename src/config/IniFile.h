#pragma once
// A profile (INI) file kept as its raw GBK bytes, read and written the way the
// Windows profile functions do, so that every untouched byte survives a save.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kova {

class IniFile {
public:
    // A missing file is an empty profile; false + error only when reading fails.
    bool load(const std::string& path, std::string& error);
    // Section and key names match without ASCII case; the first match wins.
    std::string read(std::string_view section, std::string_view key, std::string_view def) const;
    bool has(std::string_view section, std::string_view key) const;
    // Replaces the value in place, or appends the key to its section, or appends a new section.
    void write(std::string_view section, std::string_view key, std::string_view value);
    // Through a temporary file renamed into place: a failed save leaves the old file.
    bool save(const std::string& path, std::string& error) const;
    const std::string& text() const { return text_; }
    // The profile as these bytes, as if loaded from a file holding them.
    void setText(std::string text)
    {
        text_ = std::move(text);
        index_.reset();
    }

private:
    // Each section's keys (the first of each name) to their values' places,
    // found in one pass over the text, so that reading a big file stays fast.
    using Index = std::map<std::string, std::map<std::string, std::pair<std::size_t, std::size_t>>>;
    const Index& index() const;

    std::string text_;
    mutable std::optional<Index> index_;
};

} // namespace kova
