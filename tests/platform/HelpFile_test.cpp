/*
 * These tests check how FindHelpFile picks a help page from a HelpPlaces value and a
 * caller-supplied existence check, so no real files are read. Each case copies kBuilt, changes
 * only programDir, and answers "does this path exist" from its own set of paths. The expected
 * result is either the build's source page, a file beside the program, or an installed page built
 * from the program folder.
 */
#include "platform/HelpFile.h"

#include <set>

#include <gtest/gtest.h>

namespace kova {
namespace {

// The last entry is relative and is joined to programDir. For example, /opt/kd/bin with
// ../share/kovadebug/help/index.html gives /opt/kd/share/kovadebug/help/index.html.
const HelpPlaces kBuilt{"/src/kd/build/src", "ZarEdiDaze.chm", "/src/kd/build",
                        "/src/kd/docs/help/index.html", "../share/kovadebug/help/index.html"};

TEST(HelpFile, ChoosesByWhereTheProgramRunsAndWhatExists)
{
    struct Case {
        const char* name;
        std::string programDir;
        std::set<std::string> files;
        std::string expected;
    };
    const std::string source = kBuilt.sourcePage;
    const std::string installed = "/usr/share/kovadebug/help/index.html";
    // The build-release case shows that matching is on the whole folder, not a prefix. When
    // nothing exists, the installed path is still returned, so callers always get a path to
    // report.
    const std::vector<Case> cases = {
        {"build tree: the sources' page", "/src/kd/build/src", {source, installed}, source},
        {"build tree top", "/src/kd/build", {source}, source},
        {"maker's file beside the program wins",
         "/src/kd/build/src",
         {source, "/src/kd/build/src/ZarEdiDaze.chm"},
         "/src/kd/build/src/ZarEdiDaze.chm"},
        {"installed program: the installed page", "/usr/bin", {source, installed}, installed},
        {"a sibling build folder is not the build tree",
         "/src/kd/build-release/src",
         {source},
         "/src/kd/build-release/share/kovadebug/help/index.html"},
        {"sources gone: the installed page",
         "/src/kd/build/src",
         {},
         "/src/kd/build/share/kovadebug/help/index.html"},
        {"nothing anywhere: where it was looked for",
         "/opt/kd/bin",
         {},
         "/opt/kd/share/kovadebug/help/index.html"},
    };
    for (const Case& c : cases) {
        HelpPlaces places = kBuilt;
        places.programDir = c.programDir;
        // This stands in for the filesystem: a path exists only if the case lists it.
        const auto exists = [&](const std::string& p) { return c.files.count(p) > 0; };
        EXPECT_EQ(FindHelpFile(places, exists), c.expected) << c.name;
    }
}

} // namespace
} // namespace kova
