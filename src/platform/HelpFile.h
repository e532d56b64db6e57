#pragma once
// Where the help page is. Plain, so that the choice is tested without a window.
#include <functional>
#include <string>

namespace kova {

struct HelpPlaces {
    std::string programDir;    // folder of the running program
    std::string makerFile;     // the maker's help file name, looked for beside the program
    std::string buildDir;      // the build tree the program was built in
    std::string sourcePage;    // the page in that build's sources
    std::string installedPage; // the installed page, relative to the installed program's folder
};

// The maker's file beside the program when someone put it there; else the
// sources' page when the program runs from its build tree; else the installed
// page. With nothing found it is still the installed page, so that a message
// can say where it was looked for.
std::string FindHelpFile(const HelpPlaces& places, const std::function<bool(const std::string&)>& exists);

} // namespace kova
