// The port settings dialog, driven through its controls' object names.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cerrno>
#include <memory>
#include <unistd.h>

#include "support/Caption.h"
#include "SimPrinter.h"
#include "link/FakeLinks.h"
#include "link/forms/PortSet.h"
#include "platform/RecordingPrompt.h"
#include "support/QtWait.h"

namespace kova::test {
namespace {

// What the window hears of the dialog, kept as the window would show it.
class HostRecorder final : public PortSetHost {
public:
    // Each override only stores what the dialog told it. Tests read these fields, or preset them
    // to see whether the dialog changes them.
    void setLinkCommandsEnabled(bool enabled) override { commandsEnabled = enabled; }
    void showPortPanel(const std::string& text) override { panel = text; }
    void closeReceivePane() override { paneShown = false; }
    void disableReceivePaneButton() override { paneButtonEnabled = false; }
    std::string panelText() const { return panel; }

    bool commandsEnabled = false;
    bool paneShown = false;
    bool paneButtonEnabled = true;
    // Starts as "untouched" so a test can tell that the dialog never wrote to the panel.
    std::string panel = "untouched";
};

// Shared by the fake-link tests and the simulator tests, each of which supplies the LinkWorker.
// Each show() builds a new dialog over the same state, prompt and host, so remembered choices
// carry over between showings.
class PortSetFixture {
public:
    // Shown, and the printers looked for.
    TSetPort& show()
    {
        // Assigning to the unique_ptr destroys any earlier dialog before the new one is used.
        dialog = std::make_unique<TSetPort>(worker(), state, prompt, &mainWindow);
        dialog->show();
        // The dialog searches for printers when it is shown, and busy() stays true until that
        // ends, so tests wait before touching its controls.
        EXPECT_TRUE(WaitUntil([this] { return !dialog->busy(); }));
        return *dialog;
    }
    template <typename T> T* find(const char* name)
    {
        // findChild matches the objectName, so these tests depend on the controls' object names. A
        // missing control is reported and nullptr comes back.
        T* w = dialog->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* list(const char* name) { return find<QComboBox>(name); }
    QRadioButton* radio(const char* name) { return find<QRadioButton>(name); }
    // setEditText puts a typed name into the editable port box without choosing a list entry.
    void setPort(const std::string& name) { list("CbPortName")->setEditText(QString::fromStdString(name)); }
    void setTest(bool on) { find<QCheckBox>("CbTestSuccess")->setChecked(on); }
    // A click that connects, and the connect's end.
    void click(const char* button)
    {
        find<QPushButton>(button)->click();
        // Waits until the connect started by the click has finished.
        EXPECT_TRUE(WaitUntil([this] { return !dialog->busy(); }));
    }
    void clickOk() { click("CbConnect"); }
    bool okEnabled() { return find<QPushButton>("CbConnect")->isEnabled(); }
    bool allActionsEnabled() const { return mainWindow.commandsEnabled; }
    // As an earlier showing of the dialog would have left the link.
    void openLink(const LinkSpec& spec)
    {
        ConnectResult r;
        // r is read right after run, so run finishes the lambda before it returns.
        worker().run([&](PortIO& io) { r = io.link().open(spec); });
        EXPECT_TRUE(r.ok()) << r.message;
    }
    bool write(const std::string& bytes)
    {
        bool ok = false;
        worker().run([&](PortIO& io) { ok = io.WritePort(bytes, 1000); });
        return ok;
    }
    void closeLink()
    {
        worker().run([](PortIO& io) { io.CloseLink(); });
    }
    Link& link() { return worker().link(); }

    virtual ~PortSetFixture() = default;
    virtual LinkWorker& worker() = 0;

    PortSetState state;
    RecordingPrompt prompt;
    HostRecorder mainWindow;
    std::unique_ptr<TSetPort> dialog;
};

class PortSetTest : public ::testing::Test, public PortSetFixture {
protected:
    LinkWorker& worker() override { return work; }

    // FakeLinks owns the fake devices and the clock, and the references below only name its parts.
    // work is declared last, so links exists when it is built.
    FakeLinks links;
    ManualClock& clock = links.clock;
    FakeLine& line = links.line;
    FakeParallelPort& lptRegisters = links.lpt;
    FakeUsbApi& usbApi = links.api;
    FakeUsbClass& usbClass = links.cls;
    LinkWorker work{links.link};
};

TEST_F(PortSetTest, DialogIsAFixedPortSettingsBox)
{
    TSetPort& d = show();
    EXPECT_EQ(d.objectName(), "SetPort");
    EXPECT_EQ(d.windowTitle(), "端口设置");
    EXPECT_EQ(d.size(), QSize(627, 350));
    // Equal minimum and maximum sizes fix the dialog at 627 by 350. Only the close hint is set
    // among the title-bar buttons.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    const Qt::WindowFlags flags = d.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    QStringList titles;
    for (QGroupBox* g : d.findChildren<QGroupBox*>())
        titles << g->title();
    // The group titles and labels are checked by their exact texts, in any order.
    for (const char* title : {"串口设置", "并口设置", "USB口设置"})
        EXPECT_TRUE(titles.contains(title)) << title;
    QStringList labels;
    for (QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    for (const char* label : {"串口名称:", "每秒位数:", "数据位数:", "停止位:", "校验位:", "数据流控制:",
                              "并口名称:", "USB接口名称:"})
        EXPECT_TRUE(labels.contains(label)) << label;
}

TEST_F(PortSetTest, ButtonsStartWithTheirTextsAndStates)
{
    struct Case {
        const char* name;
        const char* text;
        bool checked, enabled, visible;
    };
    // With no printers found, both USB radios stay disabled and the class-mode one stays hidden.
    // Serial is chosen and the test box is checked.
    const Case cases[] = {
        {"RbCom", "串口", true, true, true},
        {"RbLpt", "并口", false, true, true},
        {"RbUSB", "USB接口", false, false, true},
        {"RbUSB_PrinterMode", "USB接口", false, false, false},
        {"CbTestSuccess", "测试是否连接成功", true, true, true},
        {"CbConnect", "确定", false, true, true},
        {"BitBtn2", "取消", false, true, true},
    };
    show();
    for (const Case& c : cases) {
        auto* b = find<QAbstractButton>(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Caption(b->text()), c.text) << c.name;
        EXPECT_EQ(b->isChecked(), c.checked) << c.name;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(b->isVisible(), c.visible) << c.name;
    }
    // CbConnect is the default button, so pressing Enter in the dialog triggers it.
    EXPECT_TRUE(find<QPushButton>("CbConnect")->isDefault());
}

TEST_F(PortSetTest, ListsStartWithTheirItems)
{
    struct Case {
        const char* name;
        QStringList items;
        const char* shown;
        bool enabled;
    };
    // The USB list starts empty because the fakes have no printers. The baud list shows index 4,
    // 38400.
    const Case cases[] = {
        {"CbBaud", {"2400", "4800", "9600", "19200", "38400", "56000", "57600", "115200"}, "38400", true},
        {"CbDataBit", {"7", "8"}, "8", true},
        {"CbStopBit", {"1", "2"}, "1", true},
        {"CbParity", {"奇校验", "偶校验", "无校验"}, "无校验", true},
        {"CbFlowControl", {"硬控制", "软控制"}, "硬控制", true},
        {"CbLptName", {"LPT1", "LPT2"}, "LPT1", false},
        {"CbUSBName", {}, "", false},
    };
    show();
    for (const Case& c : cases) {
        QComboBox* box = list(c.name);
        ASSERT_NE(box, nullptr);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_EQ(box->currentText(), c.shown) << c.name;
        EXPECT_EQ(box->isEnabled(), c.enabled) << c.name;
    }
    QComboBox* port = list("CbPortName");
    EXPECT_TRUE(port->isEditable());
    EXPECT_EQ(port->currentText(), "COM1");
    // The port box is editable, shows COM1 and lists COM1 to COM8 first. More entries may follow
    // them.
    ASSERT_GE(port->count(), 8);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(port->itemText(n - 1), QStringLiteral("COM%1").arg(n));
}

TEST_F(PortSetTest, ComNamesOpenTheirTtyS)
{
    struct Case {
        const char *typed, *device, *shown;
    };
    // COMn opens /dev/ttyS(n-1) whatever the letter case, and the shown name is upper-cased: com3
    // gives /dev/ttyS2 and COM3.
    const Case cases[] = {
        {"com3", "/dev/ttyS2", "COM3"},
        {"COM12", "/dev/ttyS11", "COM12"},
        {"COM1", "/dev/ttyS0", "COM1"},
    };
    for (const Case& c : cases) {
        show();
        setPort(c.typed);
        // With the probe off, the open alone decides the outcome.
        setTest(false);
        clickOk();
        ASSERT_FALSE(line.opens.empty()) << c.typed;
        EXPECT_EQ(line.opens.back().first, c.device);
        EXPECT_EQ(mainWindow.panelText(), std::string("端口名称： ") + c.shown);
        EXPECT_EQ(link().state().ComPortName, c.shown);
        EXPECT_TRUE(link().opened());
        EXPECT_FALSE(dialog->isVisible()) << c.typed;
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(allActionsEnabled());
        EXPECT_TRUE(prompt.shown.empty());
    }
}

TEST_F(PortSetTest, BadNamesKeepTheDialogOpen)
{
    // A name with no number, number 0, letters, trailing characters or no text at all is refused
    // before any open.
    for (const char* typed : {"COM", "COM0", "COMA", "COM1X", ""}) {
        prompt.shown.clear();
        show();
        setPort(typed);
        // A non-default baud that the failed attempt must not store.
        list("CbBaud")->setCurrentIndex(7);
        clickOk();
        ASSERT_EQ(prompt.shown.size(), 1u) << typed;
        EXPECT_EQ(prompt.shown[0].text.rfind("输入端口错误,请输入正确的端口名称", 0), 0u)
            << prompt.shown[0].text;
        EXPECT_EQ(prompt.shown[0].caption, "端口设置");
        EXPECT_EQ(prompt.shown[0].icon, Icon::None);
        EXPECT_TRUE(dialog->isVisible()) << typed;
        EXPECT_TRUE(okEnabled());
        EXPECT_TRUE(line.opens.empty());
        EXPECT_EQ(state.Remembered.baud, 0) << "not remembered";
        // The link was let go before the name was judged, and the bar says so.
        EXPECT_EQ(mainWindow.panelText().rfind("端口名称： 没有打开 (", 0), 0u) << mainWindow.panelText();
    }
}

TEST_F(PortSetTest, ListsChooseTheLineSettings)
{
    struct Case {
        int baud, dataBits, stopBits, parity, flow;
        LineSettings want;
    };
    // Each case holds list indices and then the settings expected on the line. Baud 4 is 38400, 0
    // is 2400, 7 is 115200 and 5 is 56000. Data index 0 is 7 bits. Parity index 0 gives 1, 1 gives
    // 2 and 2 gives 0, and flow index 0 is hardware.
    const Case cases[] = {
        {4, 1, 0, 2, 0, {38400, 8, 1, 0, true}},
        {0, 0, 1, 0, 1, {2400, 7, 2, 1, false}},
        {7, 1, 1, 1, 0, {115200, 8, 2, 2, true}},
        {5, 0, 0, 2, 1, {56000, 7, 1, 0, false}},
    };
    for (const Case& c : cases) {
        show();
        setTest(false);
        list("CbBaud")->setCurrentIndex(c.baud);
        list("CbDataBit")->setCurrentIndex(c.dataBits);
        list("CbStopBit")->setCurrentIndex(c.stopBits);
        list("CbParity")->setCurrentIndex(c.parity);
        list("CbFlowControl")->setCurrentIndex(c.flow);
        clickOk();
        ASSERT_FALSE(line.opens.empty());
        const LineSettings& got = line.opens.back().second;
        EXPECT_EQ(got.baud, c.want.baud);
        EXPECT_EQ(got.dataBits, c.want.dataBits);
        EXPECT_EQ(got.stopBits, c.want.stopBits);
        EXPECT_EQ(got.parity, c.want.parity);
        EXPECT_EQ(got.hardwareFlow, c.want.hardwareFlow);
    }
}

TEST_F(PortSetTest, AnsweredProbeConnects)
{
    show();
    // The fake line answers Y 50 ms after the next write, which is the probe.
    line.answerNextWrite("Y", 50);
    clickOk();
    // Only the probe command went out on the line.
    EXPECT_EQ(line.wire, "\x02k");
    EXPECT_TRUE(link().opened());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(PortSetTest, UnansweredProbeLeavesThePortClosed)
{
    show();
    mainWindow.paneButtonEnabled = true;
    // The test box is checked by default and the fake never answers, so the probe fails after its
    // 1000 ms window while the baud choice is still stored.
    list("CbBaud")->setCurrentIndex(6);
    clickOk();
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"端口没有打开\n打印机在 1000 毫秒内没有回答连接测试"});
    EXPECT_EQ(prompt.shown[0].caption, "端口设置");
    EXPECT_EQ(link().ComHandle(), kNoHandle);
    EXPECT_FALSE(link().opened());
    EXPECT_TRUE(dialog->isVisible());
    // After the failure the host disables the receive-pane button.
    EXPECT_FALSE(mainWindow.paneButtonEnabled);
    EXPECT_EQ(mainWindow.panelText(), "端口名称： 没有打开 (打印机在 1000 毫秒内没有回答连接测试)");
    EXPECT_TRUE(okEnabled());
    EXPECT_EQ(state.Remembered.baud, 6) << "remembered after a failed probe too";
    EXPECT_TRUE(state.Remembered.test);
}

TEST_F(PortSetTest, OpenFailureSaysWhy)
{
    // An EACCES open makes the message mention dialout, and the panel names /dev/ttyS0.
    line.openError = EACCES;
    show();
    // A parity choice that an open failure must not store.
    list("CbParity")->setCurrentIndex(1);
    clickOk();
    ASSERT_EQ(prompt.shown.size(), 1u);
    const std::string& text = prompt.shown[0].text;
    EXPECT_EQ(text.rfind("串口没有打开\n", 0), 0u) << text;
    EXPECT_NE(text.find("dialout"), std::string::npos) << text;
    EXPECT_EQ(prompt.shown[0].caption, "端口设置");
    EXPECT_EQ(mainWindow.panelText().rfind("端口名称： 没有打开 (/dev/ttyS0: ", 0), 0u) << mainWindow.panelText();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(okEnabled());
    EXPECT_FALSE(link().opened());
    EXPECT_EQ(state.Remembered.parity, 0) << "not remembered";
}

TEST_F(PortSetTest, ShowingAgainSelectsTheRememberedChoices)
{
    show();
    setPort("com5");
    setTest(false);
    list("CbBaud")->setCurrentIndex(7);
    list("CbParity")->setCurrentIndex(1);
    list("CbStopBit")->setCurrentIndex(1);
    list("CbFlowControl")->setCurrentIndex(1);
    clickOk();
    ASSERT_TRUE(link().opened());
    EXPECT_EQ(state.Remembered.baud, 7);
    EXPECT_EQ(state.Remembered.parity, 1);
    // usbIndex stays -1 for a serial link.
    EXPECT_EQ(state.Remembered.usbIndex, -1);

    // Showing again while the link is open restores every stored choice, including COM5 and the
    // unchecked test box.
    show();
    EXPECT_EQ(list("CbPortName")->currentText(), "COM5");
    EXPECT_EQ(list("CbBaud")->currentText(), "115200");
    EXPECT_EQ(list("CbParity")->currentText(), "偶校验");
    EXPECT_EQ(list("CbStopBit")->currentText(), "2");
    EXPECT_EQ(list("CbFlowControl")->currentText(), "软控制");
    EXPECT_EQ(list("CbDataBit")->currentText(), "8");
    EXPECT_FALSE(find<QCheckBox>("CbTestSuccess")->isChecked());
    EXPECT_TRUE(radio("RbCom")->isChecked());

    // Once the link is gone the dialog offers its usual speed again.
    closeLink();
    show();
    EXPECT_EQ(list("CbBaud")->currentText(), "38400");
    // The port name falls back to COM1 as well.
    EXPECT_EQ(list("CbPortName")->currentText(), "COM1");
}

TEST_F(PortSetTest, RadioHandlersEnableTheirControls)
{
    struct Case {
        const char* radio;
        int type;
        bool serial, lpt, usb, test;
    };
    // Type 0 is serial, 1 parallel, 2 USB API and 3 USB class. The test box is enabled only for
    // serial, and OK stays enabled for all of them.
    const Case cases[] = {
        {"RbLpt", 1, false, true, false, false},
        {"RbUSB", 2, false, false, true, false},
        {"RbUSB_PrinterMode", 3, false, false, true, false},
        {"RbCom", 0, true, false, false, true},
    };
    show();
    for (const Case& c : cases) {
        // Checking a radio runs its handler at once, and the handler sets SelectedPortType.
        radio(c.radio)->setChecked(true);
        EXPECT_EQ(state.SelectedPortType, c.type) << c.radio;
        for (const char* name :
             {"CbPortName", "CbBaud", "CbDataBit", "CbFlowControl", "CbParity", "CbStopBit"})
            EXPECT_EQ(list(name)->isEnabled(), c.serial) << c.radio << " " << name;
        EXPECT_EQ(list("CbLptName")->isEnabled(), c.lpt) << c.radio;
        EXPECT_EQ(list("CbUSBName")->isEnabled(), c.usb) << c.radio;
        EXPECT_EQ(find<QCheckBox>("CbTestSuccess")->isEnabled(), c.test) << c.radio;
        EXPECT_TRUE(okEnabled()) << c.radio;
    }
}

TEST_F(PortSetTest, ShowingWithAnOpenLinkChecksItsPortType)
{
    struct Case {
        int type;
        const char* checked;
        bool usbVisible, printerModeVisible, lptEnabled;
    };
    const Case cases[] = {
        {0, "RbCom", true, false, false},
        {1, "RbLpt", true, false, true},
        {2, "RbUSB", true, false, false},
        {3, "RbUSB_PrinterMode", false, true, false},
    };
    // The USB kinds need their printer plugged in: the dialog then finds it.
    for (const Case& c : cases) {
        // A fresh FakeLinks for each case, with its link already opened on the worker, as an
        // earlier session would leave it.
        FakeLinks fresh;
        LinkWorker freshWorker{fresh.link};
        ConnectResult r;
        freshWorker.run([&](PortIO&) { r = fresh.open(c.type); });
        ASSERT_TRUE(r.ok()) << r.message;
        // Reset to -1 so the check below shows that the handler set the type.
        state.SelectedPortType = -1;
        dialog = std::make_unique<TSetPort>(freshWorker, state, prompt, &mainWindow);
        dialog->show();
        ASSERT_TRUE(WaitUntil([this] { return !dialog->busy(); }));
        EXPECT_TRUE(radio(c.checked)->isChecked()) << c.type;
        EXPECT_EQ(state.SelectedPortType, c.type) << "its handler ran";
        // A class link hides RbUSB and shows the class radio. The only USB radio enabled is the
        // one for the open link's type, and the USB list is enabled for both USB types.
        EXPECT_EQ(radio("RbUSB")->isVisible(), c.usbVisible) << c.type;
        EXPECT_EQ(radio("RbUSB_PrinterMode")->isVisible(), c.printerModeVisible) << c.type;
        EXPECT_EQ(radio("RbUSB")->isEnabled(), c.type == kPortUsbApi) << c.type;
        EXPECT_EQ(radio("RbUSB_PrinterMode")->isEnabled(), c.type == kPortUsbClass) << c.type;
        EXPECT_EQ(list("CbLptName")->isEnabled(), c.lptEnabled) << c.type;
        EXPECT_EQ(list("CbUSBName")->isEnabled(), c.type >= kPortUsbApi) << c.type;
        dialog.reset();
    }
}

TEST_F(PortSetTest, ParallelLinkHidesTheReceivePaneAndTheReadingCommands)
{
    struct Case {
        int index;
        const char* portName;
        std::uint16_t base;
    };
    // Index 1 is stored as Lpt2 in that letter case. The bases are the values the register fake
    // must have claimed.
    const Case cases[] = {{0, "LPT1", kLpt1Base}, {1, "Lpt2", kLpt2Base}};
    for (const Case& c : cases) {
        prompt.shown.clear();
        show();
        // Both are preset to true so the test sees the parallel connect turn them off.
        mainWindow.commandsEnabled = true;
        mainWindow.paneShown = true;
        radio("RbLpt")->setChecked(true);
        list("CbLptName")->setCurrentIndex(c.index);
        clickOk();
        EXPECT_TRUE(prompt.messages().empty());
        EXPECT_EQ(link().kind(), kPortParallel);
        EXPECT_EQ(link().state().PortName, c.portName);
        EXPECT_TRUE(link().opened());
        EXPECT_EQ(lptRegisters.claims.back(), c.base); // open, close, open
        EXPECT_TRUE(lptRegisters.claimed);             // held for the link
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(mainWindow.paneShown);
        EXPECT_FALSE(mainWindow.commandsEnabled);
        EXPECT_EQ(mainWindow.panelText(), std::string("端口名称： ") + c.portName);
        EXPECT_EQ(state.Remembered.lptIndex, c.index);
    }
    // Bytes go out through the registers, the port claimed again for the write.
    EXPECT_TRUE(write("AB"));
    // The bytes went out through the fake registers.
    EXPECT_EQ(lptRegisters.received, "AB");
}

TEST_F(PortSetTest, ParallelPortThatCannotBeClaimedIsNotOpened)
{
    // A refused claim makes the message mention lp 组 and the panel name /dev/parport0, and the
    // link stays closed.
    lptRegisters.claimError = EACCES;
    show();
    mainWindow.paneButtonEnabled = true;
    radio("RbLpt")->setChecked(true);
    clickOk();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].rfind("端口没有打开\n", 0), 0u);
    EXPECT_NE(prompt.messages()[0].find("lp 组"), std::string::npos) << prompt.messages()[0];
    EXPECT_FALSE(link().opened());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(mainWindow.paneButtonEnabled);
    EXPECT_EQ(mainWindow.panelText().rfind("端口名称： 没有打开 (/dev/parport0: ", 0), 0u) << mainWindow.panelText();
}

TEST_F(PortSetTest, UsbApiPrintersAreListedAndOpenedByNumber)
{
    // API printers 0 and 3 make RbUSB shown and enabled, with the entries RIVUD-1 and RIVUD-4.
    usbApi.add(0);
    usbApi.add(3);
    show();
    EXPECT_TRUE(radio("RbUSB")->isVisible());
    EXPECT_TRUE(radio("RbUSB")->isEnabled());
    QStringList entries;
    for (int i = 0; i < list("CbUSBName")->count(); ++i)
        entries << list("CbUSBName")->itemText(i);
    EXPECT_EQ(entries, QStringList({"RIVUD-1", "RIVUD-4"}));
    radio("RbUSB")->setChecked(true);
    list("CbUSBName")->setCurrentIndex(1);
    clickOk();
    ASSERT_TRUE(link().opened());
    EXPECT_EQ(link().kind(), kPortUsbApi);
    // The open of the link, after the look for printers: the device's time-outs go with it.
    const std::vector<std::string> calls = usbApi.log();
    // Searches the call log from its end for the latest open of device 3. With reverse iterators,
    // opened - 1 is the call logged right after that open, which must be SetUSBTimeouts, and the
    // rbegin check makes sure such a call exists.
    const auto opened = std::find(calls.rbegin(), calls.rend(), "OpenDeviceX 3");
    ASSERT_NE(opened, calls.rend());
    ASSERT_NE(opened, calls.rbegin());
    EXPECT_EQ((opened - 1)->rfind("SetUSBTimeouts", 0), 0u);
    EXPECT_EQ(mainWindow.panelText(), "端口名称： RIVUD-4");
    EXPECT_TRUE(allActionsEnabled());

    // Showing the dialog closes the printer; cancel opens it again.
    show();
    // An open count of 0 shows the dialog let go of the printer while it is shown.
    EXPECT_EQ(usbApi.openCount(), 0u);
    EXPECT_TRUE(radio("RbUSB")->isChecked());
    click("BitBtn2");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(link().opened());
    EXPECT_EQ(usbApi.openCount(), 1u);
    // So does the close box.
    show();
    // Closing the window restores the link as cancel does.
    dialog->close();
    EXPECT_TRUE(WaitUntil([this] { return !dialog->busy(); }));
    EXPECT_TRUE(link().opened());
    EXPECT_EQ(usbApi.openCount(), 1u);

    // Number 3 is made busy before the search and 0 after it, so the chosen first entry, device 0,
    // fails only at the open.
    usbApi.add(3).busy = true;
    show();
    radio("RbUSB")->setChecked(true);
    list("CbUSBName")->setCurrentIndex(0);
    usbApi.add(0).busy = true;
    clickOk();
    // The API-mode failure uses its own message and the caption PortSet, and the panel names
    // printer 1 together with the busy reason.
    EXPECT_EQ(prompt.messages().back().rfind("Can't open the USB port!", 0), 0u);
    EXPECT_EQ(prompt.shown.back().caption, "PortSet");
    EXPECT_EQ(mainWindow.panelText(), "端口名称： 没有打开 (USB printer 1: 打印机忙:另一个程序正占用它)");
}

TEST_F(PortSetTest, UsbClassPrintersWhenNoApiPrinterIsFound)
{
    // Two class printers and no API printer, so only the class-mode radio is shown.
    usbClass.add();
    usbClass.add();
    show();
    EXPECT_FALSE(radio("RbUSB")->isVisible());
    EXPECT_TRUE(radio("RbUSB_PrinterMode")->isVisible());
    EXPECT_EQ(list("CbUSBName")->count(), 2);
    radio("RbUSB_PrinterMode")->setChecked(true);
    list("CbUSBName")->setCurrentIndex(1);
    clickOk();
    ASSERT_TRUE(link().opened());
    EXPECT_EQ(link().kind(), kPortUsbClass);
    // Entry index 1 opens class number 2 and is stored as usbIndex 1. Bytes written afterwards
    // reach printers[1].
    EXPECT_EQ(usbClass.openNumber, 2);
    EXPECT_EQ(mainWindow.panelText(), "端口名称： 类模式USB-2");
    EXPECT_EQ(state.Remembered.usbIndex, 1);
    EXPECT_TRUE(write("\x02k"));
    EXPECT_EQ(usbClass.printers[1].received, "\x02k");

    // A busy first printer makes the open fail with the class-mode message and the usual caption.
    usbClass.printers[0].busy = true;
    show();
    list("CbUSBName")->setCurrentIndex(0);
    clickOk();
    EXPECT_EQ(prompt.messages().back().rfind("USB接口没有打开!", 0), 0u);
    EXPECT_EQ(prompt.shown.back().caption, "端口设置");
}

TEST_F(PortSetTest, ParallelChoiceClosesAnOpenSerialLink)
{
    // A serial link is opened with the test off. The parallel choice must then close it, leaving
    // no handle and one close on the line.
    show();
    setTest(false);
    clickOk();
    ASSERT_TRUE(link().opened());
    show();
    radio("RbLpt")->setChecked(true);
    clickOk();
    EXPECT_EQ(link().ComHandle(), kNoHandle);
    EXPECT_EQ(line.closes, 1);
}

TEST_F(PortSetTest, UsbWithoutPrintersDoesNothing)
{
    // No USB printers exist, so OK with the USB radio does nothing. There is no prompt and no
    // open, the panel is untouched and the dialog stays shown, though the type is stored.
    show();
    radio("RbUSB")->setChecked(true);
    list("CbBaud")->setCurrentIndex(0);
    clickOk();
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(okEnabled());
    EXPECT_TRUE(line.opens.empty());
    EXPECT_EQ(state.SelectedPortType, kPortUsbApi);
    EXPECT_EQ(mainWindow.panelText(), "untouched");
}

TEST_F(PortSetTest, CancelCloses)
{
    // An open USB printer is opened again on the way out, as the dialog let go of it.
    struct Case {
        int type;
        bool opened;
        const char* checked;
        QDialog::DialogCode result;
    };
    // Cancel rejects for serial whether or not a link was open. An open USB link is opened again
    // on the way out, and the result is then Accepted.
    const Case cases[] = {
        {kPortSerial, true, "RbCom", QDialog::Rejected},
        {kPortSerial, false, "RbCom", QDialog::Rejected},
        {kPortUsbApi, true, "RbUSB", QDialog::Accepted},
        {kPortUsbClass, true, "RbUSB_PrinterMode", QDialog::Accepted},
    };
    for (const Case& c : cases) {
        FakeLinks fresh;
        LinkWorker freshWorker{fresh.link};
        if (c.opened) {
            ConnectResult r;
            freshWorker.run([&](PortIO&) { r = fresh.open(c.type); });
            ASSERT_TRUE(r.ok()) << r.message;
        }
        // Showing and cancelling must not open the serial line, so this count stays the same.
        const std::size_t opens = fresh.line.opens.size();
        dialog = std::make_unique<TSetPort>(freshWorker, state, prompt, &mainWindow);
        dialog->show();
        ASSERT_TRUE(WaitUntil([this] { return !dialog->busy(); }));
        click("BitBtn2");
        EXPECT_FALSE(dialog->isVisible()) << c.type;
        EXPECT_EQ(dialog->result(), c.result) << c.type;
        EXPECT_TRUE(radio(c.checked)->isChecked()) << c.type;
        EXPECT_EQ(fresh.line.opens.size(), opens);
        EXPECT_TRUE(prompt.shown.empty());
        EXPECT_EQ(fresh.link.opened(), c.opened);
        dialog.reset();
    }
}

TEST_F(PortSetTest, WorksWithoutAMainWindow)
{
    // A null host still lets the connect succeed, with no window to notify.
    TSetPort d(work, state, prompt, nullptr);
    d.show();
    ASSERT_TRUE(WaitUntil([&] { return !d.busy(); }));
    d.findChild<QCheckBox*>("CbTestSuccess")->setChecked(false);
    d.findChild<QPushButton*>("CbConnect")->click();
    ASSERT_TRUE(WaitUntil([&] { return !d.busy(); }));
    EXPECT_TRUE(link().opened());
    EXPECT_FALSE(d.isVisible());
}

// Against the simulated printer on a real terminal.
class PortSetE2E : public ::testing::Test, public PortSetFixture {
protected:
    // Options is static so the base-member initialiser can call it. The simulator starts before
    // any test shows the dialog.
    PortSetE2E() : printer(Options())
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
    }
    static sim::SimOptions Options()
    {
        sim::SimOptions o;
        // The process id keeps simulator link paths apart between test processes running at once.
        o.linkPath = SimulatorLinkPath() + "-portset-" + std::to_string(::getpid());
        return o;
    }
    LinkWorker& worker() override { return work; }

    sim::SimPrinter printer;
    Link port;
    // port is declared before work, which is built around it.
    LinkWorker work{port};
};

TEST_F(PortSetE2E, SimulatorPortsConnectWithTheProbe)
{
    const std::string linkPath = Options().linkPath;
    // Both the pty path and the link path are accepted as typed port names, and each connects
    // through the probe.
    for (const std::string& typed : {printer.path(), linkPath}) {
        printer.clearReceived();
        show();
        // The link path is listed at index 8 or later, after COM1 to COM8.
        EXPECT_GE(list("CbPortName")->findText(QString::fromStdString(linkPath)), 8) << "listed after COM8";
        setPort(typed);
        // Baud index 2 is 9600, as the simulator's line settings confirm.
        list("CbBaud")->setCurrentIndex(2);
        clickOk();
        // The streamed text is evaluated only when the expectation fails, that is when shown is
        // not empty, so front() is valid there.
        EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().text;
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(link().opened());
        EXPECT_EQ(link().state().ComPortName, typed);
        EXPECT_EQ(mainWindow.panelText(), "端口名称： " + typed);
        EXPECT_EQ(printer.received(), "\x02k");
        EXPECT_EQ(printer.lineSettings().baud, 9600);
    }
    // The paths that connected are offered first next time, newest on top.
    EXPECT_EQ(state.recentPorts.items(), (std::vector<std::string>{linkPath, printer.path()}));
    show();
    EXPECT_EQ(list("CbPortName")->itemText(0).toStdString(), linkPath);
    EXPECT_EQ(list("CbPortName")->itemText(1).toStdString(), printer.path());
    EXPECT_EQ(list("CbPortName")->itemText(2), QStringLiteral("COM1"));
}

TEST_F(PortSetE2E, SilentPrinterLeavesThePortClosedWithoutFreezing)
{
    printer.setSilent(true);
    show();
    mainWindow.paneButtonEnabled = true;
    setPort(printer.path());
    bool ranDuringProbe = false;
    bool okEnabledThen = true;
    // The zero-delay timer on the dialog can only fire if the event loop runs while the probe
    // waits. It records whether OK was disabled at that moment.
    QTimer::singleShot(0, dialog.get(), [&] {
        ranDuringProbe = true;
        okEnabledThen = okEnabled();
    });
    clickOk();
    EXPECT_TRUE(ranDuringProbe) << "the dialog's events run while the probe waits";
    EXPECT_FALSE(okEnabledThen);
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"端口没有打开\n打印机在 1000 毫秒内没有回答连接测试"});
    EXPECT_EQ(link().ComHandle(), kNoHandle);
    EXPECT_FALSE(link().opened());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(mainWindow.paneButtonEnabled);
    EXPECT_TRUE(okEnabled());
}

TEST_F(PortSetE2E, UncheckedTestConnectsWithoutAnAnswer)
{
    // A silent printer with the test unchecked: the open succeeds without any answer.
    printer.setSilent(true);
    show();
    setPort(printer.path());
    setTest(false);
    clickOk();
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(link().opened());
    EXPECT_NE(link().ComHandle(), kNoHandle);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(allActionsEnabled());
}

} // namespace
} // namespace kova::test
