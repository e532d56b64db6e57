#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/RecentList.h"
#include "platform/TextFiles.h"
#include "support/TempDir.h"

namespace kova {
namespace {

TEST(RecentList, KeepsTheLastTenNewestFirstAcrossRuns)
{
    test::TempDir dir;
    const std::string file = dir.file("deep/folder/recent");
    {
        RecentList list(file);
        EXPECT_TRUE(list.items().empty()); // no file yet
        for (int i = 1; i <= 12; ++i)
            list.add("/dev/ttyUSB" + std::to_string(i));
        list.add("/dev/ttyUSB5"); // used again: to the front, once
        list.add("");
        list.add("two\nlines");
        ASSERT_EQ(list.items().size(), 10u);
        EXPECT_EQ(list.items().front(), "/dev/ttyUSB5");
        EXPECT_EQ(list.items()[1], "/dev/ttyUSB12");
        EXPECT_EQ(list.items().back(), "/dev/ttyUSB3");
    }
    const RecentList again(file); // the next run
    ASSERT_EQ(again.items().size(), 10u);
    EXPECT_EQ(again.items().front(), "/dev/ttyUSB5");

    // A file that is no list (a folder, garbage) is an empty list, never a crash.
    EXPECT_TRUE(RecentList(dir.path()).items().empty());
    RecentList nowhere("");
    nowhere.add("/dev/ttyACM0");
    EXPECT_EQ(nowhere.items().size(), 1u);
}

TEST(RecentList, LivesInTheUsersConfigurationFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(ConfigFilePath("recent-ports"), "/cfg/kovadebug/recent-ports");
    setenv("XDG_CONFIG_HOME", "relative", 1); // XDG takes only an absolute path
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        EXPECT_EQ(ConfigFilePath("x"), std::string(home) + "/.config/kovadebug/x");
    }
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace kova
