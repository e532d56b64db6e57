/*
 * Tries three places in turn and returns the first that exists, or the installed page unchecked.
 */
#include "platform/HelpFile.h"

#include <filesystem>

namespace kova {

namespace fs = std::filesystem;

std::string FindHelpFile(const HelpPlaces& places, const std::function<bool(const std::string&)>& exists)
{
    const fs::path dir(places.programDir);
    const std::string maker = (dir / places.makerFile).string();
    if (exists(maker))
        return maker;
    if (!places.buildDir.empty()) {
        // Compared by path elements: build-release beside build is not inside it.
        const fs::path rel = dir.lexically_relative(places.buildDir);
        // For program dir /b/build/app and build dir /b/build the relative path is "app" and
        // qualifies; /b/build-release gives "../build-release" and does not.
        if (!rel.empty() && *rel.begin() != ".." && exists(places.sourcePage))
            return places.sourcePage;
    }
    return (dir / places.installedPage).lexically_normal().string();
}

} // namespace kova
