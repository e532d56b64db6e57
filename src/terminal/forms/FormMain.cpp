#include "terminal/forms/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "config/ModelProbe.h"
#include "config/forms/ParamDialog.h"
#include "devicetest/forms/DeviceTest.h"
#include "download/DownLoad.h"
#include "download/forms/DownLoad.h"
#include "link/forms/PortSet.h"
#include "link/forms/TrafficLogWindow.h"
#include "platform/forms/AppSetup.h"
#include "platform/forms/Icons.h"
#include "platform/forms/QtPrompt.h"
#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "terminal/QuickCommands.h"
#include "platform/TextFiles.h"
#include "terminal/forms/AboutBox.h"
#include "text/Gbk.h"
#include "text/stringoperation.h"

namespace kova {

namespace {

QString U(const char* utf8)
{
    return Tq(utf8);
}

constexpr int kClientWidth = 717;
constexpr int kClientHeight = 575;
constexpr const char* kPanel0Empty = QT_TRANSLATE_NOOP("kova", "端口名称：");
constexpr const char* kCaptionSend = QT_TRANSLATE_NOOP("kova", "发送");

// Drops every key but the hex digits, space, backspace and line breaks, with a beep.
class HexKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool active = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (active && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString t = key->text();
            const bool ok = t.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
                            key->key() == Qt::Key_Enter ||
                            (t.size() == 1 && QString(" 0123456789ABCDEFabcdef\r\n").contains(t[0]));
            if (!ok) {
                QApplication::beep();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

std::string WidgetToUtf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

TMainForm::TMainForm(Prompt* prompt, SerialDriver* driver, QWidget* parent)
    : QMainWindow(parent), ownPrompt_(prompt ? nullptr : std::make_unique<QtPrompt>(this)),
      prompt_(prompt ? *prompt : *ownPrompt_), link_(driver ? *driver : PosixSerialDriver::instance()),
      workers_(link_, dispatcher_, *this)
{
    setObjectName("MainForm");
    setWindowTitle(U(kAppTitle));
    setWindowIcon(MakeIcon(IconKind::Printer));
    QFont font("Arial");
    font.setPixelSize(12);
    setFont(font);
    buildMenus();
    buildToolBars();
    buildPanes();
    buildStatusBar();
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // FormCreate
    pages_.CurrentPage = 0;
    HexToggleGuard = 0;
    applyLayout(false);
    for (const char* name : {"m_commonMode", "Bt_commmode", "BT_rwMode", "N5", "Tb_previous"})
        findChild<QAction*>(name)->setEnabled(false);
    receivePaneShown_ = false;
    showPage->setText(QString::fromStdString(pages_.label()));
    link_.PortOpened = false;
    link_.SetReceiveSink(this);
    link_.SetTrafficLog(&traffic_);
    trafficLog_ = new TTrafficLog(traffic_, prompt_, this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();
    Timer1Timer();
}

TMainForm::~TMainForm()
{
    dispatcher_.shutdown();
    workers_.Shutdown();
    // Before the log it reads goes; the link's last line reaches its file.
    link_.SetTrafficLog(nullptr);
    delete trafficLog_;
}

QAction* TMainForm::action(const char* name, const char* text, void (TMainForm::*slot)(),
                           const QKeySequence& shortcut)
{
    auto* a = new QAction(U(text), this);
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

    QMenu* file = bar->addMenu(U(QT_TRANSLATE_NOOP("kova", "文件(&F)")));
    file->setObjectName("m_file");
    file->addAction(action("N5", QT_TRANSLATE_NOOP("kova", "前一页"), &TMainForm::N5Click));
    file->addAction(action("m_new", QT_TRANSLATE_NOOP("kova", "后一页"), &TMainForm::m_newClick));
    file->addAction(
        action("m_open", QT_TRANSLATE_NOOP("kova", "打开"), &TMainForm::m_openClick, QKeySequence("Ctrl+O")));
    file->addAction(
        action("m_save", QT_TRANSLATE_NOOP("kova", "保存"), &TMainForm::m_saveClick, QKeySequence("Ctrl+S")));
    file->addAction(action("m_saveAs", QT_TRANSLATE_NOOP("kova", "另存为"), &TMainForm::m_saveAsClick));
    file->addSeparator();
    file->addAction(
        action("m_exit", QT_TRANSLATE_NOOP("kova", "退出"), &TMainForm::m_exitClick, QKeySequence("Ctrl+Q")));

    QMenu* comm = bar->addMenu(U(QT_TRANSLATE_NOOP("kova", "通讯/调测(&S)")));
    comm->setObjectName("m_comm");
    comm->addAction(action("m_portSet", QT_TRANSLATE_NOOP("kova", "端口设置"), &TMainForm::m_portSetClick,
                           QKeySequence("Ctrl+M")));
    comm->addAction(
        action("m_send", QT_TRANSLATE_NOOP("kova", "发送"), &TMainForm::m_sendClick, QKeySequence("Ctrl+P")));
    comm->addSeparator();
    comm->addAction(action("m_resert", QT_TRANSLATE_NOOP("kova", "复位"), &TMainForm::m_resertClick,
                           QKeySequence("Ctrl+R")));
    comm->addAction(
        action("CheckSelf1", QT_TRANSLATE_NOOP("kova", "打印自检页"), &TMainForm::btnCheckSelfClick));
    comm->addAction(action("m_upgrade", QT_TRANSLATE_NOOP("kova", "升级程序"), &TMainForm::m_upgradeClick));
    comm->addSeparator();
    comm->addAction(action("SOH1", "SOH", &TMainForm::BtSOHClick, QKeySequence("Ctrl+F1")));
    comm->addAction(action("STX1", "STX", &TMainForm::BtSTXClick, QKeySequence("Ctrl+F2")));
    comm->addAction(action("CR1", "CR", &TMainForm::CR1Click, QKeySequence("Ctrl+F3")));

    QMenu* edit = bar->addMenu(U(QT_TRANSLATE_NOOP("kova", "编辑(&E)")));
    edit->setObjectName("m_edit");
    edit->addAction(
        action("m_cut", QT_TRANSLATE_NOOP("kova", "剪切"), &TMainForm::m_cutClick, QKeySequence("Ctrl+X")));
    edit->addAction(
        action("m_copy", QT_TRANSLATE_NOOP("kova", "复制"), &TMainForm::m_copyClick, QKeySequence("Ctrl+C")));
    edit->addAction(action("m_paste", QT_TRANSLATE_NOOP("kova", "粘贴"), &TMainForm::m_pasteClick,
                           QKeySequence("Ctrl+V")));

    QMenu* view = bar->addMenu(U(QT_TRANSLATE_NOOP("kova", "视图(&V)")));
    view->setObjectName("m_view");
    QAction* common = action("m_commonMode", QT_TRANSLATE_NOOP("kova", "显示接收栏"),
                             &TMainForm::m_commonModeClick, QKeySequence("Ctrl+G"));
    common->setCheckable(true);
    view->addAction(common);
    view->addSeparator();
    QAction* state = action("m_state", QT_TRANSLATE_NOOP("kova", "显示状态栏"), &TMainForm::m_stateClick,
                            QKeySequence("Ctrl+W"));
    state->setCheckable(true);
    state->setChecked(true);
    view->addAction(state);
    view->addSeparator();
    view->addAction(action("m_trafficLog", QT_TRANSLATE_NOOP("kova", "通信记录"),
                           &TMainForm::m_trafficLogClick, QKeySequence("Ctrl+L")));

    QMenu* tools = bar->addMenu(U(QT_TRANSLATE_NOOP("kova", "工具(&T)")));
    tools->setObjectName("m_tools");
    tools->addAction(action("m_deviceSet", QT_TRANSLATE_NOOP("kova", "设备配置"),
                            &TMainForm::m_deviceSetClick, QKeySequence("Ctrl+E")));
    tools->addAction(action("m_downFile", QT_TRANSLATE_NOOP("kova", "下载文件"), &TMainForm::m_downFileClick,
                            QKeySequence("Ctrl+D")));
    tools->addSeparator();
    tools->addAction(
        action("m_version", QT_TRANSLATE_NOOP("kova", "查询版本号"), &TMainForm::m_versionClick));
    tools->addAction(
        action("m_queryFont", QT_TRANSLATE_NOOP("kova", "查询字库"), &TMainForm::BtQurityZKClick));
    tools->addAction(
        action("m_queryLogo", QT_TRANSLATE_NOOP("kova", "查询位图"), &TMainForm::BtQurityWTClick));
    tools->addAction(
        action("m_clearFont", QT_TRANSLATE_NOOP("kova", "清空字库"), &TMainForm::m_clearFontClick));
    QAction* device = action("Device", "sss", &TMainForm::DeviceClick);
    device->setVisible(false);
    tools->addAction(device);

    QMenu* help = bar->addMenu(U(QT_TRANSLATE_NOOP("kova", "帮助(&H)")));
    help->setObjectName("m_helpMenu");
    help->addAction(action("m_help", QT_TRANSLATE_NOOP("kova", "帮助系统"), &TMainForm::m_helpClick,
                           QKeySequence(Qt::Key_F1)));
    help->addAction(action("m_about", QT_TRANSLATE_NOOP("kova", "关于..."), &TMainForm::m_aboutClick));
}

void TMainForm::buildToolBars()
{
    QToolBar* upper = addToolBar(U("ToolBar3"));
    upper->setObjectName("ToolBar3");
    upper->setMovable(false);
    upper->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (auto [name, text, slot] :
         {std::tuple{"btnResert", QT_TRANSLATE_NOOP("kova", "复    位"), &TMainForm::m_resertClick},
          {"btnCheckSelf", QT_TRANSLATE_NOOP("kova", "打印自检页"), &TMainForm::btnCheckSelfClick},
          {"btnQueryVersion", QT_TRANSLATE_NOOP("kova", "查询版本号"), &TMainForm::m_versionClick},
          {"BtQurityZK", QT_TRANSLATE_NOOP("kova", "查询字库"), &TMainForm::BtQurityZKClick},
          {"BtQurityWT", QT_TRANSLATE_NOOP("kova", "查询位图"), &TMainForm::BtQurityWTClick}}) {
        QAction* a = action(name, text, slot);
        upper->addAction(a);
        // English words are longer than the Chinese the width was chosen for.
        QWidget* b = upper->widgetForAction(a);
        b->setFixedWidth(CurrentLanguage() == Language::English ? std::max(90, b->sizeHint().width()) : 90);
    }
    addToolBarBreak();

    QToolBar* lower = addToolBar(U("ToolBar1"));
    lower->setObjectName("ToolBar1");
    lower->setMovable(false);
    lower->setIconSize(QSize(32, 32));
    auto button = [&](const char* name, const char* hint, IconKind icon, void (TMainForm::*slot)()) {
        QAction* a = action(name, hint, slot);
        a->setIcon(MakeIcon(icon));
        a->setToolTip(U(hint));
        lower->addAction(a);
        return a;
    };
    button("Tb_previous", QT_TRANSLATE_NOOP("kova", "前一页"), IconKind::Previous, &TMainForm::N5Click);
    button("Tb_next", QT_TRANSLATE_NOOP("kova", "后一页"), IconKind::Next, &TMainForm::m_newClick);
    button("Tb_open", QT_TRANSLATE_NOOP("kova", "打开"), IconKind::Open, &TMainForm::m_openClick);
    button("Tb_Save", QT_TRANSLATE_NOOP("kova", "保存"), IconKind::Save, &TMainForm::m_saveClick);
    lower->addSeparator();
    button("Tb_PortSet", QT_TRANSLATE_NOOP("kova", "端口设置"), IconKind::Port, &TMainForm::m_portSetClick);
    button("Tb_Send", QT_TRANSLATE_NOOP("kova", "发送"), IconKind::Send, &TMainForm::m_sendClick);
    button("Tb_SetEEp", QT_TRANSLATE_NOOP("kova", "设备设置"), IconKind::Device,
           &TMainForm::m_deviceSetClick);
    button("TbDownLoad", QT_TRANSLATE_NOOP("kova", "下载文件"), IconKind::Download,
           &TMainForm::m_downFileClick);
    lower->addSeparator();
    button("Bt_commmode", QT_TRANSLATE_NOOP("kova", "隐藏接收栏"), IconKind::HidePane,
           &TMainForm::m_commonModeClick)
        ->setVisible(false);
    button("BT_rwMode", QT_TRANSLATE_NOOP("kova", "显示接收栏"), IconKind::ShowPane,
           &TMainForm::BT_rwModeClick);
}

void TMainForm::buildPanes()
{
    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    setCentralWidget(central);
    central->installEventFilter(this); // the panes follow the client area's size

    Panel1 = new QWidget(central);
    Panel1->setObjectName("Panel1");
    auto* sendLabel = new QLabel(U(QT_TRANSLATE_NOOP("kova", "发送区域")), Panel1);
    sendLabel->setGeometry(6, 4, 80, 16);
    Cb_ShowHex = new QCheckBox(U(QT_TRANSLATE_NOOP("kova", "16进制显示")), Panel1);
    Cb_ShowHex->setObjectName("Cb_ShowHex");
    Cb_ShowHex->setGeometry(610, 2, 100, 20);
    connect(Cb_ShowHex, &QCheckBox::toggled, this, &TMainForm::Cb_ShowHexClick);

    QFont memoFont("Arial");
    memoFont.setPixelSize(12);
    memoFont.setBold(true);
    // A hidden plain memo keeps the hex key filter; the visible one takes any key.
    MemoSend33 = new QPlainTextEdit(Panel1);
    MemoSend33->setObjectName("MemoSend33");
    MemoSend33->hide();
    auto* filter = new HexKeyFilter(MemoSend33);
    filter->setObjectName("MemoSend33KeyPress");
    MemoSend33->installEventFilter(filter);
    MemoSend = new QPlainTextEdit(Panel1);
    MemoSend->setObjectName("MemoSend");
    MemoSend->setFont(memoFont);
    MemoSend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoSend->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    Label3 = new QLabel(U(QT_TRANSLATE_NOOP("kova", "控制字符")), Panel1);
    Label3->setObjectName("Label3");
    BtSOH = new QPushButton("<SOH>", Panel1);
    BtSOH->setObjectName("BtSOH");
    BtSTX = new QPushButton("<STX>", Panel1);
    BtSTX->setObjectName("BtSTX");
    BtCR = new QPushButton("<CR>", Panel1);
    BtCR->setObjectName("BtCR");
    connect(BtSOH, &QPushButton::clicked, this, &TMainForm::BtSOHClick);
    connect(BtSTX, &QPushButton::clicked, this, &TMainForm::BtSTXClick);
    connect(BtCR, &QPushButton::clicked, this, &TMainForm::CR1Click);
    showPage = new QLabel(Panel1);
    showPage->setObjectName("showPage");

    Panel2 = new QWidget(central);
    Panel2->setObjectName("Panel2");
    auto* recvLabel = new QLabel(U(QT_TRANSLATE_NOOP("kova", "接收区域")), Panel2);
    recvLabel->setGeometry(6, 4, 80, 16);
    Cb_ShowHex1 = new QCheckBox(U(QT_TRANSLATE_NOOP("kova", "16进制显示")), Panel2);
    Cb_ShowHex1->setObjectName("Cb_ShowHex1");
    Cb_ShowHex1->setGeometry(610, 2, 100, 20);
    connect(Cb_ShowHex1, &QCheckBox::toggled, this, &TMainForm::Cb_ShowHex1Click);
    MemoRecive = new QPlainTextEdit(Panel2);
    MemoRecive->setObjectName("MemoRecive");
    MemoRecive->setFont(memoFont);
    MemoRecive->setReadOnly(true);
    MemoRecive->setUndoRedoEnabled(false); // a flood of replies must not pile up an undo history
    MemoRecive->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoRecive->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoSend1 = new QPlainTextEdit(Panel2);
    MemoSend1->setObjectName("MemoSend1");
    MemoSend1->hide();
    auto* clear = new QPushButton(U(QT_TRANSLATE_NOOP("kova", "清空")), Panel2);
    clear->setObjectName("Button9");
    connect(clear, &QPushButton::clicked, this, &TMainForm::Button9Click);
    auto* save = new QPushButton(U(QT_TRANSLATE_NOOP("kova", "保存")), Panel2);
    save->setObjectName("B_ReceiveSave");
    connect(save, &QPushButton::clicked, this, &TMainForm::B_ReceiveSaveClick);
}

void TMainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("MainStatusBar");
    bar->setSizeGripEnabled(false);
    const int widths[3] = {150, 450, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QString("MainStatusBarPanel%1").arg(i));
        panels_[i]->setMinimumWidth(widths[i]);
        bar->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    panels_[0]->setText(U(kPanel0Empty));
}

void TMainForm::setPanel0(const QString& text)
{
    panels_[0]->setText(text);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        applyLayout(receivePaneShown_);
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::applyLayout(bool shown)
{
    QWidget* client = centralWidget();
    const int w = kClientWidth;
    const int h = client->height() > 0 ? client->height() : 465;
    if (shown) {
        Panel1->setGeometry(0, 0, w, 200);
        MemoSend->setGeometry(4, 24, 708, 144);
        for (QPushButton* b : {BtSOH, BtSTX, BtCR})
            b->move(b->x(), 173);
        Label3->move(6, 177);
        showPage->move(520, 177);
        Panel2->setGeometry(0, 200, w, std::max(100, h - 200));
        Panel2->show();
    } else {
        Panel1->setGeometry(0, 0, w, h);
        MemoSend->setGeometry(4, 24, 708, 315);
        for (QPushButton* b : {BtSOH, BtSTX, BtCR})
            b->move(b->x(), 345);
        Label3->move(6, 350);
        showPage->move(520, 350);
        Panel2->hide();
    }
    BtSOH->setGeometry(70, BtSOH->y(), 60, 22);
    BtSTX->setGeometry(136, BtSTX->y(), 60, 22);
    BtCR->setGeometry(202, BtCR->y(), 60, 22);
    Label3->resize(60, 16);
    showPage->resize(190, 16);
    const int ph = Panel2->height();
    MemoRecive->setGeometry(4, 24, 708, std::max(40, ph - 56));
    findChild<QPushButton*>("Button9")->setGeometry(560, ph - 28, 70, 24);
    findChild<QPushButton*>("B_ReceiveSave")->setGeometry(636, ph - 28, 70, 24);
    MemoSend33->setGeometry(MemoSend->geometry());
}

// ---- the send area's text as bytes ---------------------------------------

bool TMainForm::sendAreaBytes(std::string& bytes, const char* caption)
{
    std::string error;
    if (!Utf8ToGbk(WidgetToUtf8(MemoSend->toPlainText()), bytes, error)) {
        prompt_.message(std::string(QT_TRANSLATE_NOOP("kova", "有非法字符,不能转换") "\n") + error, caption,
                        Icon::Error);
        return false;
    }
    bytes = LfToCrLf(bytes);
    return true;
}

void TMainForm::setSendArea(const std::string& bytes)
{
    std::string utf8 = GbkToUtf8(bytes);
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue; // the widget keeps a line break as one character
        shown += utf8[i];
    }
    MemoSend->setPlainText(QString::fromStdString(shown));
}

// ---- pages and files ------------------------------------------------------

void TMainForm::pageMoved(const std::optional<std::string>& text, bool forward)
{
    if (text) {
        setSendArea(*text);
        showPage->setText(QString::fromStdString(pages_.label()));
        if (forward)
            MemoSend->setFocus();
    }
    findChild<QAction*>("N5")->setEnabled(pages_.canGoPrevious());
    findChild<QAction*>("Tb_previous")->setEnabled(pages_.canGoPrevious());
    findChild<QAction*>("m_new")->setEnabled(pages_.canGoNext());
    findChild<QAction*>("Tb_next")->setEnabled(pages_.canGoNext());
}

void TMainForm::N5Click()
{
    std::string bytes;
    if (sendAreaBytes(bytes, kAppTitle))
        pageMoved(pages_.previous(bytes, Cb_ShowHex->isChecked(), prompt_), false);
}

void TMainForm::m_newClick()
{
    std::string bytes;
    if (sendAreaBytes(bytes, kAppTitle))
        pageMoved(pages_.next(bytes, Cb_ShowHex->isChecked(), prompt_), true);
}

void TMainForm::m_openClick()
{
    if (std::optional<std::string> text = pages_.open(Cb_ShowHex->isChecked(), prompt_))
        setSendArea(*text);
}

void TMainForm::m_saveClick()
{
    std::string bytes;
    if (sendAreaBytes(bytes, kAppTitle))
        pages_.save(bytes, Cb_ShowHex->isChecked(), prompt_);
}

void TMainForm::m_saveAsClick()
{
    std::string bytes;
    if (sendAreaBytes(bytes, kAppTitle))
        pages_.saveAs(bytes, Cb_ShowHex->isChecked(), prompt_);
}

// ---- hex views --------------------------------------------------------------

void TMainForm::Cb_ShowHexClick(bool checked)
{
    if (HexToggleGuard == 1) {
        HexToggleGuard = 2;
        return;
    }
    auto springBack = [this, checked](const std::string& text) {
        HexToggleGuard = 1;
        prompt_.message(text, kAppTitle);
        Cb_ShowHex->setChecked(!checked);
    };
    std::string bytes;
    std::string error;
    if (!Utf8ToGbk(WidgetToUtf8(MemoSend->toPlainText()), bytes, error)) {
        springBack(std::string(QT_TRANSLATE_NOOP("kova", "有非法字符,不能转换") "\n") + error);
        return;
    }
    bytes = LfToCrLf(bytes);
    if (checked) {
        setSendArea(NotationToHex(bytes, bytes.size()));
        pages_.PageIsHex[static_cast<std::size_t>(pages_.CurrentPage)] = true;
    } else {
        if (bytes.empty())
            return;
        std::string compact;
        const int n = CheckHexText(bytes, compact);
        if (n == -2) {
            springBack(QT_TRANSLATE_NOOP("kova", "输入语法错误,请连续输入1~2个字符"));
            return;
        }
        if (n == -1) {
            springBack(QT_TRANSLATE_NOOP("kova", "有非法字符,不能转换,输入字符应在\"0~9,A~F,a~f\"之间!"));
            return;
        }
        setSendArea(HexToNotation(compact, static_cast<std::size_t>(n)));
        pages_.PageIsHex[static_cast<std::size_t>(pages_.CurrentPage)] = false;
    }
    HexToggleGuard = 0;
    MemoSend->moveCursor(QTextCursor::End);
    static_cast<HexKeyFilter*>(MemoSend33->findChild<QObject*>("MemoSend33KeyPress"))->active = checked;
}

void TMainForm::Cb_ShowHex1Click(bool checked)
{
    if (!recv_.setHex(checked))
        return;
    MemoRecive->setPlainText(QString::fromStdString(DisplayText(recv_.Text())));
    MemoRecive->moveCursor(QTextCursor::End);
}

// ---- receiving --------------------------------------------------------------

void TMainForm::ShowReceived(const std::string& chunk)
{
    QTextCursor cursor = MemoRecive->textCursor();
    const bool follow =
        !cursor.hasSelection() && cursor.position() == MemoRecive->document()->characterCount() - 1;
    std::size_t caret = 0;
    const std::size_t from = follow ? recv_.chars() : static_cast<std::size_t>(cursor.selectionStart());
    const std::size_t to = follow ? recv_.chars() : static_cast<std::size_t>(cursor.selectionEnd());
    ReceivePane::Edit edit = recv_.insertReceived(chunk, from, to, caret);
    ReceivedText = chunk;
    QTextCursor c(MemoRecive->document());
    c.setPosition(static_cast<int>(edit.atChar));
    c.setPosition(static_cast<int>(edit.atChar + edit.removeChars), QTextCursor::KeepAnchor);
    c.insertText(QString::fromStdString(edit.insert));
    c.setPosition(static_cast<int>(caret));
    MemoRecive->setTextCursor(c);
    if (follow)
        MemoRecive->ensureCursorVisible();
}

void TMainForm::startReceiving()
{
    workers_.ReceiveRunning = true;
    workers_.Receive_Thread();
}

void TMainForm::stopReceiving()
{
    workers_.StopReceiving();
}

void TMainForm::stopReceivingForExchange()
{
    workers_.ReceiveRunning = false;
    workers_.StopReceiving();
    // A poller still at work would take the exchange's reply for the pane.
    workers_.WaitReceiversStopped(*waits_);
}

void TMainForm::linkLost()
{
    stopReceiving();
    setPanel0(U(kPanel0Empty));
    panels_[1]->setText(QString::fromStdString(link_.LastError().describe()));
}

void TMainForm::Button9Click()
{
    recv_.clear();
    ReceivedText.clear();
    MemoRecive->clear();
}

void TMainForm::B_ReceiveSaveClick()
{
    const std::string bytes = recv_.bytesToSave();
    std::optional<FileChoice> choice = prompt_.saveFile(kTextFilter);
    if (!choice || choice->path.empty())
        return;
    ReceiveFileName = ApplyTxtFilter(choice->path, choice->filterIndex);
    SaveBytesReporting(ReceiveFileName, bytes, prompt_);
    ReceiveFileName.clear();
}

void TMainForm::m_commonModeClick()
{
    QAction* item = findChild<QAction*>("m_commonMode");
    if (receivePaneShown_) {
        applyLayout(false);
        if (link_.PortType == kPortSerial && link_.PortOpened) {
            item->setEnabled(true);
            findChild<QAction*>("Bt_commmode")->setEnabled(true);
        }
        receivePaneShown_ = false;
        stopReceiving();
        item->setChecked(false);
        findChild<QAction*>("BT_rwMode")->setVisible(true);
        findChild<QAction*>("Bt_commmode")->setVisible(false);
    } else {
        applyLayout(true);
        receivePaneShown_ = true;
        startReceiving();
        item->setChecked(true);
        findChild<QAction*>("Bt_commmode")->setVisible(true);
        findChild<QAction*>("BT_rwMode")->setVisible(false);
    }
}

void TMainForm::BT_rwModeClick()
{
    workers_.ReceiveRunning = true;
    waits_->sleep(100);
    applyLayout(true);
    receivePaneShown_ = true;
    startReceiving();
    waits_->sleep(200);
    Button9Click();
    if (link_.PortOpened)
        findChild<QAction*>("BT_rwMode")->setVisible(false);
    findChild<QAction*>("Bt_commmode")->setVisible(true);
    findChild<QAction*>("m_commonMode")->setChecked(true);
}

// ---- sending ----------------------------------------------------------------

void TMainForm::m_sendClick()
{
    if (!link_.PortOpened) {
        prompt_.message(kMsgOpenPortFirstText, kCaptionSend);
        return;
    }
    // Both ways to send are off until the send ends: two sends would share the link.
    if (workers_.sending())
        return;
    std::optional<std::string> bytes = PrepareSendData();
    if (!bytes || !workers_.Send_Thread(std::move(*bytes)))
        return;
    setSendEnabled(false);
    if (MemoSend->toPlainText().isEmpty())
        prompt_.message(QT_TRANSLATE_NOOP("kova", "没有数据发送"), kCaptionSend);
}

void TMainForm::setSendEnabled(bool enabled)
{
    findChild<QAction*>("Tb_Send")->setEnabled(enabled);
    findChild<QAction*>("m_send")->setEnabled(enabled);
}

std::optional<std::string> TMainForm::PrepareSendData()
{
    std::string bytes;
    if (!sendAreaBytes(bytes, kCaptionSend))
        return std::nullopt;
    if (!Cb_ShowHex->isChecked())
        return NotationToBytes(bytes, bytes.size());
    std::string compact;
    const int n = CheckHexText(bytes, compact);
    if (n == -1) {
        prompt_.message(QT_TRANSLATE_NOOP("kova", "有非法字符,不能打印"), kCaptionSend, Icon::Error);
        return std::nullopt;
    }
    if (n == -2) {
        prompt_.message(QT_TRANSLATE_NOOP("kova", "输入语法错误,请连续输入1~2个字符"), kCaptionSend,
                        Icon::Error);
        return std::nullopt;
    }
    return HexToBytes(compact, static_cast<std::size_t>(n));
}

void TMainForm::sendFailed()
{
    std::string text = QT_TRANSLATE_NOOP("kova", "数据发送失败");
    if (link_.Lost()) {
        text += '\n';
        text += link_.LastError().describe();
    }
    prompt_.message(text, kAppTitle);
}

// ---- port settings ------------------------------------------------------------

void TMainForm::m_portSetClick()
{
    if (receivePaneShown_) {
        stopReceivingForExchange();
        waits_->sleep(100);
    }
    {
        TSetPort dialog(link_, portSetState_, prompt_, this, this);
        dialog.exec();
    }
    panels_[1]->clear();
    if (receivePaneShown_)
        startReceiving();
    if (link_.PortType == kPortUsbApi && findChild<QAction*>("m_commonMode")->isChecked())
        m_commonModeClick();
}

void TMainForm::setLinkCommandsEnabled(bool enabled)
{
    for (const char* name : {"m_commonMode", "Bt_commmode", "BT_rwMode", "btnQueryVersion", "BtQurityWT",
                             "BtQurityZK", "m_queryFont", "m_queryLogo", "m_version"})
        findChild<QAction*>(name)->setEnabled(enabled);
}

void TMainForm::showPortPanel(const std::string& text)
{
    setPanel0(QString::fromStdString(text));
}

void TMainForm::closeReceivePane()
{
    if (QAction* common = findChild<QAction*>("m_commonMode"); common->isChecked())
        common->trigger();
}

void TMainForm::disableReceivePaneButton()
{
    findChild<QAction*>("BT_rwMode")->setEnabled(false);
}

// ---- quick commands -----------------------------------------------------------

QuickContext TMainForm::quick()
{
    return QuickContext{link_, prompt_, *this, *waits_};
}

void TMainForm::pauseReceiving(int waitMs)
{
    if (!receivePaneShown_)
        return;
    stopReceivingForExchange();
    waits_->sleep(waitMs);
}

void TMainForm::resumeReceiving()
{
    if (receivePaneShown_)
        startReceiving();
}

void TMainForm::m_resertClick()
{
    QAction* button = findChild<QAction*>("btnResert");
    button->setEnabled(false);
    QuickContext q = quick();
    if (ResetPrinter(q).usbClosed)
        setPanel0(U(kPanelAfterUsbReset));
    button->setEnabled(true);
}

void TMainForm::btnCheckSelfClick()
{
    QuickContext q = quick();
    PrintSelfTest(q);
}

void TMainForm::m_versionClick()
{
    QuickContext q = quick();
    QueryVersion(q);
}

void TMainForm::BtQurityZKClick()
{
    QuickContext q = quick();
    QueryFonts(q);
}

void TMainForm::BtQurityWTClick()
{
    QuickContext q = quick();
    QueryBitmaps(q);
}

void TMainForm::m_clearFontClick()
{
    QuickContext q = quick();
    ClearFonts(q);
}

void TMainForm::insertControl(unsigned char byte)
{
    MemoSend->textCursor().insertText(
        QString::fromStdString(ControlInsertion(byte, Cb_ShowHex->isChecked())));
    MemoSend->setFocus();
}

void TMainForm::m_deviceSetClick()
{
    if (!link_.PortOpened) {
        prompt_.message(kMsgOpenPortFirstText, QT_TRANSLATE_NOOP("kova", "设备配置"));
        return;
    }
    stopReceivingForExchange();
    link_.FlushReply();
    {
        const PrinterModel model = ProbeConfigModel(link_, portSetState_.Remembered.test, *waits_);
        TParamDialog dialog(DescriptionOf(model), link_, prompt_, eepromStates_[model], this);
        dialog.exec();
    }
    resumeReceiving();
    Button9Click();
    waits_->sleep(100);
}

void TMainForm::m_downFileClick()
{
    downloadFile(false);
}

void TMainForm::downloadFile(bool upgrading)
{
    if (!link_.PortOpened) {
        prompt_.message(kMsgOpenPortFirstText, kCaptionDownFile);
        return;
    }
    // Receiving stays off while the dialog has the link.
    stopReceivingForExchange();
    {
        TDownDialog dialog(link_, prompt_, this);
        dialog.setUpgrading(upgrading);
        dialog.exec();
    }
    resumeReceiving();
}

void TMainForm::m_upgradeClick()
{
    if (SendUpgradeCommand(link_, prompt_) == UpgradeOutcome::Sent)
        downloadFile(true);
}

void TMainForm::DeviceClick()
{
    link_.FlushReply();
    TTestDevice dialog(link_, prompt_, *this, this);
    dialog.exec();
}

void TMainForm::BtSOHClick()
{
    insertControl(0x01);
}
void TMainForm::BtSTXClick()
{
    insertControl(0x02);
}
void TMainForm::CR1Click()
{
    insertControl(0x0D);
}

// ---- edit, view, help -----------------------------------------------------------

void TMainForm::m_cutClick()
{
    MemoSend->cut();
}
void TMainForm::m_copyClick()
{
    MemoSend->copy();
}
void TMainForm::m_pasteClick()
{
    MemoSend->paste();
}

void TMainForm::m_stateClick()
{
    QAction* item = findChild<QAction*>("m_state");
    // The window's outer height as the system sets it; the frame is the desktop's.
    const int frame = frameGeometry().height() - geometry().height();
    if (!item->isChecked()) { // Qt has already flipped the check mark
        statusBar()->hide();
        setFixedHeight(520 - frame);
    } else {
        setFixedHeight(545 - frame);
        statusBar()->show();
    }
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
    panels_[2]->setText(
        Tq(QT_TRANSLATE_NOOP("kova", "  时间: %1")).arg(QTime::currentTime().toString("hh:mm:ss")));
    const QClipboard* clip = QApplication::clipboard();
    findChild<QAction*>("m_paste")->setEnabled(clip && !clip->text().isEmpty());
    const bool selected = MemoSend->textCursor().hasSelection();
    findChild<QAction*>("m_cut")->setEnabled(selected);
    findChild<QAction*>("m_copy")->setEnabled(selected);
    // A device that went away while idle is noticed here, not at the next command.
    if (link_.PortOpened && !link_.CheckAlive())
        linkLost();
}

// ---- closing ------------------------------------------------------------------------

void TMainForm::m_exitClick()
{
    close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    if (!prompt_.confirm(QT_TRANSLATE_NOOP("kova", "确认退出Vexa条码打印机调测软件吗?"),
                         QT_TRANSLATE_NOOP("kova", "确认退出"))) {
        event->ignore();
        return;
    }
    closing_ = true;
    workers_.ReceiveRunning = false;
    workers_.SendRunning = false;
    Timer1->stop();
    // Workers waiting for this window are released before the window waits for them.
    dispatcher_.shutdown();
    workers_.Shutdown();
    link_.CloseLink();
    waits_->sleep(100);
    event->accept();
}

void TMainForm::m_trafficLogClick()
{
    trafficLog_->show();
    trafficLog_->raise();
    trafficLog_->activateWindow();
}

} // namespace kova
