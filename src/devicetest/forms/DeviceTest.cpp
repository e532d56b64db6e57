/*
 * Builds the hidden device-test dialog and its up-down control, and hands each button click to the
 * device-test exchanges on the link's thread through LinkJobs. A click reads any field text it
 * needs on the GUI thread. exchange then wraps the work as a job that receives a PortIO and a
 * Prompt. Replies come back through showIn, which posts the text to the GUI thread before writing
 * it into a widget. eventFilter screens keys in the two editable fields and maps Up and Down in
 * the copies field onto the up-down control. The dialog refuses to close while a job runs.
 */
#include "devicetest/forms/DeviceTest.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/forms/Mnemonics.h"
#include "devicetest/DeviceTest.h"
#include "platform/forms/AppSetup.h"
#include "platform/Language.h"

namespace kova {

namespace {

constexpr int kClientWidth = 333;
constexpr int kClientHeight = 313;

QString U(const char* utf8)
{
    return Tq(utf8);
}

QPushButton* MakeButton(QWidget* owner, const char* name, const char* text)
{
    auto* button = new QPushButton(U(text), owner);
    button->setObjectName(name);
    // With auto-default off, pressing Enter in an edit does not click one of the dialog's buttons.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* owner, const char* name, const char* text, bool enabled)
{
    auto* edit = new QLineEdit(U(text), owner);
    edit->setObjectName(name);
    edit->setEnabled(enabled);
    return edit;
}

} // namespace

// The arrows repeat while held and never take focus, so typing stays in the buddy edit. Each click
// steps by one.
TUpDown::TUpDown(int min, int max, int position, QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)), min_(min), max_(max),
      position_(position)
{
    up_->setObjectName("up");
    up_->setArrowType(Qt::UpArrow);
    down_->setObjectName("down");
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setFixedSize(16, 11);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(up_);
    column->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

// The step starts from the buddy's text when that is a number in range, so a number typed by hand
// is where the next step begins. Without a buddy, only the stored position moves. Example with
// range 1..9999: buddy "12" and step(1) write "13".
void TUpDown::step(int delta)
{
    position_ =
        UpDownStep(buddy_ ? buddy_->text().toStdString() : std::string(), position_, delta, min_, max_);
    if (buddy_)
        buddy_->setText(QString::number(position_)); // no thousands separator
}

// The window flags keep a title and a close box but no minimise or maximise buttons. The dialog is
// then fixed at kClientWidth by kClientHeight, so it cannot be resized.
TTestDevice::TTestDevice(LinkWorker& worker, Prompt& prompt, QWidget* parent)
    : QDialog(parent), jobs_(worker, prompt), prompt_(prompt),
      beep_([] { QApplication::beep(); })
{
    setObjectName("TestDevice");
    setWindowTitle(U(kDtCaptionDialog));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    setFixedSize(kClientWidth, kClientHeight);

    connect(DeviceOK, &QPushButton::clicked, this, &TTestDevice::DeviceOKClick);
    connect(QueryMoney, &QPushButton::clicked, this, &TTestDevice::QueryMoneyClick);
    connect(ClearMoney, &QPushButton::clicked, this, &TTestDevice::ClearMoneyClick);
    connect(PrintDevice, &QPushButton::clicked, this, &TTestDevice::PrintDeviceClick);
    connect(ReadDevice, &QPushButton::clicked, this, &TTestDevice::ReadDeviceClick);
    connect(WriteDevice, &QPushButton::clicked, this, &TTestDevice::WriteDeviceClick);
    connect(QueryFirmVerison, &QPushButton::clicked, this, &TTestDevice::QueryFirmVerisonClick);
    // Only the two editable fields need the key filter; the output fields are disabled.
    for (QLineEdit* edit : {ReadDeviceEdit, PrintpageEdit}) {
        edit->installEventFilter(this);
        // Typed text must come through the key filter, not an input method.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    AddMnemonics(this);
}

// Stacks four group boxes from top to bottom: authentication, amount, print and query.
void TTestDevice::buildControls()
{
    auto* auth = new QGroupBox(U(QT_TRANSLATE_NOOP("devicetest", "设备认证")), this);
    DeviceOK = MakeButton(auth, "DeviceOK", QT_TRANSLATE_NOOP("devicetest", "设备认证"));
    DeviceEdit = MakeEdit(auth, "DeviceEdit", "", false);
    auto* authRow = new QHBoxLayout(auth);
    authRow->addWidget(DeviceOK);
    authRow->addWidget(DeviceEdit, 1);

    auto* money = new QGroupBox(U(QT_TRANSLATE_NOOP("devicetest", "金额")), this);
    QueryMoney = MakeButton(money, "QueryMoney", QT_TRANSLATE_NOOP("devicetest", "查询金额"));
    ClearMoney = MakeButton(money, "ClearMoney", QT_TRANSLATE_NOOP("devicetest", "清除金额"));
    // MemoMoney takes plain text only and is disabled, like DeviceEdit and FirmEdit, so only the
    // exchanges fill the output fields.
    MemoMoney = new QTextEdit(money);
    MemoMoney->setObjectName("MemoMoney");
    MemoMoney->setAcceptRichText(false);
    MemoMoney->setEnabled(false);
    auto* moneyGrid = new QGridLayout(money);
    moneyGrid->addWidget(QueryMoney, 0, 0);
    moneyGrid->addWidget(ClearMoney, 1, 0);
    moneyGrid->addWidget(MemoMoney, 0, 1, 2, 1);
    moneyGrid->setColumnStretch(1, 1);

    auto* print = new QGroupBox(U(QT_TRANSLATE_NOOP("devicetest", "打印")), this);
    PrintDevice = MakeButton(print, "PrintDevice", QT_TRANSLATE_NOOP("devicetest", "打印"));
    Label1 = new QLabel(U(QT_TRANSLATE_NOOP("devicetest", "打印份数：")), print);
    Label1->setObjectName("Label1");
    PrintpageEdit = MakeEdit(print, "PrintpageEdit", "0", true);
    PrintpageEdit->setMaxLength(4);
    PrintpageEdit->setFixedWidth(60);
    // The up-down starts at kCopiesStart and clamps between kCopiesMin and kCopiesMax. Because
    // PrintpageEdit is its buddy, step reads and writes that edit.
    printupdown = new TUpDown(kCopiesMin, kCopiesMax, kCopiesStart, print);
    printupdown->setObjectName("printupdown");
    printupdown->setBuddy(PrintpageEdit);
    auto* printRow = new QHBoxLayout(print);
    printRow->addWidget(PrintDevice);
    printRow->addStretch();
    printRow->addWidget(Label1);
    printRow->addWidget(PrintpageEdit);
    printRow->addWidget(printupdown);
    printRow->setSpacing(2);

    auto* query = new QGroupBox(U(QT_TRANSLATE_NOOP("devicetest", "查询")), this);
    ReadDevice = MakeButton(query, "ReadDevice", QT_TRANSLATE_NOOP("devicetest", "读设备号"));
    WriteDevice = MakeButton(query, "WriteDevice", QT_TRANSLATE_NOOP("devicetest", "写设备号"));
    QueryFirmVerison = MakeButton(query, "QueryFirmVerison", QT_TRANSLATE_NOOP("devicetest", "查询固件版本号"));
    ReadDeviceEdit = MakeEdit(query, "ReadDeviceEdit", "", true);
    // The device-number field is limited to kDeviceNumberLength characters. WriteDeviceNumber
    // still checks the length in GBK bytes.
    ReadDeviceEdit->setMaxLength(static_cast<int>(kDeviceNumberLength));
    FirmEdit = MakeEdit(query, "FirmEdit", "", false);
    auto* queryGrid = new QGridLayout(query);
    queryGrid->addWidget(ReadDevice, 0, 0);
    queryGrid->addWidget(WriteDevice, 0, 1);
    queryGrid->addWidget(ReadDeviceEdit, 0, 2);
    queryGrid->addWidget(QueryFirmVerison, 1, 0, 1, 2);
    queryGrid->addWidget(FirmEdit, 1, 2);
    queryGrid->setColumnStretch(2, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 8);
    root->setSpacing(4);
    // Every group received its layout in its own section above, so layout() is not null here.
    for (QGroupBox* group : {auth, money, print, query}) {
        group->layout()->setContentsMargins(8, 4, 8, 6);
        root->addWidget(group);
    }
}

// LinkJobs supplies the PortIO and Prompt when the job runs. The DeviceTestContext lives only for
// that one call of body.
void TTestDevice::exchange(std::function<void(DeviceTestContext&)> body)
{
    jobs_.run([body = std::move(body)](PortIO& io, Prompt& prompt) {
        DeviceTestContext d{io, prompt};
        body(d);
    });
}

// The returned ShowText runs on the link's thread. It copies the text into a task posted through
// the ui handle taken from jobs_, so the widget is written on the GUI thread. That handle is
// captured by value when showIn is called.
ShowText TTestDevice::showIn(std::function<void(const QString&)> show)
{
    return [ui = jobs_.ui(), show = std::move(show)](const std::string& text) {
        ui.post([show, text] { show(QString::fromStdString(text)); });
    };
}

// The outcome is dropped here because the exchange has already reported it, in a message or in the
// field.
void TTestDevice::DeviceOKClick()
{
    exchange([show = showIn([this](const QString& t) { DeviceEdit->setText(t); })](DeviceTestContext& d) {
        Authenticate(d, show);
    });
}

void TTestDevice::QueryMoneyClick()
{
    exchange([show = showIn([this](const QString& t) { MemoMoney->setPlainText(t); })](DeviceTestContext& d) {
        RunQuery(d, DeviceQuery::Money, show);
    });
}

void TTestDevice::ClearMoneyClick()
{
    // kova:: is needed because inside the dialog the name ClearMoney refers to the button member,
    // which hides the free function.
    exchange([](DeviceTestContext& d) { kova::ClearMoney(d); });
}

void TTestDevice::PrintDeviceClick()
{
    // The copies text is read now, on the GUI thread, and captured by value; the job never touches
    // the edit.
    exchange([copies = PrintpageEdit->text().toStdString()](DeviceTestContext& d) { PrintTestLabel(d, copies); });
}

void TTestDevice::ReadDeviceClick()
{
    exchange([show = showIn([this](const QString& t) { ReadDeviceEdit->setText(t); })](DeviceTestContext& d) {
        RunQuery(d, DeviceQuery::DeviceNumber, show);
    });
}

void TTestDevice::WriteDeviceClick()
{
    // The field text is captured at click time; WriteDeviceNumber checks it on the link's thread.
    exchange([digits = ReadDeviceEdit->text().toStdString()](DeviceTestContext& d) {
        WriteDeviceNumber(d, digits);
    });
}

void TTestDevice::QueryFirmVerisonClick()
{
    exchange([show = showIn([this](const QString& t) { FirmEdit->setText(t); })](DeviceTestContext& d) {
        RunQuery(d, DeviceQuery::Firmware, show);
    });
}

// While busy() is true, Esc and the close box do nothing. Once the jobs finish, they close the
// dialog as usual.
void TTestDevice::reject()
{
    // The dialog stays while its exchanges run: they show their answers in it.
    if (!jobs_.busy())
        QDialog::reject();
}

// Despite its name, this serves both editable fields, and sender is unused. A refused key becomes
// a null QChar and sounds beep_, which tests may replace.
void TTestDevice::ReadDeviceEditKeyPress(QObject*, QChar& key)
{
    if (!DeviceTestKeyPasses(key.unicode())) {
        key = QChar();
        beep_();
    }
}

bool TTestDevice::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the two filtered edits are handled here; every other event goes to
    // QDialog's own filter.
    if (event->type() != QEvent::KeyPress || (watched != ReadDeviceEdit && watched != PrintpageEdit))
        return QDialog::eventFilter(watched, event);
    auto* press = static_cast<QKeyEvent*>(event);
    const int code = press->key();
    // Up and Down in the copies field step the up-down control and are consumed here.
    if (watched == PrintpageEdit && (code == Qt::Key_Up || code == Qt::Key_Down)) {
        printupdown->step(code == Qt::Key_Up ? 1 : -1);
        return true;
    }
    // Only keys that type a character are filtered; focus moves and deletion are not typing.
    const QString text = press->text();
    if (text.isEmpty() || code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Delete)
        return false;
    // Only the first character of the key's text is judged. Returning true drops the event when
    // the filter cleared the key; otherwise the edit receives it unchanged.
    QChar key = text.front();
    ReadDeviceEditKeyPress(watched, key);
    return key.isNull();
}

} // namespace kova
