#pragma once
// The last few things a person typed (device paths, later hosts), newest
// first, kept in a file of the user's configuration folder across runs.
#include <cstddef>
#include <string>
#include <vector>

namespace kova {

// $XDG_CONFIG_HOME/kovadebug/NAME, else ~/.config/kovadebug/NAME; empty
// when neither is known.
std::string ConfigFilePath(const std::string& name);

class RecentList {
public:
    // Reads the file if there is one; a missing or unreadable file is an empty list.
    explicit RecentList(std::string path, std::size_t keep = 10);
    const std::vector<std::string>& items() const { return items_; }
    // To the front, once; the oldest beyond `keep` go. Saved at once; a
    // list that cannot be saved still holds for this run.
    void add(const std::string& item);

private:
    std::string path_;
    std::size_t keep_;
    std::vector<std::string> items_;
};

} // namespace kova
