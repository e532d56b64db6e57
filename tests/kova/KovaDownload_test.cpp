// kova download against the simulated printer: plain, upgrade and USB transfers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "RunKova.h"
#include "SimPrinter.h"
#include "download/DownLoad.h"

namespace kova::test {
namespace {

// Every byte value, control bytes of the printer's commands included.
std::string Pattern(std::size_t size)
{
    // Since 7 is odd, i * 7 steps through all 256 byte values. The i / 251 term shifts the
    // sequence every 251 bytes so it does not simply repeat every 256. For example, i = 0 gives 0,
    // i = 1 gives 7, and i = 251 gives (1757 + 1) & 0xFF = 222.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::string FileWith(const std::string& bytes)
{
    const std::string path = TempFile("download");
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The percentages of the progress lines, in order.
std::vector<int> ProgressLines(const std::string& err)
{
    std::vector<int> bars;
    std::istringstream in(err);
    // Only lines with " bytes " that also parse as "kova: " and a number count as progress; sscanf
    // returns 1 just when that number was read, so the completion message and other lines are
    // skipped.
    for (std::string line; std::getline(in, line);) {
        int bar = 0;
        if (line.find(" bytes ") != std::string::npos && std::sscanf(line.c_str(), "kova: %d%%", &bar) == 1)
            bars.push_back(bar);
    }
    return bars;
}

// Every file made through file() is recorded and removed in TearDown, which runs even when an
// assertion has failed.
class KovaDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
    }
    void TearDown() override
    {
        for (const std::string& f : files)
            std::remove(f.c_str());
    }
    std::string file(const std::string& bytes)
    {
        files.push_back(FileWith(bytes));
        return files.back();
    }
    sim::SimPrinter printer;
    std::vector<std::string> files;
};

TEST_F(KovaDownload, SerialFileArrivesByteForByte)
{
    // 300 KiB is 307200 bytes; EXPECT_TRUE on == keeps a failure from printing both large strings
    // in full, as EXPECT_EQ would.
    const std::string bytes = Pattern(300 * 1024);
    Result r = Kova({"download", file(bytes), "--port", printer.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(printer.waitReceived(bytes.size(), 10000)) << printer.receivedCount();
    EXPECT_TRUE(printer.received() == bytes);
    EXPECT_NE((r.err + r.out).find("下载完毕!请执行其他操作!"), std::string::npos) << r.err;
    // Off a terminal the bar is logged every ten percent, and once at the end.
    EXPECT_EQ(ProgressLines(r.err), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_NE(r.err.find("100%  307200/307200 bytes"), std::string::npos) << r.err;
    // A plain download must not leave the simulator in its upgrade state.
    EXPECT_FALSE(printer.upgrading());
}

TEST_F(KovaDownload, UpgradeSendsItsCommandThenTheFirmware)
{
    std::string bytes = Pattern(20000);
    // Two bytes at offset 100 are overwritten with command-like bytes. The printer must treat them
    // as firmware, so commands() holds only the upgrade command and no reply is left unread on the
    // link.
    bytes.replace(100, 2, "\x02v"); // a command, were it not firmware
    Result r = Kova({"download", "--upgrade", "--yes", file(bytes), "--port", printer.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Waits for the upgrade command and then the whole firmware, in that order on the wire.
    ASSERT_TRUE(printer.waitReceived(kUpgradeCommandSize + bytes.size(), 10000));
    const std::string command(kUpgradeCommand, kUpgradeCommandSize);
    EXPECT_EQ(printer.received().substr(0, kUpgradeCommandSize), command);
    EXPECT_EQ(printer.commands(), std::vector<std::string>{command});
    EXPECT_TRUE(printer.upgrading());
    EXPECT_EQ(printer.firmwareCount(), bytes.size());
    EXPECT_TRUE(printer.firmware() == bytes);
    EXPECT_EQ(printer.unreadByLink(), 0u); // no reply to the "command" inside
}

TEST_F(KovaDownload, UpgradeIsRefusedWithoutATerminalOrYes)
{
    // Kova runs with stdin on /dev/null, so there is no terminal to ask. Without --yes the upgrade
    // must be refused with exit 2, and the message must show both the flag and the warning.
    Result r = Kova({"download", "--upgrade", file(Pattern(5000)), "--port", printer.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("你将升级打印机监控程序"), std::string::npos) << r.err;
    // The pause gives any stray bytes time to reach the printer before the test asserts that none
    // did.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(printer.receivedCount(), 0u);
    EXPECT_FALSE(printer.upgrading());
}

TEST_F(KovaDownload, BadInputIsRefusedBeforeSending)
{
    const std::string empty = file("");
    Result r = Kova({"download", empty, "--port", printer.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("没有选择文件,无法下载!"), std::string::npos) << r.err;
    // Nor does an upgrade start with nothing to follow it.
    r = Kova({"download", "--upgrade", "--yes", empty, "--port", printer.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("没有选择文件,无法下载!"), std::string::npos) << r.err;

    // A missing file argument, a path that does not exist, and a directory must all exit 2 as
    // well.
    EXPECT_EQ(Kova({"download", "--port", printer.path()}).status, 2);
    EXPECT_EQ(Kova({"download", empty + ".missing", "--port", printer.path()}).status, 2);
    EXPECT_EQ(Kova({"download", ::testing::TempDir(), "--port", printer.path()}).status, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(printer.receivedCount(), 0u);

    // Checked after the received count because it aims at another port. A port that cannot be
    // opened gives exit 3 rather than 2.
    r = Kova({"download", file("x"), "--port", "/dev/null"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("串口没有打开"), std::string::npos) << r.err;
}

TEST_F(KovaDownload, PrinterGoneMidwayIsAFailure)
{
    // At 4000 bytes per second the 40000-byte file takes about ten seconds, leaving time to remove
    // the printer after 2000 bytes. Kova runs asynchronously because the call blocks until it
    // exits.
    printer.setBytesPerSecond(4000);
    auto run = std::async(std::launch::async, [&] {
        return Kova({"download", file(Pattern(40000)), "--port", printer.path()});
    });
    ASSERT_TRUE(printer.waitReceived(2000, 10000));
    printer.vanish();
    Result r = run.get();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("写入数据失败!"), std::string::npos) << r.err;
    // A failed transfer must not also claim to have finished.
    EXPECT_EQ(r.err.find("下载完毕"), std::string::npos) << r.err;
}

TEST_F(KovaDownload, CtrlCStopsTheTransferAndSaysHowMuchWentOut)
{
    printer.setBytesPerSecond(4000);
    for (const bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade ? "upgrade" : "download");
        std::vector<std::string> args = {"download", file(Pattern(40000)), "--port", printer.path()};
        if (upgrade) {
            args.push_back("--upgrade");
            args.push_back("--yes");
        }
        // Nothing is cleared between the two passes, so each pass measures from the count it
        // started at.
        const std::size_t before = printer.receivedCount();
        RunningKova kova(args);
        ASSERT_TRUE(printer.waitReceived(before + 2000, 10000));
        kova.signal(SIGINT);
        Result r = kova.finish();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("下载已停止"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(" / 40000 字节"), std::string::npos) << r.err;
        // The firmware wording must appear in the stop message only in upgrade mode.
        EXPECT_EQ(r.err.find("固件") != std::string::npos, upgrade) << r.err;
        SystemClock::instance().sleep(300);
        // After a pause, fewer than the whole 40000 bytes may have arrived in this pass, which
        // shows that SIGINT stopped the transfer instead of letting it run to the end.
        EXPECT_LT(printer.receivedCount() - before, 40000u);
    }
}

TEST_F(KovaDownload, ClassModeUsbFileArrivesByteForByte)
{
    TempDir temp("kova-usblp");
    const std::string dir = temp.path();
    // The printer's path is reached through an lp0 link in a temporary directory, which
    // KOVA_USBLP_DIR points kova at; the child sees the variable because it inherits the
    // environment.
    ASSERT_EQ(::symlink(printer.path().c_str(), (dir + "/lp0").c_str()), 0);
    const std::string bytes = Pattern(300 * 1024 + 123); // whole blocks and a rest
    ::setenv("KOVA_USBLP_DIR", dir.c_str(), 1);
    Result r = Kova({"download", file(bytes), "--usb", "class:1"});
    ::unsetenv("KOVA_USBLP_DIR");
    ::unlink((dir + "/lp0").c_str());
    ::rmdir(dir.c_str());
    // The environment and the link are undone above before any assertion, so a failing ASSERT
    // cannot leave them behind. Only the final progress line is checked here.
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(printer.waitReceived(bytes.size(), 10000)) << printer.receivedCount();
    EXPECT_TRUE(printer.received() == bytes);
    EXPECT_NE((r.err + r.out).find("下载完毕!请重新连接打印机!"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(ProgressLines(r.err).back(), 100);
}

} // namespace
} // namespace kova::test
