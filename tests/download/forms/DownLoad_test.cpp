// The download dialog, driven by its object names, against the simulator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <fstream>
#include <thread>

#include "support/Caption.h"
#include "SimPrinter.h"
#include "download/forms/DownLoad.h"
#include "platform/RecordingPrompt.h"
#include "support/QtWait.h"
#include "support/TempDir.h"

namespace kova {
namespace {

// Writes the bytes to a new temporary file and returns its path, for the browse answers the prompt
// hands back.
std::string FileWith(const std::string& bytes)
{
    const std::string path = test::TempFile("dialog-download");
    test::WriteBytes(path, bytes);
    return path;
}

// Fixture members are built before SetUp, so the dialog exists before the simulator starts and
// before the link is opened on its path.
class DownDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
        ASSERT_TRUE(link.openSerial(printer.path()));
    }
    // The transfer runs on the link's worker; the helper waits until the dialog is idle, and a
    // timeout only returns from the helper.
    void download()
    {
        get<QPushButton>("BtDownLoad")->click();
        ASSERT_TRUE(test::WaitUntil([this] { return !dialog.busy(); }));
    }
    template <typename T> T* get(const char* name)
    {
        T* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    sim::SimPrinter printer;
    test::WorkerLink link;
    RecordingPrompt prompt;
    TDownDialog dialog{link.worker, prompt};
};

// Downloading stays disabled until a file is chosen, and the path field is read-only and disabled,
// so it can only be filled by browsing.
TEST_F(DownDialogTest, ControlsStartAsTheDialogShowsThem)
{
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("文件下载"));
    EXPECT_EQ(dialog.size(), QSize(432, 116));
    EXPECT_FALSE(get<QLineEdit>("EtDownFile")->isEnabled());
    EXPECT_TRUE(get<QLineEdit>("EtDownFile")->isReadOnly());
    EXPECT_EQ(test::Caption(get<QPushButton>("Button1")->text()), QString::fromUtf8("浏览"));
    EXPECT_EQ(test::Caption(get<QPushButton>("BtDownLoad")->text()), QString::fromUtf8("下载"));
    EXPECT_FALSE(get<QPushButton>("BtDownLoad")->isEnabled());
    EXPECT_EQ(get<QProgressBar>("ProcessBar")->value(), 0);
    EXPECT_EQ(get<QProgressBar>("ProcessBar")->maximum(), 100);
}

TEST_F(DownDialogTest, ChosenFileGoesOutByteForByte)
{
    std::string bytes(3000, '\0');
    // Byte values cycle through 0..252, so a dropped or reordered byte breaks the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 253);
    const std::string path = FileWith(bytes);
    // The recording prompt answers the browse click with the next queued file choice.
    prompt.files.push_back(FileChoice{path, 0});
    get<QPushButton>("Button1")->click();
    EXPECT_EQ(get<QLineEdit>("EtDownFile")->text().toStdString(), path);
    ASSERT_TRUE(get<QPushButton>("BtDownLoad")->isEnabled());
    download();
    // The dialog can finish before the simulator has read every byte, so the test waits for the
    // full count before comparing.
    ASSERT_TRUE(printer.waitReceived(bytes.size(), 5000));
    EXPECT_TRUE(printer.received() == bytes);
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"下载完毕!请执行其他操作!"});
    // A finished download resets the bar to 0 and keeps the path and the open link, so the same
    // file can be sent again.
    EXPECT_EQ(get<QProgressBar>("ProcessBar")->value(), 0);
    EXPECT_EQ(get<QLineEdit>("EtDownFile")->text().toStdString(), path); // ready to send again
    EXPECT_TRUE(link.link.opened());
}

TEST_F(DownDialogTest, FailedWriteKeepsTheFileForAnotherTry)
{
    // At 20000 bytes per second the 300000-byte file needs about 15 seconds, which leaves time to
    // remove the printer partway through.
    printer.setBytesPerSecond(20000);
    const std::string path = FileWith(std::string(300000, 'x'));
    prompt.files.push_back(FileChoice{path, 0});
    get<QPushButton>("Button1")->click();
    // The helper thread waits for the first 2000 bytes and then makes the device vanish while the
    // dialog is still writing.
    std::thread unplug([this] {
        printer.waitReceived(2000, 5000);
        printer.vanish();
    });
    download();
    unplug.join();
    // The reason goes on the line below: the printer went away.
    ASSERT_EQ(prompt.messages().size(), 1u);
    // The message names the device path and then the system's reason after ": ".
    EXPECT_TRUE(prompt.messages()[0].starts_with("写入数据失败!\n" + printer.path() + ": ")) << prompt.messages()[0];
    EXPECT_EQ(get<QProgressBar>("ProcessBar")->value(), 0);
    EXPECT_EQ(get<QLineEdit>("EtDownFile")->text().toStdString(), path);
    // After a failed write the path and the enabled button stay, so the user can retry without
    // browsing again.
    EXPECT_TRUE(get<QPushButton>("BtDownLoad")->isEnabled());
}

// An empty file is refused with one message, and the choice is cleared so the download button is
// disabled again.
TEST_F(DownDialogTest, EmptyFileClearsTheChoice)
{
    prompt.files.push_back(FileChoice{FileWith(""), 0});
    get<QPushButton>("Button1")->click();
    download();
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"没有选择文件,无法下载!"});
    EXPECT_TRUE(get<QLineEdit>("EtDownFile")->text().isEmpty());
    EXPECT_FALSE(get<QPushButton>("BtDownLoad")->isEnabled());
    EXPECT_EQ(printer.receivedCount(), 0u);
}

} // namespace
} // namespace kova
