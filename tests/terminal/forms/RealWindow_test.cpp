// The main window with its real message boxes, file dialogs, threads and
// event loop, against the simulated printer: what a person meets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <functional>
#include <unistd.h>

#include "support/Caption.h"
#include "SimPrinter.h"
#include "config/forms/ParamDialog.h"
#include "devicetest/forms/DeviceTest.h"
#include "download/forms/DownLoad.h"
#include "link/forms/PortSet.h"
#include "link/SerialConnect.h"
#include "support/QtWait.h"
#include "platform/forms/AppSetup.h"
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QLayout>
#include "support/TempDir.h"
#include "terminal/forms/FormMain.h"
#include "terminal/forms/ReceiveArea.h"
#include "terminal/forms/ReceiveView.h"

namespace kova::test {
namespace {

// Delivers a single key press, without a release, straight to target, whatever holds the focus;
// sendEvent handles it before returning.
void PressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Each modal window that opens, in turn, goes to the next step; a step that
// does not close its window leaves it to the code that opened it.
class ModalScript : public QObject {
public:
    // Steps run in order, one for each new modal window. A step may push_front a step for a window
    // it is about to open, so that step runs before the ones queued earlier.
    std::deque<std::function<void(QWidget*)>> steps;
    // Polls every 20 ms for the active modal window.
    ModalScript() { timer_ = startTimer(20); }
    ~ModalScript() override { killTimer(timer_); }

protected:
    void timerEvent(QTimerEvent*) override
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A window that comes back to the front once another closed is no new step.
        if (modal == nullptr || steps.empty() || std::find(seen_.begin(), seen_.end(), modal) != seen_.end())
            return;
        // seen_ holds QPointers, so the entry for a destroyed window turns null, and a later
        // window at the same address is not mistaken for one already handled.
        seen_.emplace_back(modal);
        auto step = std::move(steps.front());
        steps.pop_front();
        // Posted, so that a window the step opens runs its loop outside this
        // timer's handler, where the timer can go on.
        QMetaObject::invokeMethod(
            this, [step = std::move(step), modal] { step(modal); }, Qt::QueuedConnection);
    }

private:
    int timer_ = 0;
    std::vector<QPointer<QWidget>> seen_;
};

// What a desktop's handler for file links would be given.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The last URL passed to the handler.
    QUrl opened;
public slots:
    // Must be a slot: QDesktopServices calls the handler by the method name given to
    // setUrlHandler. This also needs Q_OBJECT and the moc include at the end of the file.
    void open(const QUrl& url) { opened = url; }
};

class RealWindowTest : public ::testing::Test {
protected:
    // Starts the simulator and shows the window before each test. Because the prompt is real, each
    // message box or file dialog blocks in its own loop until a script step ends it.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
        form.show();
    }
    void connect()
    {
        // Uses 115200 baud and leaves the other settings at SerialSpec's defaults.
        SerialSpec c;
        c.port = printer.path();
        c.baud = BaudRate::Bps115200;
        ASSERT_TRUE(OpenOn(form.session().worker(), c));
    }
    // The window's jobs have ended and what they sent back has been shown.
    void settle() { ASSERT_TRUE(WaitUntil([this] { return form.idle(); })); }
    QString panel0() { return form.findChild<QLabel*>("MainStatusBarPanel0")->text(); }

    sim::SimPrinter printer;
    TMainForm form; // the real prompt: QMessageBox and QFileDialog
    // Declared after form, so it is destroyed before form.
    ModalScript script;
};

TEST_F(RealWindowTest, StepsThatCannotBeUndoneHaveCancelAsTheDefaultButton)
{
    connect();
    struct Case {
        const char* action;
        const char* caption;
    };
    for (const Case c : {Case{"m_clearFont", "清空字库"}, Case{"m_upgrade", "升级程序"}}) {
        SCOPED_TRACE(c.action);
        QString title;
        bool cancelIsDefault = false;
        script.steps.push_back([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            // Cancel must be the default, so the Return pressed below answers with cancel.
            cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
            EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), QString::fromUtf8("取消"));
            PressKey(box, Qt::Key_Return);
        });
        form.findChild<QAction*>(c.action)->trigger();
        settle();
        EXPECT_TRUE(cancelIsDefault);
        // The caption as it stands: nothing appended to it.
        EXPECT_EQ(title, QString::fromUtf8(c.caption));
    }
    // Waits 100 ms for any byte that Return might have sent to arrive, before checking that none
    // did.
    SystemClock::instance().sleep(100);
    EXPECT_EQ(printer.receivedCount(), 0u); // Return sent neither STX Q nor the upgrade command
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(RealWindowTest, QtsOwnTextsAreChineseToo)
{
    QStringList labels;
    script.steps.push_back([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        // Rejecting ends the open without a file.
        dialog->reject();
    });
    form.findChild<QAction*>("m_open")->trigger();
    // Qt's own labels in its file dialog carry the Chinese translation, and the English "File
    // name" does not appear.
    EXPECT_TRUE(labels.join(' ').contains(QString::fromUtf8("文件名"))) << labels.join(' ').toStdString();
    EXPECT_FALSE(labels.join(' ').contains("File name")) << labels.join(' ').toStdString();
}

// A window made under each language: its title, a menu and its item, a message
// box with its button, and Qt's own file dialog.
TEST(RealWindowLanguage, TheWholeWindowFollowsTheLanguage)
{
    struct Case {
        Language language;
        const char* title;
        const char* viewMenu;
        const char* logItem;
        const char* message;
        const char* okButton;
        const char* fileName;
        const char* filter;
    };
    const Case cases[] = {
        {Language::Chinese, "Vexa条码打印机调测软件", "视图(&V)", "通信记录", "端口没有打开,请先打开端口!",
         "确定", "文件名", "文本文件(*.txt)"},
        {Language::English, "Vexa Barcode Printer Debug Tool", "&View", "Traffic Log",
         "Port is not open, please open the port first!", "OK", "File name", "Text files (*.txt)"},
    };
    // Its destructor sets the application back to Chinese when the test ends, including when an
    // ASSERT ends it early, so later tests see the default language.
    struct BackToChinese {
        ~BackToChinese() { SetUpApplication(*qApp, Language::Chinese); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The language is installed before the window is built, so the window picks its texts at
        // construction.
        SetUpApplication(*qApp, c.language);
        if (c.language == Language::English) { // from kova_en.qm, not only the compiled-in table
            EXPECT_EQ(QCoreApplication::translate("terminal", "视图(&V)"), QString("&View"));
        }
        TMainForm window;
        window.show();
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window.findChild<QMenu*>("m_view")->title(), QString::fromUtf8(c.viewMenu));
        EXPECT_EQ(window.findChild<QAction*>("m_trafficLog")->text(), QString::fromUtf8(c.logItem));

        // One script per language, destroyed at the end of each pass. Its two steps answer the
        // send refusal's box and then the open dialog.
        ModalScript script;
        QString message, button, labels, filters;
        script.steps.push_back([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            message = box->text();
            button = box->button(QMessageBox::Ok)->text();
            box->accept();
        });
        script.steps.push_back([&](QWidget* modal) {
            for (QLabel* label : modal->findChildren<QLabel*>())
                labels += label->text() + ' ';
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters().join('|');
            dialog->reject();
        });
        // With no port open, m_send shows the refusal box. Each trigger returns only after the
        // script has closed its modal window.
        window.findChild<QAction*>("m_send")->trigger();
        window.findChild<QAction*>("m_open")->trigger();
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // '&' marks a mnemonic, so it is removed before comparing.
        EXPECT_EQ(button.remove('&'), QString::fromUtf8(c.okButton));
        EXPECT_TRUE(labels.remove('&').contains(QString::fromUtf8(c.fileName))) << labels.toStdString();
        EXPECT_TRUE(filters.startsWith(QString::fromUtf8(c.filter))) << filters.toStdString();

        // The About box names the program by the window's title, with its button in the language.
        QString product, aboutButton;
        script.steps.push_back([&](QWidget* modal) {
            product = modal->findChild<QLabel*>("ProductName")->text();
            aboutButton = modal->findChild<QPushButton*>("OKButton")->text();
            qobject_cast<QDialog*>(modal)->accept();
        });
        window.findChild<QAction*>("m_about")->trigger();
        EXPECT_EQ(product, QString::fromUtf8(c.title));
        // Caption is applied to the About button's text before it is compared with the OK text.
        EXPECT_EQ(Caption(aboutButton), QString::fromUtf8(c.okButton));
    }
}

TEST_F(RealWindowTest, TheStatusBarLetsGoOfALinkAsSoonAsItCloses)
{
    connect();
    // A stale port name is put on the label; the test checks that it is replaced while the failure
    // is shown.
    form.findChild<QLabel*>("MainStatusBarPanel0")->setText(QString::fromUtf8("端口名称： /dev/old"));
    QString shownDuringTheFailure;
    script.steps.push_back([&](QWidget* dialog) {
        auto* name = dialog->findChild<QComboBox*>("CbPortName");
        ASSERT_NE(name, nullptr);
        name->setEditText(QStringLiteral("COM200")); // no such port: the open fails
        auto* ok = dialog->findChild<QPushButton*>("CbConnect");
        ASSERT_TRUE(WaitUntil([ok] { return ok->isEnabled(); })); // once the printers are found
        ok->click();
    });
    // The failure's message box; the label is read while this box is up.
    script.steps.push_back([&](QWidget* box) {
        shownDuringTheFailure = panel0();
        qobject_cast<QMessageBox*>(box)->accept();
    });
    // After 1.5 s, whatever modal window is still up is closed, so the trigger below can return.
    QTimer::singleShot(1500, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    form.findChild<QAction*>("m_portSet")->trigger();
    // No port is open, and the bar says why while the message is shown.
    EXPECT_TRUE(shownDuringTheFailure.startsWith(QString::fromUtf8("端口名称： 没有打开 (/dev/ttyS199: ")))
        << shownDuringTheFailure.toStdString();
    EXPECT_FALSE(form.link().opened());
}

TEST_F(RealWindowTest, ADownloadCanBeStoppedAndItsBarLooksAlive)
{
    connect();
    // 32000 bytes at 8000 bytes per second take about 4 s, long enough to press Escape part way
    // through.
    printer.setBytesPerSecond(8000); // about 4 s for the file
    TempDir dir("kova-download");
    const std::string file = dir.file("labels.bin");
    WriteBytes(file, std::string(32000, 'x'));
    bool barEnabledWhileMoving = false;
    QString stopQuestion;
    bool yesIsDefault = false;
    QString afterStop;
    script.steps.push_back([&](QWidget* dialog) {
        // The download dialog: choose the file, then start.
        script.steps.push_front([&](QWidget* chooser) {
            auto* files = qobject_cast<QFileDialog*>(chooser);
            ASSERT_NE(files, nullptr);
            // As a person does it: the name typed, then Return.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(file));
            PressKey(name, Qt::Key_Return);
        });
        dialog->findChild<QPushButton*>("Button1")->click();
        auto* bar = dialog->findChild<QProgressBar*>("ProcessBar");
        // Owned by the dialog, so it is deleted along with it.
        auto* watch = new QTimer(dialog);
        QObject::connect(watch, &QTimer::timeout, [&, bar, dialog, watch] {
            // A value strictly between 5 and 100 means the transfer is under way but not finished;
            // the bar's enabled state is recorded at that point.
            if (bar->value() > 5 && bar->value() < 100) {
                barEnabledWhileMoving = bar->isEnabled();
                watch->stop();
                PressKey(dialog, Qt::Key_Escape); // asks whether to stop
            }
        });
        watch->start(20);
        script.steps.push_back([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            stopQuestion = box->text();
            // Yes is the default for stopping, so the Return pressed below stops the download.
            yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
            PressKey(box, Qt::Key_Return);
        });
        // The report after the stop, which gives how many bytes were sent.
        script.steps.push_back([&, dialog](QWidget* modal) {
            afterStop = qobject_cast<QMessageBox*>(modal)->text();
            qobject_cast<QMessageBox*>(modal)->accept();
            // Closed once the transfer has come back to it.
            auto* down = qobject_cast<TDownDialog*>(dialog);
            ASSERT_TRUE(WaitUntil([down] { return !down->busy(); }));
            down->close();
        });
        // Started last, after every step has been queued.
        dialog->findChild<QPushButton*>("BtDownLoad")->click();
    });
    // Returns only once the download dialog's modal loop ends, which keeps the locals captured by
    // reference alive for every step.
    form.findChild<QAction*>("m_downFile")->trigger();

    EXPECT_TRUE(barEnabledWhileMoving);
    EXPECT_EQ(stopQuestion, QString::fromUtf8("是否停止下载?"));
    EXPECT_TRUE(yesIsDefault);
    EXPECT_TRUE(afterStop.startsWith(QString::fromUtf8("下载已停止\n已发送 "))) << afterStop.toStdString();
    // Waits 300 ms more, then checks that the count stays below the file's 32000 bytes.
    SystemClock::instance().sleep(300);
    EXPECT_LT(printer.receivedCount(), 32000u); // nothing more went out
}

TEST_F(RealWindowTest, TheTrafficLogShowsAQuerysBothWays)
{
    connect();
    // Asked before the log is opened: the lines wait for it.
    script.steps.push_back([](QWidget* box) { qobject_cast<QMessageBox*>(box)->accept(); });
    form.findChild<QAction*>("m_version")->trigger();
    form.findChild<QAction*>("m_trafficLog")->trigger();
    auto* log = form.findChild<QWidget*>("TrafficLog");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    auto* view = log->findChild<QPlainTextEdit*>("LogView");
    // Waits up to 3 s, 20 ms at a time, for two lines: the query sent and its reply.
    for (int waited = 0; waited < 3000 && view->blockCount() < 2; waited += 20) {
        QCoreApplication::processEvents();
        SystemClock::instance().sleep(20);
    }
    const QStringList lines = view->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2) << view->toPlainText().toStdString();
    // Each line ends with the direction, the bytes in hex, and after the bar the same bytes as
    // typed text with escapes.
    EXPECT_TRUE(lines[0].endsWith(QString::fromUtf8("发送 02 76 | <\\x02>v"))) << lines[0].toStdString();
    // The reply line's hex begins with the reply's first four bytes.
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8("接收 56 65 78 61"))) << lines[1].toStdString();
    log->findChild<QPushButton*>("BtClear")->click();
    EXPECT_TRUE(view->toPlainText().isEmpty());
}

TEST_F(RealWindowTest, F1OpensTheHelpPageOrSaysWhereItIs)
{
    // A desktop with a handler opens the page.
    UrlRecorder handler;
    // The handler is registered for file URLs and removed right after, so the second trigger has
    // no handler.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    form.findChild<QAction*>("m_help")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(handler.opened.toLocalFile().endsWith(QStringLiteral("help/index.html")))
        << handler.opened.toString().toStdString();

    // Without one, as on a bare desktop, a message says where the page is.
    QString said;
    script.steps.push_back([&](QWidget* modal) {
        said = qobject_cast<QMessageBox*>(modal)->text();
        qobject_cast<QMessageBox*>(modal)->accept();
    });
    form.findChild<QAction*>("m_help")->trigger();
    EXPECT_TRUE(said.endsWith(QStringLiteral("help/index.html"))) << said.toStdString();
}

// Keys as a person types them: to whatever has the focus.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    // Needs a focused widget, which is why the tests first make their window active.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    // text is what the widget would insert for the key.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

TEST_F(RealWindowTest, TabLeavesTheSendAreaAndReachesTheReceiveArea)
{
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    // Focus moves on Tab only once the window is active.
    ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
    // Shown so that its widgets are in the tab chain.
    form.m_commonModeClick(); // the receive pane shown
    ASSERT_TRUE(form.receiveArea().isVisible());
    auto* memo = form.findChild<QPlainTextEdit*>("MemoSend");
    memo->setPlainText(QStringLiteral("AB"));
    memo->setFocus();
    QStringList walked;
    // Twelve Tabs, recording the focus after each. The send memo passes Tab on instead of
    // inserting it.
    for (int i = 0; i < 12; ++i) {
        Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("AB")); // no tab typed
    EXPECT_TRUE(walked.contains(QStringLiteral("Cb_ShowHex1"))) << walked.join(' ').toStdString();
    EXPECT_TRUE(walked.contains(QStringLiteral("MemoRecive"))) << walked.join(' ').toStdString();
    EXPECT_TRUE(walked.contains(QStringLiteral("B_ReceiveSave"))) << walked.join(' ').toStdString();
    EXPECT_TRUE(walked.contains(QStringLiteral("MemoSend"))) << walked.join(' ').toStdString(); // and round again
    memo->setFocus();
    // Shift+Tab from the memo also moves the focus away.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), memo);
}

TEST_F(RealWindowTest, AHexErrorNamesItsLineAndColumnAndSelectsTheCharacter)
{
    auto* memo = form.findChild<QPlainTextEdit*>("MemoSend");
    auto* hex = form.findChild<QCheckBox*>("Cb_ShowHex");
    hex->setChecked(true);
    memo->setPlainText(QString::fromUtf8("41 42\n43 4G 44"));
    QString said;
    script.steps.push_back([&](QWidget* modal) {
        said = qobject_cast<QMessageBox*>(modal)->text();
        qobject_cast<QMessageBox*>(modal)->accept();
    });
    hex->setChecked(false);
    EXPECT_EQ(said, QString::fromUtf8("有非法字符,不能转换,输入字符应在\"0~9,A~F,a~f\"之间!\n第 2 行, 第 5 列"));
    EXPECT_TRUE(hex->isChecked());
    EXPECT_EQ(memo->textCursor().selectedText(), QStringLiteral("G"));

    // The same for a send and for a group too long, after a Chinese character's line.
    connect();
    memo->setPlainText(QString::fromUtf8("41\n\u6253 414243"));
    script.steps.push_back([&](QWidget* modal) {
        said = qobject_cast<QMessageBox*>(modal)->text();
        qobject_cast<QMessageBox*>(modal)->accept();
    });
    form.findChild<QAction*>("Tb_Send")->trigger();
    EXPECT_EQ(said, QString::fromUtf8("有非法字符,不能打印\n第 2 行, 第 1 列"));
    EXPECT_EQ(memo->textCursor().selectedText(), QString::fromUtf8("\u6253"));
    memo->setPlainText(QString::fromUtf8("41\n41 414243"));
    script.steps.push_back([&](QWidget* modal) {
        said = qobject_cast<QMessageBox*>(modal)->text();
        qobject_cast<QMessageBox*>(modal)->accept();
    });
    // Paging checks the page first. In "41 414243" the group starts at column 4 and its third
    // digit is column 6; its position in the whole text is 3 ("41" and the break) plus 5, which is
    // 8.
    form.findChild<QAction*>("m_new")->trigger();
    EXPECT_EQ(said, QString::fromUtf8("输入语法错误,请连续输入1~2个字符\n第 2 行, 第 6 列"));
    EXPECT_EQ(memo->textCursor().selectionStart(), 8); // the group's third digit
}

TEST_F(RealWindowTest, TheTrafficLogShowsEveryByteAndClosesOnEsc)
{
    connect();
    form.findChild<QAction*>("m_trafficLog")->trigger();
    auto* log = form.findChild<QWidget*>("TrafficLog");
    ASSERT_NE(log, nullptr);
    auto* memo = form.findChild<QPlainTextEdit*>("MemoSend");
    // Mixed bytes: escapes and plain characters.
    memo->setPlainText(QStringLiteral("<\\x02>!<\\xAA>U<\\xA5>Z<\\xFF>"));
    form.findChild<QAction*>("Tb_Send")->trigger();
    settle();
    auto* view = log->findChild<QPlainTextEdit*>("LogView");
    ASSERT_TRUE(WaitUntil([&] { return view->toPlainText().contains(QStringLiteral("| ")); }));
    // The expectation shows <\xAA> followed by 'U' as one Chinese character, while <\xA5>Z and
    // <\xFF> stay escapes and 0x02 is written <\x02>.
    EXPECT_TRUE(view->toPlainText().endsWith(QString::fromUtf8("| <\\x02>!\u7306<\\xA5>Z<\\xFF>")))
        << view->toPlainText().toStdString();
    log->activateWindow();
    QApplication::setActiveWindow(log);
    ASSERT_TRUE(WaitUntil([&] { return log->isActiveWindow(); }));
    view->setFocus();
    // Esc with the focus in the log view hides the log window.
    Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(log->isVisible());
}

TEST_F(RealWindowTest, TheReceiveAreaSelectsAndCopiesByKeyboardAndAReplyTakesTheSelection)
{
    connect();
    form.m_commonModeClick();
    auto* view = form.findChild<TReceiveView*>("MemoRecive");
    ASSERT_NE(view, nullptr);
    // Nine bytes: O, K, CR, LF, the four bytes of a Chinese word, and 0x02.
    printer.send("OK\r\n\xB4\xF2\xD3\xA1\x02");
    ASSERT_TRUE(WaitUntil([&] { return form.receiveArea().pane().size() == 9; }));
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
    view->setFocus();
    // Ctrl+Home then Shift+Down selects the first line, with CR LF shown as one line break.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), QStringLiteral("OK\n"));
    Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    // Ctrl+A then Ctrl+C copies the text as displayed: CR LF as \n, the Chinese word decoded, and
    // 0x02 as U+2402.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("OK\n打印\u2402"));
    // The Chinese word selected, then a reply lands on it.
    view->select(4, 8);
    EXPECT_EQ(view->selectedText(), QString::fromUtf8("打印"));
    printer.send("Y");
    // The reply replaces the selected bytes, so the size becomes 9 - 4 + 1 = 6.
    ASSERT_TRUE(WaitUntil([&] { return form.receiveArea().pane().size() == 6; }));
    EXPECT_EQ(view->text(), QString::fromUtf8("OK\nY\u2402"));
    form.findChild<QCheckBox*>("Cb_ShowHex1")->setChecked(true);
    // In hex, CR LF shows as a line break rather than as 0D 0A.
    EXPECT_EQ(view->text(), QStringLiteral("4F 4B \n59 02 "));
    form.findChild<QPushButton*>("Button9")->click();
    EXPECT_EQ(view->text(), QString());
}

// Every button of every window can be pressed with Alt and a letter of its own.
TEST_F(RealWindowTest, EveryButtonHasAMnemonicOfItsOwn)
{
    // The dialogs are built directly, each with its own state, so their buttons can be inspected
    // without opening them.
    EepromState stateA = InitialEepromState(ModelA());
    EepromState stateB = InitialEepromState(ModelB());
    TSetPort port(form.session().worker(), form.session().portSetState(), form.prompt(), nullptr, &form);
    TDownDialog download(form.session().worker(), form.prompt(), &form);
    TTestDevice device(form.session().worker(), form.prompt(), &form);
    TParamDialog configA(ModelA(), form.session().worker(), form.prompt(), stateA, &form);
    TParamDialog configB(ModelB(), form.session().worker(), form.prompt(), stateB, &form);
    form.findChild<QAction*>("m_trafficLog")->trigger();
    QWidget* log = form.findChild<QWidget*>("TrafficLog");
    // Each window gets its own letter set. Menu letters are collected first, so a button may not
    // reuse a menu's letter.
    for (QWidget* window : std::initializer_list<QWidget*>{&form, &port, &download, &device, &configA, &configB, log}) {
        SCOPED_TRACE(window->objectName().toStdString());
        QSet<int> letters;
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            for (QAction* menu : bar->actions())
                if (!QKeySequence::mnemonic(menu->text()).isEmpty())
                    letters.insert(QKeySequence::mnemonic(menu->text())[0].key());
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->window() != window)
                continue; // a dialog the window owns counts on its own
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            EXPECT_FALSE(key.isEmpty()) << button->objectName().toStdString() << " " << button->text().toStdString();
            if (key.isEmpty())
                continue;
            // key() drops the modifier, leaving only the letter.
            const int letter = key[0].key();
            EXPECT_FALSE(letters.contains(letter)) << button->text().toStdString() << " shares its letter";
            letters.insert(letter);
        }
    }
}

TEST_F(RealWindowTest, ALongDevicePathIsCutInTheMiddleAndTheClockAlwaysShows)
{
    const QString path = QStringLiteral("/dev/serial/by-id/usb-Vexa_Label_Printer_LP-2824_0123456789ABCDEF-if00-port0");
    auto* port = form.findChild<QLabel*>("MainStatusBarPanel0");
    auto* clock = form.findChild<QLabel*>("MainStatusBarPanel2");
    port->setText(QString::fromUtf8("端口名称： ") + path);
    // Events are run and the layout activated, so the widths are final before they are measured.
    QApplication::processEvents();
    form.statusBar()->layout()->activate();
    EXPECT_EQ(port->text(), QString::fromUtf8("端口名称： ") + path); // the whole text stays the label's
    // The clock gets its full preferred width and stays inside the bar.
    EXPECT_GE(clock->width(), clock->sizeHint().width());
    EXPECT_LE(clock->geometry().right(), form.statusBar()->width());
    // The port label is narrower than its text, so the text is drawn cut while text() stays whole.
    EXPECT_LT(port->width(), port->fontMetrics().horizontalAdvance(port->text()));
}

} // namespace
} // namespace kova::test

#include "RealWindow_test.moc"
