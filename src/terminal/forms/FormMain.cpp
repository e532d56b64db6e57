/*
 * Main terminal window: builds the menus, two tool bars, the send and receive panes and a
 * three-panel status bar, then routes each command to the send area, a dialog or a link job. Link
 * work goes through jobs_ as a pair: a body run with the PortIO and the prompt, and a completion
 * step that gets its result, which is where disabled controls are turned back on. Printer input
 * arrives through received on another thread, is gathered under inputMu_ and shown after a 40 ms
 * gathering, while link loss is posted the same way. Closing asks first, then unsubscribes, closes
 * the jobs and stops the worker.
 */
#include "terminal/forms/FormMain.h"

#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/forms/Mnemonics.h"
#include "config/ModelProbe.h"
#include "config/forms/ParamDialog.h"
#include "devicetest/forms/DeviceTest.h"
#include "download/DownLoad.h"
#include "download/forms/DownLoad.h"
#include "link/forms/PortSet.h"
#include "link/forms/TrafficLogWindow.h"
#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "platform/forms/AppSetup.h"
#include "platform/forms/ElidedLabel.h"
#include "platform/forms/Icons.h"
#include "platform/forms/QtPrompt.h"
#include "terminal/Send.h"
#include "terminal/forms/AboutBox.h"
#include "terminal/forms/ReceiveArea.h"
#include "terminal/forms/SendArea.h"

namespace kova {

namespace {

constexpr int kClientWidth = 717;
constexpr int kClientHeight = 575;
// Unasked input is shown at most this often: a flood costs a repaint per
// gathering, not one per slice the worker hears.
constexpr int kShowInputEveryMs = 40;
// How long a note of what was just done stays in the status bar.
constexpr int kNoteMs = 5000;
constexpr const char* kPanel0Empty = QT_TRANSLATE_NOOP("terminal", "端口名称：");
constexpr const char* kCaptionSend = QT_TRANSLATE_NOOP("terminal", "发送");

} // namespace

// A QtPrompt is made only when no prompt is passed, and prompt_ refers to whichever one exists; a
// null driver means the session uses PosixSerialDriver::instance(). jobs_ is built on the
// session's worker and that prompt.
TMainForm::TMainForm(Prompt* prompt, SerialDriver* driver, QWidget* parent)
    : QMainWindow(parent), ownPrompt_(prompt ? nullptr : std::make_unique<QtPrompt>(this)),
      prompt_(prompt ? *prompt : *ownPrompt_), session_(driver ? *driver : PosixSerialDriver::instance()),
      jobs_(std::make_unique<LinkJobs>(session_.worker(), prompt_))
{
    setObjectName("MainForm");
    setWindowTitle(Tq(kAppTitle));
    setWindowIcon(MakeIcon(IconKind::Printer));
    QFont font("Arial");
    font.setPixelSize(12);
    setFont(font);
    buildMenus();
    buildToolBars();
    buildPanes();
    buildStatusBar();
    setFixedSize(kClientWidth, kClientHeight);
    // Keeps the minimize button and removes maximize, as the window has a fixed size.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);
    // Centres the window on the primary screen's free area; with no screen it stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // FormCreate
    applyLayout(false);
    // The receive-pane and previous-page commands start disabled; pageMoved and the link state
    // turn them on later.
    for (QAction* a : {a_.m_commonMode, a_.Bt_commmode, a_.BT_rwMode, a_.N5, a_.Tb_previous})
        a->setEnabled(false);
    receivePaneShown_ = false;
    // The log window is a child of this window but is deleted explicitly in the destructor, after
    // shutDown.
    trafficLog_ = new TTrafficLog(session_.traffic(), prompt_, this);
    // Subscribing is what makes received and lost get called; shutDown undoes it.
    session_.worker().subscribe(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();
    // Called once by hand so the clock and the edit actions are right before the first 500 ms
    // tick.
    Timer1Timer();
    AddMnemonics(this);
}

TMainForm::~TMainForm()
{
    // Also runs when the window is destroyed without going through closeEvent.
    shutDown();
    // Before the log it reads goes; the link's last line reaches its file.
    delete trafficLog_;
}

void TMainForm::shutDown()
{
    // Nothing more comes over; a job waiting for this thread is let go
    // before this thread waits for the worker.
    session_.worker().unsubscribe(this);
    jobs_->close();
    session_.worker().stop();
}

// The text is passed through Tq and the action is owned by the window; an empty shortcut sets
// none, and a null slot leaves the action unconnected.
QAction* TMainForm::action(const char* name, const char* text, void (TMainForm::*slot)(),
                           const QKeySequence& shortcut)
{
    auto* a = new QAction(Tq(text), this);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

void TMainForm::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu* file = bar->addMenu(Tq(QT_TRANSLATE_NOOP("terminal", "文件(&F)")));
    file->setObjectName("m_file");
    // N5 and m_new run the same slots as Tb_previous and Tb_next, and pageMoved enables each pair
    // together.
    a_.N5 = action("N5", QT_TRANSLATE_NOOP("terminal", "前一页"), &TMainForm::N5Click);
    a_.m_new = action("m_new", QT_TRANSLATE_NOOP("terminal", "后一页"), &TMainForm::m_newClick);
    //: Opens a file into the send area.
    a_.m_open = action("m_open", QT_TRANSLATE_NOOP("terminal", "打开"), &TMainForm::m_openClick, QKeySequence("Ctrl+O"));
    a_.m_save = action("m_save", QT_TRANSLATE_NOOP("terminal", "保存"), &TMainForm::m_saveClick, QKeySequence("Ctrl+S"));
    a_.m_saveAs = action("m_saveAs", QT_TRANSLATE_NOOP("terminal", "另存为"), &TMainForm::m_saveAsClick);
    a_.m_exit = action("m_exit", QT_TRANSLATE_NOOP("terminal", "退出"), &TMainForm::m_exitClick, QKeySequence("Ctrl+Q"));
    file->addActions({a_.N5, a_.m_new, a_.m_open, a_.m_save, a_.m_saveAs});
    file->addSeparator();
    file->addAction(a_.m_exit);

    QMenu* comm = bar->addMenu(Tq(QT_TRANSLATE_NOOP("terminal", "通讯/调测(&S)")));
    comm->setObjectName("m_comm");
    a_.m_portSet = action("m_portSet", QT_TRANSLATE_NOOP("terminal", "端口设置"), &TMainForm::m_portSetClick,
                          QKeySequence("Ctrl+M"));
    a_.m_send = action("m_send", QT_TRANSLATE_NOOP("terminal", "发送"), &TMainForm::m_sendClick, QKeySequence("Ctrl+P"));
    a_.m_resert =
        action("m_resert", QT_TRANSLATE_NOOP("terminal", "复位"), &TMainForm::m_resertClick, QKeySequence("Ctrl+R"));
    a_.CheckSelf1 = action("CheckSelf1", QT_TRANSLATE_NOOP("terminal", "打印自检页"), &TMainForm::btnCheckSelfClick);
    a_.m_upgrade = action("m_upgrade", QT_TRANSLATE_NOOP("terminal", "升级程序"), &TMainForm::m_upgradeClick);
    a_.SOH1 = action("SOH1", "SOH", &TMainForm::BtSOHClick, QKeySequence("Ctrl+F1"));
    a_.STX1 = action("STX1", "STX", &TMainForm::BtSTXClick, QKeySequence("Ctrl+F2"));
    a_.CR1 = action("CR1", "CR", &TMainForm::CR1Click, QKeySequence("Ctrl+F3"));
    comm->addActions({a_.m_portSet, a_.m_send});
    comm->addSeparator();
    comm->addActions({a_.m_resert, a_.CheckSelf1, a_.m_upgrade});
    comm->addSeparator();
    comm->addActions({a_.SOH1, a_.STX1, a_.CR1});

    QMenu* edit = bar->addMenu(Tq(QT_TRANSLATE_NOOP("terminal", "编辑(&E)")));
    edit->setObjectName("m_edit");
    a_.m_cut = action("m_cut", QT_TRANSLATE_NOOP("terminal", "剪切"), &TMainForm::m_cutClick, QKeySequence("Ctrl+X"));
    a_.m_copy = action("m_copy", QT_TRANSLATE_NOOP("terminal", "复制"), &TMainForm::m_copyClick, QKeySequence("Ctrl+C"));
    a_.m_paste =
        action("m_paste", QT_TRANSLATE_NOOP("terminal", "粘贴"), &TMainForm::m_pasteClick, QKeySequence("Ctrl+V"));
    edit->addActions({a_.m_cut, a_.m_copy, a_.m_paste});

    QMenu* view = bar->addMenu(Tq(QT_TRANSLATE_NOOP("terminal", "视图(&V)")));
    view->setObjectName("m_view");
    a_.m_commonMode = action("m_commonMode", QT_TRANSLATE_NOOP("terminal", "显示接收栏"),
                             &TMainForm::m_commonModeClick, QKeySequence("Ctrl+G"));
    // Its check mark is the state that m_commonModeClick sets and closeReceivePane tests.
    a_.m_commonMode->setCheckable(true);
    a_.m_state = action("m_state", QT_TRANSLATE_NOOP("terminal", "显示状态栏"), &TMainForm::m_stateClick,
                        QKeySequence("Ctrl+W"));
    a_.m_state->setCheckable(true);
    // Starts checked because the status bar starts visible; m_stateClick reads the mark after Qt
    // has flipped it.
    a_.m_state->setChecked(true);
    a_.m_trafficLog = action("m_trafficLog", QT_TRANSLATE_NOOP("terminal", "通信记录"), &TMainForm::m_trafficLogClick,
                             QKeySequence("Ctrl+L"));
    view->addAction(a_.m_commonMode);
    view->addSeparator();
    view->addAction(a_.m_state);
    view->addSeparator();
    view->addAction(a_.m_trafficLog);

    QMenu* tools = bar->addMenu(Tq(QT_TRANSLATE_NOOP("terminal", "工具(&T)")));
    tools->setObjectName("m_tools");
    a_.m_deviceSet = action("m_deviceSet", QT_TRANSLATE_NOOP("terminal", "设备配置"), &TMainForm::m_deviceSetClick,
                            QKeySequence("Ctrl+E"));
    a_.m_downFile = action("m_downFile", QT_TRANSLATE_NOOP("terminal", "下载文件"), &TMainForm::m_downFileClick,
                           QKeySequence("Ctrl+D"));
    a_.m_version = action("m_version", QT_TRANSLATE_NOOP("terminal", "查询版本号"), &TMainForm::m_versionClick);
    a_.m_queryFont = action("m_queryFont", QT_TRANSLATE_NOOP("terminal", "查询字库"), &TMainForm::BtQurityZKClick);
    a_.m_queryLogo = action("m_queryLogo", QT_TRANSLATE_NOOP("terminal", "查询位图"), &TMainForm::BtQurityWTClick);
    a_.m_clearFont = action("m_clearFont", QT_TRANSLATE_NOOP("terminal", "清空字库"), &TMainForm::m_clearFontClick);
    a_.Device = action("Device", "sss", &TMainForm::DeviceClick);
    // Hidden, so the menu never shows it, though it is still added to the tools menu and keeps its
    // slot.
    a_.Device->setVisible(false);
    tools->addActions({a_.m_deviceSet, a_.m_downFile});
    tools->addSeparator();
    tools->addActions({a_.m_version, a_.m_queryFont, a_.m_queryLogo, a_.m_clearFont, a_.Device});

    QMenu* help = bar->addMenu(Tq(QT_TRANSLATE_NOOP("terminal", "帮助(&H)")));
    help->setObjectName("m_helpMenu");
    a_.m_help =
        action("m_help", QT_TRANSLATE_NOOP("terminal", "帮助系统"), &TMainForm::m_helpClick, QKeySequence(Qt::Key_F1));
    a_.m_about = action("m_about", QT_TRANSLATE_NOOP("terminal", "关于..."), &TMainForm::m_aboutClick);
    help->addActions({a_.m_help, a_.m_about});
}

void TMainForm::buildToolBars()
{
    QToolBar* upper = addToolBar(QStringLiteral("ToolBar3"));
    upper->setObjectName("ToolBar3");
    upper->setMovable(false);
    upper->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (auto [slotOf, name, text, slot] :
         {std::tuple{&Actions::btnResert, "btnResert", QT_TRANSLATE_NOOP("terminal", "复    位"), &TMainForm::m_resertClick},
          {&Actions::btnCheckSelf, "btnCheckSelf", QT_TRANSLATE_NOOP("terminal", "打印自检页"),
           &TMainForm::btnCheckSelfClick},
          {&Actions::btnQueryVersion, "btnQueryVersion", QT_TRANSLATE_NOOP("terminal", "查询版本号"),
           &TMainForm::m_versionClick},
          {&Actions::BtQurityZK, "BtQurityZK", QT_TRANSLATE_NOOP("terminal", "查询字库"), &TMainForm::BtQurityZKClick},
          {&Actions::BtQurityWT, "BtQurityWT", QT_TRANSLATE_NOOP("terminal", "查询位图"), &TMainForm::BtQurityWTClick}}) {
        QAction* a = action(name, text, slot);
        a_.*slotOf = a;
        upper->addAction(a);
        // English words are longer than the Chinese the width was chosen for.
        QWidget* b = upper->widgetForAction(a);
        // In Chinese every button is 90 px wide; in English it takes its size hint when that is
        // larger, so a hint of 112 gives 112 and a hint of 70 gives 90.
        b->setFixedWidth(CurrentLanguage() == Language::English ? std::max(90, b->sizeHint().width()) : 90);
    }
    addToolBarBreak();

    QToolBar* lower = addToolBar(QStringLiteral("ToolBar1"));
    lower->setObjectName("ToolBar1");
    lower->setMovable(false);
    lower->setIconSize(QSize(32, 32));
    // Like action, but with an icon and a tooltip showing the same translated text.
    auto button = [&](const char* name, const char* hint, IconKind icon, void (TMainForm::*slot)()) {
        QAction* a = action(name, hint, slot);
        a->setIcon(MakeIcon(icon));
        a->setToolTip(Tq(hint));
        lower->addAction(a);
        return a;
    };
    a_.Tb_previous = button("Tb_previous", QT_TRANSLATE_NOOP("terminal", "前一页"), IconKind::Previous, &TMainForm::N5Click);
    a_.Tb_next = button("Tb_next", QT_TRANSLATE_NOOP("terminal", "后一页"), IconKind::Next, &TMainForm::m_newClick);
    a_.Tb_open = button("Tb_open", QT_TRANSLATE_NOOP("terminal", "打开"), IconKind::Open, &TMainForm::m_openClick);
    a_.Tb_Save = button("Tb_Save", QT_TRANSLATE_NOOP("terminal", "保存"), IconKind::Save, &TMainForm::m_saveClick);
    lower->addSeparator();
    a_.Tb_PortSet =
        button("Tb_PortSet", QT_TRANSLATE_NOOP("terminal", "端口设置"), IconKind::Port, &TMainForm::m_portSetClick);
    a_.Tb_Send = button("Tb_Send", QT_TRANSLATE_NOOP("terminal", "发送"), IconKind::Send, &TMainForm::m_sendClick);
    a_.Tb_SetEEp =
        button("Tb_SetEEp", QT_TRANSLATE_NOOP("terminal", "设备设置"), IconKind::Device, &TMainForm::m_deviceSetClick);
    a_.TbDownLoad = button("TbDownLoad", QT_TRANSLATE_NOOP("terminal", "下载文件"), IconKind::Download,
                           &TMainForm::m_downFileClick);
    lower->addSeparator();
    a_.Bt_commmode = button("Bt_commmode", QT_TRANSLATE_NOOP("terminal", "隐藏接收栏"), IconKind::HidePane,
                            &TMainForm::m_commonModeClick);
    // Bt_commmode (hide the pane) and BT_rwMode (show it) take turns: the pane handlers show one
    // and hide the other.
    a_.Bt_commmode->setVisible(false);
    a_.BT_rwMode = button("BT_rwMode", QT_TRANSLATE_NOOP("terminal", "显示接收栏"), IconKind::ShowPane,
                          &TMainForm::BT_rwModeClick);
}

void TMainForm::buildPanes()
{
    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    setCentralWidget(central);
    // eventFilter lays the panes out again on every resize of this widget.
    central->installEventFilter(this); // the panes follow the client area's size

    sendArea_ = new TSendArea(prompt_, central);
    connect(sendArea_->sohButton(), &QAbstractButton::clicked, this, &TMainForm::BtSOHClick);
    connect(sendArea_->stxButton(), &QAbstractButton::clicked, this, &TMainForm::BtSTXClick);
    connect(sendArea_->crButton(), &QAbstractButton::clicked, this, &TMainForm::CR1Click);
    // Each page move updates the previous and next commands.
    connect(sendArea_, &TSendArea::pageMoved, this, &TMainForm::pageMoved);
    receiveArea_ = new TReceiveArea(prompt_, central);
}

void TMainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("MainStatusBar");
    bar->setSizeGripEnabled(false);
    // The port's name as wide as it needs up to a third of the bar, then cut
    // in the middle; the note takes what is left; the clock always shows whole.
    panels_[0] = new ElidedLabel(Qt::ElideMiddle, 300, bar);
    panels_[1] = new ElidedLabel(Qt::ElideRight, 450, bar);
    panels_[2] = new QLabel(bar);
    panels_[0]->setMinimumWidth(150);
    // Ignored horizontally, so the note takes the stretch given below and a long note cannot push
    // the clock aside.
    panels_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (int i = 0; i < 3; ++i) {
        panels_[i]->setObjectName(QString("MainStatusBarPanel%1").arg(i));
        // Only panel 1 gets stretch; panels 0 and 2 keep their own widths.
        bar->addWidget(panels_[i], i == 1 ? 1 : 0);
    }
    panels_[0]->setText(Tq(kPanel0Empty));
    noteTimer_ = new QTimer(this);
    noteTimer_->setSingleShot(true);
    noteTimer_->setInterval(kNoteMs);
    // When a note expires, panel 1 goes back to the last text setPanel1 stored.
    connect(noteTimer_, &QTimer::timeout, this, [this] { panels_[1]->setText(panel1_); });
}

void TMainForm::setPanel0(const QString& text)
{
    panels_[0]->setText(text);
}

void TMainForm::setPanel1(const QString& text)
{
    // The text is always stored but is shown only when no note is on screen: a note followed
    // within 5 s by setPanel1("X") stays until the timer fires, and then "X" appears.
    panel1_ = text;
    if (!noteTimer_->isActive())
        panels_[1]->setText(text);
}

void TMainForm::note(const QString& text)
{
    panels_[1]->setText(text);
    // Each note restarts the full 5 s.
    noteTimer_->start();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the client area's resizes re-lay the panes; the event is still passed on.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        applyLayout(receivePaneShown_);
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::applyLayout(bool shown)
{
    // Before the client area has a height, as during construction, 465 is assumed.
    const int h = centralWidget()->height() > 0 ? centralWidget()->height() : 465;
    if (shown) {
        sendArea_->setGeometry(0, 0, kClientWidth, 200);
        sendArea_->layOut(144, 173, 177);
        // With the pane shown, the send area keeps the top 200 px and the receive area takes the
        // rest, at least 100: h = 465 puts a 265 px pane at y = 200.
        receiveArea_->setGeometry(0, 200, kClientWidth, std::max(100, h - 200));
        receiveArea_->show();
    } else {
        sendArea_->setGeometry(0, 0, kClientWidth, h);
        sendArea_->layOut(315, 345, 350);
        receiveArea_->hide();
    }
    // The receive area is laid out from its own height even when it is hidden.
    receiveArea_->layOut(receiveArea_->height());
}

// ---- pages and files ------------------------------------------------------

void TMainForm::pageMoved()
{
    const CommandPages& pages = sendArea_->pages();
    // The menu and tool-bar copies of each command are kept in step.
    a_.N5->setEnabled(pages.canGoPrevious());
    a_.Tb_previous->setEnabled(pages.canGoPrevious());
    a_.m_new->setEnabled(pages.canGoNext());
    a_.Tb_next->setEnabled(pages.canGoNext());
}

void TMainForm::N5Click()
{
    sendArea_->previousPage();
}

void TMainForm::m_newClick()
{
    sendArea_->nextPage();
}

void TMainForm::m_openClick()
{
    // The note appears only when the open succeeded, with the file's path.
    if (sendArea_->openPage())
        note(Tq(QT_TRANSLATE_NOOP("terminal", "已打开 %1")).arg(QString::fromStdString(sendArea_->pages().lastFile)));
}

void TMainForm::m_saveClick()
{
    if (sendArea_->savePage())
        note(Tq(QT_TRANSLATE_NOOP("terminal", "已保存 %1")).arg(QString::fromStdString(sendArea_->pages().lastFile)));
}

void TMainForm::m_saveAsClick()
{
    if (sendArea_->savePageAs())
        note(Tq(QT_TRANSLATE_NOOP("terminal", "已保存 %1")).arg(QString::fromStdString(sendArea_->pages().lastFile)));
}

// ---- what the printer sends -------------------------------------------------

void TMainForm::received(const std::string& bytes)
{
    bool first = false;
    {
        std::lock_guard lock(inputMu_);
        // first tells whether the buffer was empty before this chunk; only that call schedules a
        // display.
        first = pendingInput_.empty();
        pendingInput_ += bytes;
    }
    // One hand-over for however much comes meanwhile.
    if (first)
        jobs_->ui().post([this] { QTimer::singleShot(kShowInputEveryMs, this, &TMainForm::showPendingInput); });
}

void TMainForm::showPendingInput()
{
    std::string bytes;
    {
        std::lock_guard lock(inputMu_);
        // The swap empties the buffer under the lock, so the next chunk schedules a new display.
        bytes.swap(pendingInput_);
    }
    // Skipped when the buffer is empty.
    if (!bytes.empty())
        receiveArea_->ShowReceived(bytes);
}

void TMainForm::lost(const LinkState& state)
{
    // state is copied into the lambda, and linkLost runs through the same ui() post as the input
    // display.
    jobs_->ui().post([this, state] { linkLost(state); });
}

void TMainForm::linkLost(const LinkState& state)
{
    setPanel0(Tq(kPanel0Empty));
    // The reason goes through setPanel1, so a note on screen keeps it hidden until the note
    // expires.
    setPanel1(QString::fromStdString(state.reason));
}

void TMainForm::m_commonModeClick()
{
    if (receivePaneShown_) {
        applyLayout(false);
        // Hiding the pane turns the pane commands back on only for an open serial link.
        if (session_.link().kind() == kPortSerial && session_.link().opened()) {
            a_.m_commonMode->setEnabled(true);
            a_.Bt_commmode->setEnabled(true);
        }
        receivePaneShown_ = false;
        a_.m_commonMode->setChecked(false);
        a_.BT_rwMode->setVisible(true);
        a_.Bt_commmode->setVisible(false);
    } else {
        applyLayout(true);
        receivePaneShown_ = true;
        a_.m_commonMode->setChecked(true);
        a_.Bt_commmode->setVisible(true);
        a_.BT_rwMode->setVisible(false);
    }
}

void TMainForm::BT_rwModeClick()
{
    applyLayout(true);
    receivePaneShown_ = true;
    receiveArea_->Button9Click();
    // The pane is always shown, but its show button hides only when the link is open.
    if (session_.link().opened())
        a_.BT_rwMode->setVisible(false);
    a_.Bt_commmode->setVisible(true);
    a_.m_commonMode->setChecked(true);
}

// ---- sending ----------------------------------------------------------------

void TMainForm::m_sendClick()
{
    // With no open link, a message is shown and no job starts.
    if (!session_.link().opened()) {
        prompt_.message(kMsgOpenPortFirstText, kCaptionSend);
        return;
    }
    // Both ways to send are off until the send ends: one send at a time.
    if (sending_)
        return;
    std::optional<std::string> bytes = sendArea_->PrepareSendData();
    // nullopt means there is nothing to send: no job starts and the flags stay as they were.
    if (!bytes)
        return;
    // sending_ and the buttons are reset only in the completion step below.
    sending_ = true;
    setSendEnabled(false);
    LinkWorker* worker = &session_.worker();
    jobs_->run<SendOutcome>(
        [bytes = std::move(*bytes), worker](PortIO& io, Prompt&) {
            // The job uses the Send_Thread from terminal/Send.h; its check turns false once the
            // worker is asked to stop, so the send can end early.
            return Send_Thread(io, bytes, [worker] { return !worker->stopRequested(); });
        },
        [this](const SendOutcome& outcome) {
            if (outcome == SendOutcome::Failed) {
                std::string text = QT_TRANSLATE_NOOP("terminal", "数据发送失败");
                // When the link was lost, its last error is added on a new line.
                if (session_.link().lost()) {
                    text += '\n';
                    text += session_.link().lastError().describe();
                }
                prompt_.message(text, kAppTitle);
            }
            sending_ = false;
            setSendEnabled(true);
        });
    // This check runs after the job has been queued.
    if (sendArea_->empty())
        prompt_.message(QT_TRANSLATE_NOOP("terminal", "没有数据发送"), kCaptionSend);
}

void TMainForm::setSendEnabled(bool enabled)
{
    a_.Tb_Send->setEnabled(enabled);
    a_.m_send->setEnabled(enabled);
}

// ---- port settings ------------------------------------------------------------

void TMainForm::m_portSetClick()
{
    {
        // The dialog has its own scope, so it is destroyed before the panel is cleared.
        TSetPort dialog(session_.worker(), session_.portSetState(), prompt_, this, this);
        dialog.exec();
    }
    setPanel1(QString());
    // A USB API link with the receive pane showing gets the pane closed through the same toggle as
    // the menu.
    if (session_.link().kind() == kPortUsbApi && a_.m_commonMode->isChecked())
        m_commonModeClick();
}

void TMainForm::setLinkCommandsEnabled(bool enabled)
{
    // One switch covers the pane commands and every query command.
    for (QAction* a : {a_.m_commonMode, a_.Bt_commmode, a_.BT_rwMode, a_.btnQueryVersion, a_.BtQurityWT,
                       a_.BtQurityZK, a_.m_queryFont, a_.m_queryLogo, a_.m_version})
        a->setEnabled(enabled);
}

void TMainForm::showPortPanel(const std::string& text)
{
    setPanel0(QString::fromStdString(text));
}

void TMainForm::closeReceivePane()
{
    // trigger flips the check mark and runs m_commonModeClick, so the pane closes the same way as
    // from the menu.
    if (a_.m_commonMode->isChecked())
        a_.m_commonMode->trigger();
}

void TMainForm::disableReceivePaneButton()
{
    a_.BT_rwMode->setEnabled(false);
}

// ---- quick commands -----------------------------------------------------------

void TMainForm::runQuick(QuickOutcome (*command)(QuickContext&), const char* doneNote)
{
    jobs_->run<QuickOutcome>(
        [command](PortIO& io, Prompt& prompt) {
            // The command runs inside the job with the link's own clock.
            QuickContext q{io, prompt, io.clock()};
            return command(q);
        },
        [this, doneNote](QuickOutcome outcome) {
            // A command the printer does not answer says here that it went out.
            if (outcome == QuickOutcome::Done && doneNote != nullptr)
                note(Tq(doneNote));
        });
}

void TMainForm::m_resertClick()
{
    // The reset button stays disabled until the result comes back.
    a_.btnResert->setEnabled(false);
    jobs_->run<ResetResult>(
        [](PortIO& io, Prompt& prompt) {
            QuickContext q{io, prompt, io.clock()};
            return ResetPrinter(q);
        },
        [this](const ResetResult& result) {
            // When the reset closed a USB link, panel 0 shows the after-reset text.
            if (result.usbClosed)
                setPanel0(Tq(kPanelAfterUsbReset));
            if (result.outcome == QuickOutcome::Done)
                note(Tq(QT_TRANSLATE_NOOP("terminal", "复位命令已发送")));
            a_.btnResert->setEnabled(true);
        });
}

void TMainForm::btnCheckSelfClick()
{
    runQuick(PrintSelfTest, QT_TRANSLATE_NOOP("terminal", "打印自检页命令已发送"));
}

void TMainForm::m_versionClick()
{
    runQuick(QueryVersion);
}

void TMainForm::BtQurityZKClick()
{
    runQuick(QueryFonts);
}

void TMainForm::BtQurityWTClick()
{
    runQuick(QueryBitmaps);
}

void TMainForm::m_clearFontClick()
{
    runQuick(ClearFonts, QT_TRANSLATE_NOOP("terminal", "清空字库命令已发送"));
}

void TMainForm::BtSOHClick()
{
    // Control bytes 0x01, 0x02 and 0x0D are inserted into the send area's text; nothing goes out
    // until Send.
    sendArea_->insertControl(0x01);
}

void TMainForm::BtSTXClick()
{
    sendArea_->insertControl(0x02);
}

void TMainForm::CR1Click()
{
    sendArea_->insertControl(0x0D);
}

// ---- dialogs --------------------------------------------------------------------

void TMainForm::m_deviceSetClick()
{
    if (!session_.link().opened()) {
        prompt_.message(kMsgOpenPortFirstText, QT_TRANSLATE_NOOP("terminal", "设备配置"));
        return;
    }
    // Both device-setting controls stay disabled until the dialog closes.
    a_.m_deviceSet->setEnabled(false);
    a_.Tb_SetEEp->setEnabled(false);
    // The remembered test flag is read before the job starts and passed in by value.
    const bool tested = session_.portSetState().Remembered.test;
    jobs_->run<PrinterModel>(
        [tested](PortIO& io, Prompt&) {
            // Pending reply bytes are dropped first, so the probe sees only the answer to its own
            // request.
            io.FlushReply();
            return ProbeConfigModel(io, tested, io.clock());
        },
        [this](const PrinterModel& model) {
            {
                // The dialog runs modally inside the completion step, and the controls come back
                // only after it closes.
                TParamDialog dialog(DescriptionOf(model), session_.worker(), prompt_, session_.eepromState(model),
                                    this);
                dialog.exec();
            }
            receiveArea_->Button9Click();
            a_.m_deviceSet->setEnabled(true);
            a_.Tb_SetEEp->setEnabled(true);
        });
}

void TMainForm::m_downFileClick()
{
    downloadFile(false);
}

void TMainForm::downloadFile(bool upgrading)
{
    if (!session_.link().opened()) {
        prompt_.message(kMsgOpenPortFirstText, kCaptionDownFile);
        return;
    }
    TDownDialog dialog(session_.worker(), prompt_, this);
    // The mode is set before exec, so the dialog opens already in that mode.
    dialog.setUpgrading(upgrading);
    dialog.exec();
}

void TMainForm::m_upgradeClick()
{
    jobs_->run<UpgradeOutcome>([](PortIO& io, Prompt& prompt) { return SendUpgradeCommand(io, prompt); },
                               [this](const UpgradeOutcome& outcome) {
                                   // The download dialog opens, in upgrading mode, only when the
                                   // upgrade command was sent.
                                   if (outcome == UpgradeOutcome::Sent)
                                       downloadFile(true);
                               });
}

void TMainForm::DeviceClick()
{
    TTestDevice dialog(session_.worker(), prompt_, this);
    dialog.exec();
}

// ---- edit, view, help -----------------------------------------------------------

void TMainForm::m_cutClick()
{
    sendArea_->memo()->cut();
}

void TMainForm::m_copyClick()
{
    sendArea_->memo()->copy();
}

void TMainForm::m_pasteClick()
{
    sendArea_->memo()->paste();
}

void TMainForm::m_stateClick()
{
    // The window's outer height as the system sets it; the frame is the desktop's.
    const int frame = frameGeometry().height() - geometry().height();
    if (!a_.m_state->isChecked()) { // Qt has already flipped the check mark
        statusBar()->hide();
        // Subtracting frame keeps the outer height at 520 or 545 on any desktop: a 30 px frame
        // gives 490 with the bar hidden and 515 with it shown.
        setFixedHeight(520 - frame);
    } else {
        setFixedHeight(545 - frame);
        statusBar()->show();
    }
    // The client area has a new height, so the panes are laid out again.
    applyLayout(receivePaneShown_);
}

void TMainForm::m_helpClick()
{
    OpenHelpFile();
}

void TMainForm::m_aboutClick()
{
    TAboutBox box(this);
    box.exec();
}

void TMainForm::Timer1Timer()
{
    // Refreshed every 500 ms along with the edit commands below.
    panels_[2]->setText(Tq(QT_TRANSLATE_NOOP("terminal", "  时间: %1")).arg(QTime::currentTime().toString("hh:mm:ss")));
    const QClipboard* clip = QApplication::clipboard();
    // Paste is on only when the clipboard holds text; cut and copy need a selection in the send
    // area.
    a_.m_paste->setEnabled(clip && !clip->text().isEmpty());
    const bool selected = sendArea_->memo()->textCursor().hasSelection();
    a_.m_cut->setEnabled(selected);
    a_.m_copy->setEnabled(selected);
}

void TMainForm::m_trafficLogClick()
{
    // The same window is reused each time: it is shown, raised and given focus.
    trafficLog_->show();
    trafficLog_->raise();
    trafficLog_->activateWindow();
}

// ---- closing ------------------------------------------------------------------------

void TMainForm::m_exitClick()
{
    close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Once closing has started, a further close is accepted without asking again.
    if (closing_) {
        event->accept();
        return;
    }
    if (!prompt_.confirm(QT_TRANSLATE_NOOP("terminal", "确认退出Vexa条码打印机调测软件吗?"),
                         QT_TRANSLATE_NOOP("terminal", "确认退出"))) {
        event->ignore();
        return;
    }
    // Set before shutDown, so a close that comes while shutting down is not asked about again.
    closing_ = true;
    // The clock timer stops before the worker is stopped.
    Timer1->stop();
    // A send or download under way stops between two writes; the worker
    // closes the link as it ends.
    shutDown();
    event->accept();
}

} // namespace kova
