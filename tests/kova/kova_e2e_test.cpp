// kova as a user runs it, against the simulated printer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "RunKova.h"
#include "SimPrinter.h"
#include "text/stringoperation.h"

namespace kova::test {
namespace {

// Fixture for tests that talk to a simulated printer. Each test gets a fresh simulator that SetUp
// starts. If the simulator can't start, the ASSERT stops the test and shows the simulator's error
// text.
class KovaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
    }
    // Built with default options. Its path() is the terminal that kova opens as a serial port.
    sim::SimPrinter printer;
};

TEST_F(KovaTest, SendsCommandTextAndPrintsTheReply)
{
    // The "<\\x02>" escape turns into the single byte 0x02, so the printer gets two bytes. The
    // --wait value keeps kova reading long enough to print the reply exactly as it came, with no
    // newline added.
    Result r = Kova({"send", "--port", printer.path(), "<\\x02>v", "--wait", "300"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Vexa LP-2824 V1.20");
    EXPECT_EQ(printer.received(), "\x02v");

    // With --hex-out, each reply byte prints as two hex digits and a space, so a one-byte reply
    // 'Y' (0x59) prints as "59 ".
    r = Kova({"send", "--port", printer.path(), "<\\x02>k", "--wait", "300", "--hex-out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "59 ");
}

TEST_F(KovaTest, TextIsGbkWithCrLfLineBreaks)
{
    // Three rules in one run. Non-ASCII text goes out as GBK, so 中文 becomes four bytes. A "\n"
    // becomes CR LF. "<\\x41" with no closing '>' is not an escape and goes out literally. That
    // makes 4 + 2 + 6 = 12 bytes.
    Result r = Kova({"send", "--port", printer.path(), "中文\nA<\\x41"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Without --wait, kova can exit before the simulator has read everything, so the test polls
    // until the 12 bytes have arrived or the timeout passes.
    printer.waitReceived(12, 2000);
    EXPECT_EQ(printer.received(), "\xD6\xD0\xCE\xC4\r\nA<\\x41");
}

TEST_F(KovaTest, HexTextAndItsFaults)
{
    // Hex tokens are separated by blanks and may have one or two digits. "1" is accepted, but
    // "d6d0" has four digits, so the whole text is refused with status 2.
    Result r = Kova({"send", "--port", printer.path(), "--hex", "02 6b 1 d6d0"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("输入语法错误,请连续输入1~2个字符"), std::string::npos) << r.err;
    r = Kova({"send", "--port", printer.path(), "--hex", "02\n\xE4\xB8\xAD 0x41"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("有非法字符,不能打印\n  第 2 行, 第 1 列"), std::string::npos) << r.err;
    // In "01 0x41" the '0' at column 4 is a valid digit, so the first illegal character is the 'x'
    // at column 5.
    r = Kova({"send", "--port", printer.path(), "--hex", "02\n01 0x41"});
    EXPECT_NE(r.err.find("有非法字符,不能打印\n  第 2 行, 第 5 列"), std::string::npos) << r.err;
    EXPECT_EQ(printer.receivedCount(), 0u); // refused before anything was sent

    // The single-digit token "1" becomes byte 0x01.
    r = Kova({"send", "--port", printer.path(), "--hex", "02 6b 1 d6 d0"});
    EXPECT_EQ(r.status, 0) << r.err;
    printer.waitReceived(5, 2000);
    EXPECT_EQ(printer.received(), "\x02k\x01\xD6\xD0");
}

TEST_F(KovaTest, SendsAFileAsItIs)
{
    // The bytes i*7, truncated to char, wrap around and include zero. This shows that a file goes
    // out unchanged, with no GBK or CR LF conversion.
    const std::string path = TempFile("label");
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    std::ofstream(path, std::ios::binary) << bytes;
    Result r = Kova({"send", "--port", printer.path(), "--file", path});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(printer.waitReceived(bytes.size(), 2000));
    EXPECT_EQ(printer.received(), bytes);
    std::remove(path.c_str());
}

TEST_F(KovaTest, ExitStatusesSayWhatWentWrong)
{
    // Each case gives the arguments, the expected exit status, and text that stderr must contain.
    // Status 2 means the arguments were refused. Status 3 means the named port could not be
    // opened.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"send", "--port", "COM0", "x"}, 2, "输入端口错误,请输入正确的端口名称"},
        {{"send", "--port", "/dev/ttyS0", "--baud", "1200", "x"}, 2, "1200"},
        {{"send", "--port", "/dev/null", "x"}, 3, "串口没有打开"},
        {{"send", "--port", "COM99", "x"}, 3, "没有这个设备"},
        {{"send", "--port", "/dev/ttyS0", "😀"}, 2, "U+1F600"},
        {{"send", "--port", "/dev/ttyS0", ""}, 2, "没有数据发送"},
        {{"frobnicate"}, 2, ""},
    };
    // The last case expects an empty string, which find always locates, so only its status is
    // checked.
    for (const Case& c : cases) {
        Result r = Kova(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// Kova's second argument picks the locale. "C" and zh_CN give Chinese, and each en_* locale gives
// English. Stderr is matched in full, including the "kova: " prefix and the final newline.
TEST(KovaLanguage, MessagesFollowTheLocale)
{
    struct Case {
        std::string lang;
        const char* says;
    };
    const Case cases[] = {
        {"C", "kova: 没有数据发送"},
        {"zh_CN.UTF-8", "kova: 没有数据发送"},
        {"en_US.UTF-8", "kova: No data to send"},
        {"en_GB.UTF-8", "kova: No data to send"},
    };
    for (const Case& c : cases) {
        Result r = Kova({"send", "--port", "/dev/ttyS0", ""}, c.lang);
        EXPECT_EQ(r.status, 2) << c.lang;
        EXPECT_EQ(r.err, std::string(c.says) + "\n") << c.lang;
    }
    // The first line translated, the system's detail kept.
    Result r = Kova({"send", "--port", "COM0", "x"}, "en_US.UTF-8");
    EXPECT_EQ(r.err, "kova: Wrong port, please enter a correct port name\n  COM0: neither a COM port name "
                     "nor a serial device\n");

    // kova's own words too, in either language.
    TempDir dir;
    const std::string ini = dir.file("none.ini");
    // This file has a [Window] section but no printer-model parameters, which is what "config
    // show" reports for it.
    WriteBytes(ini, "[Window]\r\nWidth=1\r\n");
    struct Own {
        std::vector<std::string> args;
        std::string chinese;
        std::string english;
    };
    // Each of kova's own messages is matched exactly, once in the default locale (Chinese) and
    // once in en_US.
    const Own own[] = {
        {{"send", "x"}, "kova: 请给出一个端口: --port, --parallel 或 --usb\n",
         "kova: give one link: --port, --parallel or --usb\n"},
        {{"config", "show", ini}, "kova: " + ini + " 中没有任何型号打印机的参数; 没有发送任何内容\n",
         "kova: " + ini + " holds no parameter of any model; nothing was sent\n"},
        {{"config", "diff", ini}, "kova: 请给出两个文件, 或者一个端口和一个文件\n",
         "kova: give two files, or a link and one file\n"},
        {{"devtest", "label", "--port", "/dev/null", "--copies", "12345"},
         "kova: --copies 只能是至多4位十进制数字, 与份数框相同\n",
         "kova: --copies takes up to 4 decimal digits, as the copies field does\n"},
    };
    for (const Own& o : own) {
        EXPECT_EQ(Kova(o.args).err, o.chinese);
        EXPECT_EQ(Kova(o.args, "en_US.UTF-8").err, o.english);
    }
}

TEST(KovaPorts, ListsALinkedSimulator)
{
    // XDG_RUNTIME_DIR points into a temporary directory where the simulator's link is made. "kova
    // ports" then lists it as "serial <path>". The variable is unset and the simulator stopped
    // before any expectation is checked.
    TempDir temp("kova-ports");
    const std::string dir = temp.path();
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    sim::SimOptions o;
    o.linkPath = dir + "/kova-sim";
    sim::SimPrinter printer(o);
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    Result r = Kova({"ports"});
    ::unsetenv("XDG_RUNTIME_DIR");
    printer.stop();
    ::rmdir(dir.c_str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("serial " + dir + "/kova-sim\n"), std::string::npos) << r.out;
}

TEST_F(KovaTest, TalksToAClassModeUsbPrinter)
{
    // The printer driver's node is the simulator's terminal, found through KOVA_USBLP_DIR.
    TempDir temp("kova-usblp");
    const std::string dir = temp.path();
    // lp0 in the directory named by KOVA_USBLP_DIR is a symlink to the simulator's terminal. With
    // only lp0 present, "class:1" reaches it and "class:2" finds nothing, which fails with status
    // 3.
    ASSERT_EQ(::symlink(printer.path().c_str(), (dir + "/lp0").c_str()), 0);
    ::setenv("KOVA_USBLP_DIR", dir.c_str(), 1);
    Result r = Kova({"send", "--usb", "class:1", "<\\x02>v", "--wait", "400"});
    // All three runs happen while the variable is set. Their results are kept and checked after
    // the cleanup.
    Result listed = Kova({"ports"});
    Result missing = Kova({"send", "--usb", "class:2", "x"});
    ::unsetenv("KOVA_USBLP_DIR");
    ::unlink((dir + "/lp0").c_str());
    ::rmdir(dir.c_str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Vexa LP-2824 V1.20");
    EXPECT_EQ(printer.received(), "\x02v");
    EXPECT_NE(listed.out.find("usb class:1\n"), std::string::npos) << listed.out;
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find("USB接口没有打开!"), std::string::npos) << missing.err;
}

TEST_F(KovaTest, QuickCommands)
{
    Result r = Kova({"version", "--port", printer.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "版本号是:Vexa LP-2824 V1.20\n");
    r = Kova({"fonts", "--port", printer.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "FONTS\r\nSIMSUN.TTF\r\nARIAL.TTF\r\n");
    r = Kova({"clear-fonts", "--port", printer.path()});
    // Without --yes, and with no terminal to confirm on, clear-fonts is refused and sends nothing.
    // The command list below therefore has five entries for the five runs that went through.
    EXPECT_EQ(r.status, 2); // no terminal to ask on, and no --yes
    EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
    r = Kova({"clear-fonts", "--yes", "--port", printer.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("清空字库大约需要10分钟的时间"), std::string::npos) << r.err;
    EXPECT_EQ(Kova({"reset", "--port", printer.path()}).status, 0);
    EXPECT_EQ(Kova({"selftest", "--port", printer.path()}).status, 0);
    // The five commands add up to 2 + 3 + 2 + 2 + 2 = 11 bytes, in the same order as the runs.
    ASSERT_TRUE(printer.waitReceived(11, 2000));
    EXPECT_EQ(printer.commands(), (std::vector<std::string>{"\x02v", "\x02WF", "\x02Q", "\x01#", "\x02Z"}));

    // From here on the simulator never replies. A query then ends with status 1 and empty stdout,
    // not with an empty answer.
    printer.setSilent(true);
    r = Kova({"version", "--port", printer.path()});
    EXPECT_EQ(r.status, 1); // a query with no reply, and never an empty version
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kova: 打印机没有回应\n");
    r = Kova({"bitmaps", "--port", printer.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(KovaTest, LogsTheTrafficInOrderBothWays)
{
    TempDir dir;
    const std::string log = dir.file("traffic.log");
    // Both runs append to the same log. Each run writes a '#' heading, then one line per
    // direction: the time, "发送" or "接收", the hex bytes, '|', and the text.
    ASSERT_EQ(Kova({"version", "--port", printer.path(), "--log", log}).status, 0);
    ASSERT_EQ(Kova({"send", "--port", printer.path(), "<\\x02>k", "--wait", "300", "--log", log}).status, 0);
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(log));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line[0] == '#' ? "#" : line.substr(line.find(' ') + 1)); // past the time
    ASSERT_EQ(lines.size(), 6u) << ReadBytes(log);
    EXPECT_EQ(lines[0], "#") << "a heading per run";
    EXPECT_EQ(lines[3], "#");
    EXPECT_EQ(lines[1], "发送 02 76 | <\\x02>v");
    EXPECT_EQ(lines[2], "接收 56 65 78 61 20 4C 50 2D 32 38 32 34 20 56 31 2E 32 30 | Vexa LP-2824 V1.20");
    EXPECT_EQ(lines[4], "发送 02 6B | <\\x02>k");
    EXPECT_EQ(lines[5], "接收 59 | Y");

    // A directory can't be written as a log, so the run is refused with status 2 before any byte
    // reaches the printer.
    Result r = Kova({"version", "--port", printer.path(), "--log", dir.path()});
    EXPECT_EQ(r.status, 2) << "a log that can't be written is refused before the printer hears of it";
    EXPECT_NE(r.err.find(dir.path()), std::string::npos) << r.err;
}

TEST_F(KovaTest, RefusedProbeIsAPrinterFailure)
{
    printer.setSilent(true);
    // --test probes with "\x02k" first. With no reply, kova ends with status 1, and "x" is never
    // sent.
    Result r = Kova({"send", "--port", printer.path(), "--test", "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("端口没有打开"), std::string::npos) << r.err;
    EXPECT_EQ(printer.received(), "\x02k");
}

TEST_F(KovaTest, MonitorPrintsEverythingUntilThePrinterVanishes)
{
    std::string flood;
    // i % 251 gives bytes 0..250, including zero bytes, over 5000 bytes in all.
    for (int i = 0; i < 5000; ++i)
        flood.push_back(static_cast<char>(i % 251)); // zero bytes too, and more than 450 per poll
    // monitor runs until the printer goes away, so it runs on another thread while this one feeds
    // the simulator.
    auto monitor = std::async(std::launch::async, [&] {
        return Kova({"monitor", "--port", printer.path(), "--baud", "57600"});
    });
    // kova holds the port once it has set the line up.
    for (int i = 0; i < 400 && printer.lineSettings().baud != 57600; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The flood is sent only after kova has set 57600 baud (polled for up to 2 s) and 50 ms more,
    // so the purge doesn't discard any of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // past the purge that follows
    printer.send(flood);
    // Until kova has read it all; then the printer goes away.
    for (int quiet = 0, i = 0; quiet < 5 && i < 1000; ++i) {
        quiet = printer.unreadByLink() == 0 ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    printer.vanish();
    // Once the printer vanishes, monitor returns status 1 with a message. Stdout must equal the
    // flood byte for byte.
    Result r = monitor.get();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("已不在"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.size(), flood.size());
    EXPECT_TRUE(r.out == flood);
}

} // namespace
} // namespace kova::test

namespace kova::test {
namespace {

TEST(KovaReceived, RepliesArriveAsTheyCameAndWhole)
{
    // Bytes that look like an escape, a zero byte, CR LF, and a font list far
    // longer than one read: every view keeps them as they came.
    const std::string reply = std::string("<\\x41>\0\r\n", 9) + sim::LongFontList(3000);
    sim::SimOptions options;
    // fonts is what the simulator sends back for the font query "\x02WF".
    options.fonts = reply;
    sim::SimPrinter printer(options);
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;

    Result r = Kova({"send", "--port", printer.path(), "<\\x02>WF", "--wait", "500"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, reply);

    r = Kova({"send", "--port", printer.path(), "<\\x02>WF", "--wait", "500", "--hex-out"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The hex view writes the zero byte as "00 " but passes CR LF through as a real line break, as
    // starts_with shows.
    EXPECT_EQ(r.out, BytesToHexView(reply, reply.size()));
    EXPECT_TRUE(r.out.starts_with("3C 5C 78 34 31 3E 00 \r\n"));

    // The font query shows the list up to its zero byte, as its message box does,
    // and takes everything the printer sends for it.
    options.fonts = sim::LongFontList(3000);
    sim::SimPrinter full(options);
    ASSERT_TRUE(full.start(error)) << error;
    r = Kova({"fonts", "--port", full.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, options.fonts + "\n");
}

TEST(KovaSend, ALineBreakInHexTextIsCrLfAsTheShellWritesIt)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    // In hex text, a line break (CR LF, or a bare LF in the second run) is sent as CR LF.
    // received() collects both runs, which gives "AB\r\nC\r\nD".
    Result r = Kova({"send", "--port", printer.path(), "--hex", "41 42 \r\n", "--wait", "100"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Kova({"send", "--port", printer.path(), "--hex", "43\n44", "--wait", "100"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(printer.received(), "AB\r\nC\r\nD");
}

TEST(KovaSend, NumbersOutOfRangeAreRefused)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    // The cases cover a COM number that overflows, COM257, a --wait that overflows, a negative
    // --wait, and --baud and --copies values that overflow. Each is refused with status 2 before
    // anything is sent.
    const std::vector<std::vector<std::string>> cases = {
        {"send", "--port", "COM99999999999999999999", "x"},
        {"send", "--port", "COM257", "x"},
        {"send", "--port", printer.path(), "x", "--wait", "99999999999999999999"},
        {"send", "--port", printer.path(), "x", "--wait", "-5"},
        {"send", "--port", printer.path(), "x", "--baud", "99999999999"},
        {"devtest", "label", "--port", printer.path(), "--copies", "99999999999"},
    };
    for (const auto& args : cases) {
        Result r = Kova(args);
        EXPECT_EQ(r.status, 2) << args[2] << " " << r.err;
    }
    EXPECT_EQ(printer.receivedCount(), 0u);
}

} // namespace
} // namespace kova::test
