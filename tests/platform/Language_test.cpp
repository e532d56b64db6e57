/*
 * These tests check language choice and translation. LanguageFromEnvironment reads variables
 * through an injected getter, so the process environment is never touched. Tr and TrLines
 * translate catalogue texts that are keyed by their Chinese wording, and Arg fills numbered
 * placeholders. CommandPages::label and UsbError::describe are checked to follow whatever
 * SetLanguage last chose. The fixture's TearDown restores Chinese, so a test that switches to
 * English cannot affect later tests.
 */
#include "platform/Language.h"

#include <cerrno>
#include <map>

#include <gtest/gtest.h>

#include "config/ConfigTexts.h"
#include "link/UsbApi.h"
#include "platform/AppTexts.h"
#include "terminal/Pages.h"

namespace kova {
namespace {

// Each test states its language; the default must not leak into the next one.
class LanguageTest : public ::testing::Test {
protected:
    // Chinese is the default that the cases with no variables expect, so it is restored after each
    // test.
    void TearDown() override { SetLanguage(Language::Chinese); }
};

TEST(LanguageChoice, FollowsGettextsOrderOfVariables)
{
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        Language expected;
    };
    // The cases show the order. A non-empty LANGUAGE wins over everything, then LC_ALL,
    // LC_MESSAGES and LANG. Empty values are skipped. "C" and languages other than English give
    // Chinese; for example, LC_ALL=C beats LANG=en_US.
    const Case cases[] = {
        {{}, Language::Chinese},
        {{{"LANG", "C"}}, Language::Chinese},
        {{{"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
        {{{"LANG", "en_GB.UTF-8"}}, Language::English},
        {{{"LANGUAGE", "en:zh"}}, Language::English},
        {{{"LANGUAGE", "en"}, {"LC_ALL", "zh_CN.UTF-8"}}, Language::English},
        {{{"LANGUAGE", "zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, Language::English},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},
        {{{"LANG", "eo.UTF-8"}}, Language::Chinese}, // Esperanto is not English
    };
    for (const Case& c : cases) {
        // Returning nullptr for an unset name matches getenv, which the chooser must handle.
        const Language got = LanguageFromEnvironment([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        // The variables are joined into one line so a failing case shows its whole environment.
        std::string shown;
        for (const auto& [k, v] : c.env)
            shown += k + "=" + v + " ";
        EXPECT_EQ(got, c.expected) << shown;
    }
}

TEST_F(LanguageTest, MessagesInBothLanguages)
{
    struct Case {
        const char* zh;
        const char* en;
    };
    const Case cases[] = {
        {kAppTitle, "Vexa Barcode Printer Debug Tool"},
        {kMsgOpenPortFirstText, "Port is not open, please open the port first!"},
        {kReadDoneText.data(), "Printer configuration read complete!"},
    };
    for (const Case& c : cases) {
        SetLanguage(Language::Chinese);
        EXPECT_STREQ(Tr(c.zh), c.zh);
        SetLanguage(Language::English);
        EXPECT_STREQ(Tr(c.zh), c.en);
    }
    // Texts the catalogue does not hold come back as they are: names, replies, bytes.
    EXPECT_STREQ(Tr("/dev/ttyUSB0"), "/dev/ttyUSB0");
    // The string_view overload must pass through control bytes such as \x02 untouched.
    EXPECT_EQ(Tr(std::string_view("\x02v")), "\x02v");
}

TEST_F(LanguageTest, SentencesWithNumbersAndDetailLines)
{
    CommandPages pages;
    UsbError busy{EBUSY, "/dev/usb/lp0"};
    SetLanguage(Language::Chinese);
    // A new CommandPages labels page 1 of 20 in both languages, so the numbers survive
    // translation.
    EXPECT_EQ(pages.label(), "第( 1 )页  共( 20 )页");
    EXPECT_EQ(busy.describe(), "/dev/usb/lp0: 打印机忙:另一个程序正占用它");
    EXPECT_EQ(TrLines("打开文件失败\n/tmp/x: 没有那个文件"), "打开文件失败\n/tmp/x: 没有那个文件");
    SetLanguage(Language::English);
    EXPECT_EQ(pages.label(), "Page 1 of 20");
    EXPECT_EQ(busy.describe(), "/dev/usb/lp0: Printer busy: another program is using it");
    // The first line is ours; the detail (a path, a system's reason) is left as it came.
    EXPECT_EQ(TrLines("打开文件失败\n/tmp/x: 没有那个文件"), "Failed to open the file\n/tmp/x: 没有那个文件");
    // Each %N is replaced by the Nth argument, counting from 1, in any order. A % not followed by
    // a digit, as in "100%,", is kept.
    EXPECT_EQ(Arg("%2 of %1, 100%", {"a", "b"}), "b of a, 100%");
}

} // namespace
} // namespace kova
