// The main window as a user drives it, against the simulated printer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

#include "SimPrinter.h"
#include "platform/RecordingPrompt.h"
#include "support/QtWait.h"
#include "support/TempDir.h"
#include "terminal/forms/FormMain.h"
#include "terminal/forms/ReceiveArea.h"
#include "terminal/forms/ReceiveView.h"
#include "terminal/forms/SendArea.h"

namespace kova {
namespace {

// Polls done until it holds or more than ms milliseconds have passed, and returns which of the two
// happened. done is checked before the clock, so a condition that already holds succeeds even with
// ms of 0. Each pass runs queued events for up to 20 ms and then sleeps 2 ms, so signals posted
// from the link's worker thread reach the window while the test waits. Given a done that never
// holds, it becomes an event-pumping delay of just over ms.
bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        usleep(2000);
    }
    return true;
}

using test::ReadBytes;

// Each test gets a fresh window whose message boxes and file choices go through a RecordingPrompt.
// Their texts and captions can be read back afterwards, and file choices and confirm answers are
// queued beforehand in prompt.files and prompt.confirmAnswers.
class MainFormTest : public ::testing::Test {
protected:
    // Must stay declared above form: members are built in declaration order, and form takes
    // prompt's address when it is built.
    RecordingPrompt prompt;
    TMainForm form{&prompt};

    // Looks a child up by object name. A missing one fails the current test without stopping it
    // and comes back null, which is why the action loop below checks for null before use.
    template <typename T> T* get(const char* name)
    {
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPlainTextEdit* memoSend() { return get<QPlainTextEdit>("MemoSend"); }
    // The receive view's text as it is displayed, so it follows the receive area's hex switch
    // Cb_ShowHex1.
    QString shown() { return get<TReceiveView>("MemoRecive")->text(); }

    // The link as the port settings dialog would leave it.
    void connectTo(sim::SimPrinter& printer, bool softwareFlow = false, bool tested = false)
    {
        // Opens the link directly on the worker at 115200 baud to the simulator's device path.
        // Flow control is hardware unless softwareFlow is set, and tested carries the
        // connection-test choice that device configuration looks at before probing. An ASSERT here
        // ends only this helper, not the calling test.
        SerialSpec c;
        c.port = printer.path();
        c.baud = BaudRate::Bps115200;
        c.flow = softwareFlow ? Flow::Software : Flow::Hardware;
        c.test = tested;
        ASSERT_TRUE(test::OpenOn(form.session().worker(), c));
    }
    // The window's jobs have ended and what they sent back has been shown.
    void settle() { ASSERT_TRUE(WaitFor([&] { return form.idle(); }, 10000)); }
    std::string tempPath(const char* stem) { return temp.file(stem); }
    test::TempDir temp{"kova-form"};
};

TEST_F(MainFormTest, EveryCommandHasItsNameTextAndKey)
{
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Vexa条码打印机调测软件"));
    EXPECT_EQ(form.size(), QSize(717, 575));
    struct Item {
        const char* name;
        const char* text;
        const char* key;
    };
    // Each row gives an action's object name, its text and its shortcut. An empty key expects no
    // shortcut, since QKeySequence of an empty string is empty. Menu and toolbar actions are
    // separate objects, so the same text appears under two names.
    const Item items[] = {
        {"N5", "前一页", ""},
        {"m_new", "后一页", ""},
        {"m_open", "打开", "Ctrl+O"},
        {"m_save", "保存", "Ctrl+S"},
        {"m_saveAs", "另存为", ""},
        {"m_exit", "退出", "Ctrl+Q"},
        {"m_portSet", "端口设置", "Ctrl+M"},
        {"m_send", "发送", "Ctrl+P"},
        {"m_resert", "复位", "Ctrl+R"},
        {"m_upgrade", "升级程序", ""},
        {"SOH1", "SOH", "Ctrl+F1"},
        {"STX1", "STX", "Ctrl+F2"},
        {"CR1", "CR", "Ctrl+F3"},
        {"m_cut", "剪切", "Ctrl+X"},
        {"m_copy", "复制", "Ctrl+C"},
        {"m_paste", "粘贴", "Ctrl+V"},
        {"m_commonMode", "显示接收栏", "Ctrl+G"},
        {"m_state", "显示状态栏", "Ctrl+W"},
        {"m_deviceSet", "设备配置", "Ctrl+E"},
        {"m_downFile", "下载文件", "Ctrl+D"},
        {"m_version", "查询版本号", ""},
        {"m_queryFont", "查询字库", ""},
        {"m_queryLogo", "查询位图", ""},
        {"m_clearFont", "清空字库", ""},
        {"Device", "sss", ""},
        {"m_help", "帮助系统", "F1"},
        {"m_about", "关于...", ""},
        {"btnResert", "复    位", ""},
        {"btnCheckSelf", "打印自检页", ""},
        {"btnQueryVersion", "查询版本号", ""},
        {"BtQurityZK", "查询字库", ""},
        {"BtQurityWT", "查询位图", ""},
        {"Tb_previous", "前一页", ""},
        {"Tb_next", "后一页", ""},
        {"Tb_open", "打开", ""},
        {"Tb_Save", "保存", ""},
        {"Tb_PortSet", "端口设置", ""},
        {"Tb_Send", "发送", ""},
        {"Tb_SetEEp", "设备设置", ""},
        {"TbDownLoad", "下载文件", ""},
        {"Bt_commmode", "隐藏接收栏", ""},
        {"BT_rwMode", "显示接收栏", ""},
    };
    for (const Item& i : items) {
        auto* a = get<QAction>(i.name);
        if (!a)
            continue;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.text)) << i.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(i.key)) << i.name;
    }
    EXPECT_FALSE(get<QAction>("Device")->isVisible());
    EXPECT_FALSE(get<QAction>("Bt_commmode")->isVisible());
    // On page 1, with no receive pane shown, these five start disabled: the two previous-page
    // actions and the three receive-pane switches.
    for (const char* off : {"m_commonMode", "Bt_commmode", "BT_rwMode", "N5", "Tb_previous"})
        EXPECT_FALSE(get<QAction>(off)->isEnabled()) << off;
    // The page counter starts at page 1 of 20; the paging test walks to the end of those 20.
    EXPECT_EQ(get<QLabel>("showPage")->text(), QString::fromUtf8("第( 1 )页  共( 20 )页"));
    EXPECT_EQ(get<QLabel>("MainStatusBarPanel0")->text(), QString::fromUtf8("端口名称："));
    // isVisibleTo is used because this fixture never shows the form, so isVisible would be false
    // for every child.
    EXPECT_FALSE(get<QWidget>("Panel2")->isVisibleTo(&form));
}

TEST_F(MainFormTest, SendingNeedsAnOpenPortAndSomethingToSend)
{
    memoSend()->setPlainText("<\\x02>k");
    form.m_sendClick();
    // Exactly one prompt: the refusal comes before anything else is asked.
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.shown.back().text, "端口没有打开,请先打开端口!");
    EXPECT_EQ(prompt.shown.back().caption, "发送");

    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    connectTo(printer);
    memoSend()->clear();
    form.m_sendClick();
    EXPECT_EQ(prompt.shown.back().text, "没有数据发送");
    // The check waits rather than checking once, so it holds whether the send action comes back at
    // once or only after the worker answers.
    ASSERT_TRUE(WaitFor([&] { return get<QAction>("Tb_Send")->isEnabled(); }));
    EXPECT_EQ(printer.receivedCount(), 0u);
}

TEST_F(MainFormTest, TypedCommandsReachThePrinterAndRepliesShowInBothViews)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    connectTo(printer);
    form.m_commonModeClick(); // show the receive pane
    ASSERT_TRUE(form.ReceivePaneShown());

    // Escapes and line breaks are translated before sending. <\x02> becomes one 0x02 byte, the
    // line break becomes CR LF, the two Chinese characters take two bytes each and <\x00> becomes
    // a zero byte, so 1+1+2+4+1 = 9 bytes reach the printer.
    memoSend()->setPlainText(QString::fromUtf8("<\\x02>v\n中文<\\x00>"));
    form.m_sendClick();
    // Neither way to send works while a send runs.
    EXPECT_FALSE(get<QAction>("Tb_Send")->isEnabled());
    EXPECT_FALSE(get<QAction>("m_send")->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return printer.receivedCount() >= 9; }));
    EXPECT_EQ(printer.received(), std::string("\x02v\r\n\xD6\xD0\xCE\xC4\0", 9));
    // The simulator answers the 0x02 v command with its version line. Because nothing else claims
    // it, the line lands in the receive pane.
    ASSERT_TRUE(WaitFor([&] { return shown() == QString::fromUtf8("Vexa LP-2824 V1.20"); }))
        << shown().toStdString();
    ASSERT_TRUE(WaitFor([&] { return get<QAction>("Tb_Send")->isEnabled(); }));

    // A reply with a zero byte and a line break: every byte shows.
    printer.send(std::string("\r\nOK\0!", 6));
    // In text view CR LF shows as one line break and the zero byte as U+2400, so every byte stays
    // visible.
    ASSERT_TRUE(WaitFor([&] { return shown().endsWith(QString::fromUtf8("\nOK\u2400!")); }))
        << shown().toStdString();
    get<QCheckBox>("Cb_ShowHex1")->setChecked(true);
    // Switching to hex redraws the whole buffer at once. '0', the last character of the version,
    // becomes 30, the CR LF pair becomes a line break instead of hex pairs, and the zero byte
    // shows as 00.
    EXPECT_TRUE(shown().endsWith("30 \n4F 4B 00 21 ")) << shown().toStdString();
    printer.send("Y");
    // A byte that arrives while hex view is on is appended in hex: 'Y' shows as 59.
    ASSERT_TRUE(WaitFor([&] { return shown().endsWith("21 59 "); })) << shown().toStdString();
    get<QCheckBox>("Cb_ShowHex1")->setChecked(false);
    // Leaving hex redraws everything as text, including the byte that arrived while hex was on.
    EXPECT_TRUE(shown().endsWith(QString::fromUtf8("\nOK\u2400!Y"))) << shown().toStdString();
}

TEST_F(MainFormTest, LeavingHexViewWithBadTextSpringsBack)
{
    // Cb_ShowHex is the send area's hex switch, separate from the receive area's Cb_ShowHex1.
    auto* box = get<QCheckBox>("Cb_ShowHex");
    // Empty: just unchecks.
    box->setChecked(true);
    // Empty text converts to nothing, so no prompt appears.
    box->setChecked(false);
    EXPECT_TRUE(prompt.messages().empty());

    memoSend()->setPlainText("A");
    box->setChecked(true);
    // Each byte becomes two hex digits and a space, and the current page, page 1 at index 0, is
    // marked as hex.
    EXPECT_EQ(memoSend()->toPlainText(), "41 ");
    EXPECT_TRUE(form.sendArea().pages().PageIsHex[0]);
    memoSend()->setPlainText("0x41");
    box->setChecked(false);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0], "有非法字符,不能转换,输入字符应在\"0~9,A~F,a~f\"之间!\n第 1 行, 第 2 列");
    EXPECT_EQ(prompt.shown.back().caption, "Vexa条码打印机调测软件");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(memoSend()->toPlainText(), "0x41");

    memoSend()->setPlainText("414");
    // Three digits in a row make no byte. The error points at the third digit, column 3, and the
    // box is again put back to checked.
    box->setChecked(false);
    EXPECT_EQ(prompt.messages().back(), "输入语法错误,请连续输入1~2个字符\n第 1 行, 第 3 列");
    EXPECT_TRUE(box->isChecked());

    // Fixed, the next uncheck converts: the guard swallowed only the program's own click.
    memoSend()->setPlainText("41 0D 0A 42");
    // A valid uncheck converts: 41 becomes A, 0D 0A becomes one line break, 42 becomes B, and the
    // page loses its hex mark.
    box->setChecked(false);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(memoSend()->toPlainText(), "A\nB");
    EXPECT_FALSE(form.sendArea().pages().PageIsHex[0]);
}

TEST_F(MainFormTest, PagesKeepTheirTextAcrossViews)
{
    memoSend()->setPlainText(QString::fromUtf8("A<\\x01>\n打印"));
    // m_newClick moves to the next page (its text is 后一页). That page starts empty and turns on the
    // previous-page action N5.
    form.m_newClick();
    EXPECT_EQ(get<QLabel>("showPage")->text(), QString::fromUtf8("第( 2 )页  共( 20 )页"));
    EXPECT_EQ(memoSend()->toPlainText(), "");
    EXPECT_TRUE(get<QAction>("N5")->isEnabled());
    // Hex is switched on while page 2 is current. Going back with N5 shows page 1 in hex as well:
    // A is 41, <\x01> is 01, the line break splits the hex lines, and the Chinese word is four
    // bytes.
    get<QCheckBox>("Cb_ShowHex")->setChecked(true); // page 2 goes to hex view
    form.N5Click();
    EXPECT_EQ(memoSend()->toPlainText(), "41 01 \nB4 F2 D3 A1 ");
    get<QCheckBox>("Cb_ShowHex")->setChecked(false);
    // Turning hex off on page 1 brings the text back exactly, with the escape written as <\x01>
    // again rather than as a raw control character.
    EXPECT_EQ(memoSend()->toPlainText(), QString::fromUtf8("A<\\x01>\n打印"));
    EXPECT_FALSE(get<QAction>("N5")->isEnabled());
    // Starting from page 1, nineteen more steps reach page 20 of 20, where both next-page actions
    // turn off.
    for (int i = 0; i < 19; ++i)
        form.m_newClick();
    EXPECT_FALSE(get<QAction>("m_new")->isEnabled());
    EXPECT_FALSE(get<QAction>("Tb_next")->isEnabled());
}

TEST_F(MainFormTest, SaveOpenAndAFailedSave)
{
    // The file name ends in the stem, so its last three characters are "Cmd".
    const std::string path = tempPath("Cmd");
    memoSend()->setPlainText("A<\\x01>\nB");
    prompt.files.push_back(FileChoice{path, 0});
    form.m_saveClick();
    // The chosen name is stored lower-cased, with ".txt" added by filter 0, so a name ending in
    // "Cmd" is saved as one ending in "cmd.txt".
    const std::string saved = path.substr(0, path.size() - 3) + "cmd.txt"; // the *.txt filter's name
    // The file holds the bytes, not the typed form: the escape is stored as 0x01 and the line
    // break as CR LF.
    EXPECT_EQ(ReadBytes(saved), "A\x01\r\nB");
    // Open it back in hex view: one line of pairs.
    get<QCheckBox>("Cb_ShowHex")->setChecked(true);
    prompt.files.push_back(FileChoice{saved, 0});
    form.m_openClick();
    // Opened in hex view, the file's CR LF stays as the pair 0D 0A on a single line, unlike the
    // receive view's hex, which breaks the line there.
    EXPECT_EQ(memoSend()->toPlainText(), "41 01 0D 0A 42 ");

    // A folder that does not exist makes the write fail.
    prompt.files.push_back(FileChoice{"/nonexistent-folder/x.txt", 1});
    form.m_saveAsClick();
    ASSERT_FALSE(prompt.messages().empty());
    // rfind at position 0 is a starts-with test. The message is the fixed text, the path and a
    // colon, followed by the system's reason.
    EXPECT_EQ(prompt.messages().back().rfind("保存文件失败\n/nonexistent-folder/x.txt: ", 0), 0u)
        << prompt.messages().back();
}

TEST_F(MainFormTest, ReceiveSaveAsksEveryTime)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    connectTo(printer);
    form.m_commonModeClick();
    // The simulator sends the six characters of an escape as plain bytes, then CR LF.
    printer.send("<\\x41>\r\n");
    ASSERT_TRUE(WaitFor([&] { return !shown().isEmpty(); }));
    const std::string dir = tempPath("");
    // One file choice is queued per click, since the receive save asks for a name each time.
    // "REPORT" with filter 0 is saved as report.txt, while "b.bin" with filter 1 keeps its name.
    prompt.files.push_back(FileChoice{dir + "REPORT", 0});
    prompt.files.push_back(FileChoice{dir + "b.bin", 1});
    get<QPushButton>("B_ReceiveSave")->click();
    get<QPushButton>("B_ReceiveSave")->click();
    // Received bytes that look like an escape are saved as they came.
    EXPECT_EQ(ReadBytes(dir + "report.txt"), "<\\x41>\r\n");
    EXPECT_EQ(ReadBytes(dir + "b.bin"), "<\\x41>\r\n");
    // Button9 empties both the displayed text and the byte buffer behind it.
    get<QPushButton>("Button9")->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(form.receiveArea().pane().bytes().empty());
}

TEST_F(MainFormTest, AVanishedPrinterEndsTheLinkAndTheWindowGoesOn)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    connectTo(printer);
    // The port label is filled in by hand, so the test can see it reset when the link ends.
    get<QLabel>("MainStatusBarPanel0")->setText(QString::fromUtf8("端口名称： sim"));
    form.m_commonModeClick();
    // vanish removes the simulated device. The worker then closes the link, the port label goes
    // back to its bare caption, and panel 1 reports the port as 已不在.
    printer.vanish();
    ASSERT_TRUE(WaitFor([&] { return !form.link().opened(); }));
    ASSERT_TRUE(WaitFor(
        [&] { return get<QLabel>("MainStatusBarPanel0")->text() == QString::fromUtf8("端口名称："); }));
    EXPECT_NE(get<QLabel>("MainStatusBarPanel1")->text().indexOf(QString::fromUtf8("已不在")), -1);
    memoSend()->setPlainText("x");
    // With the link closed, a send is refused the same way as when no port was ever opened.
    form.m_sendClick();
    EXPECT_EQ(prompt.messages().back(), "端口没有打开,请先打开端口!");
}

TEST_F(MainFormTest, ClosingDuringAStalledSendDoesNotHang)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    // Software flow control is used so that the XOFF the printer holds stops the send part way.
    connectTo(printer, true);
    printer.holdXoff(true);
    usleep(50000);
    // A 5000-byte send, which the held XOFF keeps from finishing, so the worker stays busy.
    memoSend()->setPlainText(QString(5000, 'x'));
    form.m_sendClick();
    ASSERT_TRUE(WaitFor([&] { return form.session().worker().busy(); }));
    // The first close asks whether to quit during the send, and the queued false answers cancel.
    prompt.confirmAnswers = {false};
    form.close();
    EXPECT_FALSE(get<QAction>("Tb_Send")->isEnabled()); // cancel: the send goes on
    EXPECT_TRUE(form.session().worker().busy());
    QElapsedTimer t;
    t.start();
    form.close(); // OK this time
    // The second close must stop the stalled send and close the port within 2.5 s, without waiting
    // for XON.
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_FALSE(form.session().worker().busy());
    EXPECT_EQ(form.link().ComHandle(), kNoHandle);
}

TEST_F(MainFormTest, ControlButtonsInsertAtTheCaretInBothViews)
{
    memoSend()->setPlainText("AB");
    QTextCursor c = memoSend()->textCursor();
    // The caret is placed between A and B, and SOH is inserted there as its escape text <\x01>.
    c.setPosition(1);
    memoSend()->setTextCursor(c);
    get<QPushButton>("BtSOH")->click();
    EXPECT_EQ(memoSend()->toPlainText(), "A<\\x01>B");
    // After the switch to hex, the caret sits at the end of "41 01 42 ", so STX and CR are added
    // there as 02 and 0D.
    get<QCheckBox>("Cb_ShowHex")->setChecked(true);
    get<QAction>("STX1")->trigger();
    get<QPushButton>("BtCR")->click();
    EXPECT_TRUE(memoSend()->toPlainText().endsWith("42 02 0D ")) << memoSend()->toPlainText().toStdString();
}

TEST_F(MainFormTest, QueriesShowTheirReplyNotTheReceivePane)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    connectTo(printer);
    form.m_commonModeClick();
    // The version query takes the reply for itself and shows it in a box prefixed with 版本号是:, so
    // the pane stays empty even though it is shown.
    get<QAction>("btnQueryVersion")->trigger();
    settle();
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_EQ(prompt.messages().back(), "版本号是:Vexa LP-2824 V1.20");
    EXPECT_TRUE(shown().isEmpty()); // the reply went to the box, not the pane
    // The font query also answers in a box captioned with its own name.
    get<QAction>("BtQurityZK")->trigger();
    settle();
    EXPECT_EQ(prompt.shown.back().caption, "查询字库");
    // An unsolicited line after the queries still reaches the pane, so the queries gave listening
    // back.
    printer.send("after");
    ASSERT_TRUE(WaitFor([&] { return shown() == "after"; })) << shown().toStdString();
}

TEST_F(MainFormTest, DownloadAndUpgradeNeedAnOpenPort)
{
    // TbDownLoad checks the port before opening anything.
    get<QAction>("TbDownLoad")->trigger();
    EXPECT_EQ(prompt.shown.back().text, "端口没有打开,请先打开端口!");
    EXPECT_EQ(prompt.shown.back().caption, "下载文件");
    // The upgrade also refuses, under its own caption; settle lets any job it started end before
    // the check.
    get<QAction>("m_upgrade")->trigger();
    settle();
    EXPECT_EQ(prompt.shown.back().caption, "升级程序");
}

TEST_F(MainFormTest, DeviceConfigurationOpensTheModelAForm)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    connectTo(printer); // opened without the connection test: no probe
    // ModalCloser records the object name of each modal window that opens.
    test::ModalCloser closer;
    get<QAction>("Tb_SetEEp")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !closer.opened.isEmpty(); }));
    EXPECT_EQ(closer.opened, QStringList{"FormEeprom"});
    // Without the connection test no probe is sent, so the printer receives nothing and the model
    // A form FormEeprom opens.
    EXPECT_EQ(printer.receivedCount(), 0u);
}

TEST_F(MainFormTest, AKovaPrinterGetsTheModelBFormWithTheReceivePaneShownOrNot)
{
    // The probe's reply is the probe's: the receive pane never takes it, or
    // model B's printer would get model A's words.
    sim::SimOptions o;
    o.version = "Kova LP-9 V2.00";
    sim::SimPrinter printer(o);
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    connectTo(printer, false, true); // only a link opened with the connection test is probed
    // The remembered choice of the port dialog says the test was chosen.
    form.session().portSetState().Remembered.test = true;
    // Each pass runs with the pane shown and then hidden; the pane is toggled only when its state
    // differs from the one wanted.
    for (const bool paneShown : {true, false}) {
        if (form.ReceivePaneShown() != paneShown)
            form.m_commonModeClick(); // Ctrl+G
        for (int attempt = 0; attempt < 3; ++attempt) {
            SCOPED_TRACE(std::string(paneShown ? "pane shown, " : "pane hidden, ") + std::to_string(attempt));
            // The worker is at a different point of its listening each time.
            WaitFor([] { return false; }, 37 * attempt);
            test::ModalCloser closer;
            get<QAction>("m_deviceSet")->trigger();
            ASSERT_TRUE(WaitFor([&] { return !closer.opened.isEmpty(); }));
            // The version reply here leads to EepRomType3. The pane never shows the probe's reply,
            // and it keeps its visibility.
            EXPECT_EQ(closer.opened, QStringList{"EepRomType3"});
            EXPECT_TRUE(shown().isEmpty());
            EXPECT_EQ(form.ReceivePaneShown(), paneShown);
        }
    }
}

// Runs step on each modal window as it opens, once.
class OnModal : public QObject {
public:
    // Starts polling every 10 ms as soon as it is constructed.
    explicit OnModal(std::function<void(QWidget*)> step) : step_(std::move(step)) { startTimer(10); }
    int seen = 0;

protected:
    // A modal window that differs from the last one seen is counted once. last_ is set before step
    // runs, so ticks that come while the step is waiting see the same window and return. Only the
    // latest window is remembered, so a window that comes back to the front after another closes
    // would count again.
    void timerEvent(QTimerEvent*) override
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last_)
            return;
        last_ = modal;
        ++seen;
        step_(modal);
    }

private:
    std::function<void(QWidget*)> step_;
    QWidget* last_ = nullptr;
};

TEST_F(MainFormTest, AChatteringPrinterSpoilsNoReplyAndThePaneShowsOnlyItsChatter)
{
    sim::SimOptions o;
    // The simulator sends a numbered status line on its own every 20 ms.
    o.chatterEveryMs = 20;
    sim::SimPrinter printer(o);
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    printer.LoadModelADefaults();
    connectTo(printer, false, true);
    form.session().portSetState().Remembered.test = true;
    form.m_commonModeClick();
    // Whole status lines and nothing else, whatever ran meanwhile.
    auto onlyChatter = [&] {
        // The whole receive buffer must be nothing but complete lines of '#', digits and CR LF.
        // Any reply, configuration byte or download echo that reaches the pane, or a broken line,
        // fails the match.
        static const QRegularExpression lines(QStringLiteral("^(#[0-9]+\r\n)*$"));
        return lines.match(QString::fromStdString(form.receiveArea().pane().bytes())).hasMatch();
    };
    // Several status lines have already arrived before any job starts.
    ASSERT_TRUE(WaitFor([&] { return shown().contains("#3"); }));

    get<QAction>("btnQueryVersion")->trigger();
    settle();
    EXPECT_EQ(prompt.messages().back(), "版本号是:Vexa LP-2824 V1.20");
    EXPECT_TRUE(onlyChatter()) << form.receiveArea().pane().bytes();

    {
        // Reads the configuration from the printer, waits up to 20 s for the read button to come
        // back, then closes the dialog.
        OnModal readIt([](QWidget* modal) {
            modal->findChild<QPushButton*>("btnReadPrint")->click();
            ASSERT_TRUE(WaitFor(
                [modal] { return modal->findChild<QPushButton*>("btnReadPrint")->isEnabled(); }, 20000));
            modal->close();
        });
        get<QAction>("m_deviceSet")->trigger();
        // Done once the dialog has been seen one time, has closed, and the window's jobs are over.
        ASSERT_TRUE(WaitFor(
            [&] { return readIt.seen == 1 && form.idle() && !QApplication::activeModalWidget(); }, 30000));
    }
    EXPECT_EQ(prompt.messages().back(), "打印机配置信息读取完毕!");

    const std::string file = tempPath("label.prn");
    { std::ofstream(file, std::ios::binary) << std::string(20000, 'L'); }
    // Used up by the file choice that Button1 opens inside the download dialog.
    prompt.files.push_back(FileChoice{file, 0});
    // Cleared so that only the download's bytes are counted.
    printer.clearReceived();
    {
        OnModal sendIt([](QWidget* modal) {
            modal->findChild<QPushButton*>("Button1")->click();
            modal->findChild<QPushButton*>("BtDownLoad")->click();
            ASSERT_TRUE(
                WaitFor([modal] { return modal->findChild<QPushButton*>("Button1")->isEnabled(); }, 20000));
            modal->close();
        });
        get<QAction>("m_downFile")->trigger();
        ASSERT_TRUE(WaitFor([&] { return sendIt.seen == 1 && !QApplication::activeModalWidget(); }, 30000));
    }
    EXPECT_EQ(prompt.messages().back(), "下载完毕!请执行其他操作!");
    // The terminal holds them all; the simulator may still be taking them in.
    EXPECT_TRUE(printer.waitReceived(20000, 5000));
    // The download went out unchanged, byte for byte.
    EXPECT_EQ(printer.received(), std::string(20000, 'L'));

    const int said = printer.chatterLines();
    // Waits for a status line numbered two past the count the simulator has sent so far, which
    // proves the pane still receives after the jobs.
    ASSERT_TRUE(WaitFor([&] { return shown().contains(QStringLiteral("#%1").arg(said + 2)); }));
    EXPECT_TRUE(onlyChatter()) << form.receiveArea().pane().bytes();
}

TEST_F(MainFormTest, StatusBarSwitchSetsTheWindowHeight)
{
    // Shown, since frame geometry is only real for a visible window.
    form.show();
    get<QAction>("m_state")->trigger();
    EXPECT_FALSE(form.statusBar()->isVisible());
    // Hiding the status bar shrinks the frame from 545 to 520, a difference of 25 pixels, and
    // showing it again restores the height.
    EXPECT_EQ(form.frameGeometry().height(), 520);
    get<QAction>("m_state")->trigger();
    EXPECT_TRUE(form.statusBar()->isVisible());
    EXPECT_EQ(form.frameGeometry().height(), 545);
}

} // namespace
} // namespace kova
