/*
 * Finds the per-user configuration file and keeps a short newest-first list in it, one item per
 * line. The constructor loads the file once; add reorders in memory and rewrites the whole file
 * each time.
 */
#include "platform/RecentList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/TextFiles.h"

namespace kova {

std::string ConfigFilePath(const std::string& name)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute value is used; a relative XDG_CONFIG_HOME or HOME is skipped.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/kovadebug/" + name;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config/kovadebug/" + name;
    return {};
}

RecentList::RecentList(std::string path, std::size_t keep) : path_(std::move(path)), keep_(keep)
{
    std::string bytes, error;
    if (path_.empty() || !ReadWholeFile(path_, bytes, error))
        return;
    std::size_t start = 0;
    // Reading stops after keep items; blank lines and repeats are dropped while file order, newest
    // first, is kept.
    while (start < bytes.size() && items_.size() < keep_) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && std::find(items_.begin(), items_.end(), line) == items_.end())
            items_.push_back(line);
        start = end + 1;
    }
}

void RecentList::add(const std::string& item)
{
    // An empty item or one holding a newline would not read back as one line, so it is ignored.
    if (item.empty() || item.find('\n') != std::string::npos)
        return;
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    items_.insert(items_.begin(), item);
    if (items_.size() > keep_)
        items_.resize(keep_);
    if (path_.empty())
        return;
    std::string bytes;
    for (const std::string& line : items_) {
        bytes += line;
        bytes += '\n';
    }
    std::error_code ec;
    // The folder is created if missing; a failed save leaves its reason unreported and the list
    // only in memory.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::string error;
    WriteFileReplacing(path_, bytes, error);
}

} // namespace kova
