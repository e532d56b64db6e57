/*
 * The port-settings dialog, where radio buttons choose serial, parallel, API-mode USB or
 * class-mode USB, and each choice enables its own group of controls. Each non-spontaneous showing
 * scans for USB printers on the link worker, and OK opens the chosen link there. The outcome goes
 * to the host's status panel and to prompts. All link work goes through jobs_, so the dialog keeps
 * painting, and busy() turns away OK and cancel while a job is out. Remembered choices and recent
 * port names live in the shared PortSetState. Cancel, Esc and the close box first run a reconnect
 * when a USB printer was open.
 */
#include "link/forms/PortSet.h"

#include "platform/forms/Mnemonics.h"
#include "link/LinkConnect.h"
#include "link/SerialConnect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <initializer_list>

#include "platform/forms/AppSetup.h"
#include "platform/forms/QtPrompt.h"
#include "platform/Language.h"

namespace kova {

namespace {

constexpr const char* kCaption = QT_TRANSLATE_NOOP("link", "端口设置");
constexpr const char* kPanelEmpty = QT_TRANSLATE_NOOP("link", "端口名称：");
// %1 the port's name.
constexpr const char* kPanelNamed = QT_TRANSLATE_NOOP("link", "端口名称： %1");
constexpr const char* kPanelClassUsb = QT_TRANSLATE_NOOP("link", "端口名称： 类模式USB-%1");
constexpr int kDefaultBaudIndex = 4; // 38400

// The main window's commands that need an open serial link.
QString Q(const char* utf8)
{
    return Tq(utf8);
}

QComboBox* MakeList(QWidget* owner, const char* name, std::initializer_list<const char*> items, int selected)
{
    auto* box = new QComboBox(owner);
    box->setObjectName(Q(name));
    for (const char* item : items)
        box->addItem(Q(item));
    // A selected index of -1 leaves no item current.
    box->setCurrentIndex(selected);
    return box;
}

QRadioButton* MakeRadio(QWidget* owner, const char* name, const char* text)
{
    auto* radio = new QRadioButton(Q(text), owner);
    radio->setObjectName(Q(name));
    return radio;
}

// "端口名称： 没有打开 (why)": the reason is the message's detail lines, or the message itself.
std::string NotOpenPanel(const std::string& message)
{
    // For the message "A\nB\nC" the reason shown is "B C". A one-line message "A" is shown as "A".
    const std::string translated = TrLines(message);
    const std::size_t firstEnd = translated.find('\n');
    std::string why = firstEnd == std::string::npos ? translated : translated.substr(firstEnd + 1);
    for (char& c : why)
        if (c == '\n')
            c = ' ';
    return Arg(Tr(QT_TRANSLATE_NOOP("link", "端口名称： 没有打开 (%1)")), {why});
}

} // namespace

TSetPort::TSetPort(LinkWorker& worker, PortSetState& state, Prompt& prompt, PortSetHost* host, QWidget* parent)
    : QDialog(parent), link_(worker.link()), jobs_(worker, prompt), state_(state), prompt_(prompt), host_(host)
{
    setObjectName(QStringLiteral("SetPort"));
    setWindowTitle(Q(kCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(627, 350);
    buildControls();
    // Serial is the checked radio at the start, so the serial controls are enabled to match it.
    enableFor(kPortSerial);

    for (int type = kPortSerial; type <= kPortUsbClass; ++type) {
        connect(radioFor(type), &QRadioButton::toggled, this, [this, type](bool on) {
            // Only the radio that became checked runs its handler. The toggled(false) of the one
            // that was unchecked is ignored.
            if (on)
                runHandler(type);
        });
    }
    connect(CbConnect, &QPushButton::clicked, this, &TSetPort::CbConnectClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TSetPort::BitBtn2Click);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [] { OpenHelpFile(); });
    AddMnemonics(this);
}

void TSetPort::buildControls()
{
    RbCom = MakeRadio(this, "RbCom", QT_TRANSLATE_NOOP("link", "串口"));
    RbLpt = MakeRadio(this, "RbLpt", QT_TRANSLATE_NOOP("link", "并口"));
    RbUSB = MakeRadio(this, "RbUSB", QT_TRANSLATE_NOOP("link", "USB接口"));
    // The class-mode radio starts hidden and disabled. Only a scan that finds class printers and
    // no API printers shows it, or a class-mode link that was open when the dialog was shown.
    RbUSB_PrinterMode = MakeRadio(this, "RbUSB_PrinterMode", QT_TRANSLATE_NOOP("link", "USB接口"));
    RbCom->setChecked(true);
    RbUSB->setEnabled(false);
    RbUSB_PrinterMode->setEnabled(false);
    RbUSB_PrinterMode->hide();

    auto* types = new QGroupBox(this);
    // Both USB radios share one cell: only one of them is ever shown.
    auto* typeRow = new QGridLayout(types);
    typeRow->addWidget(RbCom, 0, 0);
    typeRow->addWidget(RbLpt, 0, 1);
    typeRow->addWidget(RbUSB, 0, 2);
    typeRow->addWidget(RbUSB_PrinterMode, 0, 2);

    auto* serial = new QGroupBox(Q(QT_TRANSLATE_NOOP("link", "串口设置")), this);
    auto* serialForm = new QFormLayout(serial);
    CbPortName = new QComboBox(serial);
    CbPortName->setObjectName(QStringLiteral("CbPortName"));
    CbPortName->setEditable(true);
    // The device paths that connected last come first, then the COM names,
    // then what this machine has.
    for (const std::string& port : state_.recentPorts.items())
        CbPortName->addItem(QString::fromStdString(port));
    // COM1 to COM8 are always listed, whether or not this machine has them.
    for (int n = 1; n <= 8; ++n)
        CbPortName->addItem(QStringLiteral("COM%1").arg(n));
    // A port that is already listed, such as a recent one, is not added a second time.
    for (const std::string& port : ListSerialPorts())
        if (CbPortName->findText(QString::fromStdString(port)) < 0)
            CbPortName->addItem(QString::fromStdString(port));
    // Index 0 is the most recent port if there is one, and otherwise COM1.
    CbPortName->setCurrentIndex(0);
    CbBaud = MakeList(serial, "CbBaud",
                      {"2400", "4800", "9600", "19200", "38400", "56000", "57600", "115200"}, -1);
    CbDataBit = MakeList(serial, "CbDataBit", {"7", "8"}, 1);
    CbStopBit = MakeList(serial, "CbStopBit", {"1", "2"}, 0);
    CbParity = MakeList(serial, "CbParity",
                        {QT_TRANSLATE_NOOP("link", "奇校验"), QT_TRANSLATE_NOOP("link", "偶校验"),
                         QT_TRANSLATE_NOOP("link", "无校验")},
                        2);
    CbFlowControl = MakeList(serial, "CbFlowControl",
                             {QT_TRANSLATE_NOOP("link", "硬控制"), QT_TRANSLATE_NOOP("link", "软控制")}, 0);
    serialForm->addRow(Q(QT_TRANSLATE_NOOP("link", "串口名称:")), CbPortName);
    serialForm->addRow(Q(QT_TRANSLATE_NOOP("link", "每秒位数:")), CbBaud);
    serialForm->addRow(Q(QT_TRANSLATE_NOOP("link", "数据位数:")), CbDataBit);
    serialForm->addRow(Q(QT_TRANSLATE_NOOP("link", "停止位:")), CbStopBit);
    serialForm->addRow(Q(QT_TRANSLATE_NOOP("link", "校验位:")), CbParity);
    serialForm->addRow(Q(QT_TRANSLATE_NOOP("link", "数据流控制:")), CbFlowControl);

    auto* parallel = new QGroupBox(Q(QT_TRANSLATE_NOOP("link", "并口设置")), this);
    auto* parallelForm = new QFormLayout(parallel);
    CbLptName = MakeList(parallel, "CbLptName", {"LPT1", "LPT2"}, 0);
    parallelForm->addRow(Q(QT_TRANSLATE_NOOP("link", "并口名称:")), CbLptName);

    auto* usb = new QGroupBox(Q(QT_TRANSLATE_NOOP("link", "USB口设置")), this);
    auto* usbForm = new QFormLayout(usb);
    // Starts empty. showUsbPrinters fills it after each scan.
    CbUSBName = MakeList(usb, "CbUSBName", {}, -1);
    CbUSBName->setEnabled(false);
    usbForm->addRow(Q(QT_TRANSLATE_NOOP("link", "USB接口名称:")), CbUSBName);

    CbTestSuccess = new QCheckBox(Q(QT_TRANSLATE_NOOP("link", "测试是否连接成功")), this);
    CbTestSuccess->setObjectName(QStringLiteral("CbTestSuccess"));
    CbTestSuccess->setChecked(true);
    CbConnect = new QPushButton(Q(QT_TRANSLATE_NOOP("link", "确定")), this);
    CbConnect->setObjectName(QStringLiteral("CbConnect"));
    CbConnect->setDefault(true);
    BitBtn2 = new QPushButton(Q(QT_TRANSLATE_NOOP("link", "取消")), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(parallel);
    side->addWidget(usb);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(serial, 1);
    middle->addLayout(side, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CbTestSuccess);
    bottom->addStretch();
    bottom->addWidget(CbConnect);
    bottom->addWidget(BitBtn2);
    auto* root = new QVBoxLayout(this);
    root->addWidget(types);
    root->addLayout(middle, 1);
    root->addLayout(bottom);
}

void TSetPort::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window manager's re-show (after minimising) is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void TSetPort::FormShow()
{
    CbLptName->setEnabled(false);
    const LinkState link = link_.state();
    const int portType = link.kind;
    // For an open link, the remembered choices and the link's port type are restored. Otherwise
    // only the baud rate gets its default.
    if (link.open()) {
        // An empty port name is shown as COM1.
        CbPortName->setEditText(link.ComPortName.empty() ? QStringLiteral("COM1")
                                                         : QString::fromStdString(link.ComPortName));
        selectChoices(state_.Remembered);
        // Runs after selectChoices, so the handler's enabling of controls is applied to the
        // restored selections.
        selectPortType(portType);
        CbTestSuccess->setChecked(state_.Remembered.test);
    } else {
        CbBaud->setCurrentIndex(kDefaultBaudIndex);
    }
    // The printers are looked for on the link's thread: an open API-mode
    // printer is closed there first, so that it is found too; OK, cancel or
    // the close box opens it again.
    reopenUsbApi_ = link.open() && portType == kPortUsbApi;
    // A copy, so the job never reads the member from the worker thread.
    const bool closeApi = reopenUsbApi_;
    CbConnect->setEnabled(false); // until the printers are found
    jobs_.run<UsbScan>(
        [closeApi](PortIO& io, Prompt&) {
            UsbScan scan;
            if (closeApi)
                io.CloseLink();
            scan.apiPrinters = ListApiPrinters(io.link().usbApi());
            // Class-mode printers are counted only when no API-mode printer is found.
            if (scan.apiPrinters.empty())
                scan.classPrinters = io.link().usbClass().EnumViVIZUdeveru();
            return scan;
        },
        [this, portType](const UsbScan& scan) {
            // Runs on the form's thread once the scan has ended, and only while the form is still
            // there.
            showUsbPrinters(scan, portType);
            CbConnect->setEnabled(true);
        });
}

// There are three cases. If API printers were found, they are listed and RbUSB is shown.
// Otherwise, if class printers were found, their numbers 1 to n are listed and the class radio is
// shown. If neither was found, RbUSB is shown disabled, unless the link was in class mode; then
// the class radio is shown and checked instead.
void TSetPort::showUsbPrinters(const UsbScan& scan, int portType)
{
    CbUSBName->clear();
    for (const std::string& printer : scan.apiPrinters)
        CbUSBName->addItem(QString::fromStdString(printer));
    if (!scan.apiPrinters.empty()) {
        CbUSBName->setCurrentIndex(0);
        RbUSB->show();
        RbUSB->setEnabled(true);
        // A link in either USB mode selects the API radio when API printers exist.
        if (portType == kPortUsbApi || portType == kPortUsbClass)
            RbUSB->setChecked(true);
        // Returns before the remembered USB index is applied, so an API list always starts on its
        // first printer.
        return;
    }
    RbUSB->hide();
    RbUSB->setEnabled(false);
    if (scan.classPrinters != 0) {
        for (std::int32_t i = 1; i <= scan.classPrinters; ++i)
            CbUSBName->addItem(QString::number(i));
        RbUSB_PrinterMode->show();
        RbUSB_PrinterMode->setEnabled(true);
        if (portType == kPortUsbApi || portType == kPortUsbClass)
            RbUSB_PrinterMode->setChecked(true);
    } else {
        RbUSB_PrinterMode->hide();
        RbUSB_PrinterMode->setEnabled(false);
        RbUSB->show();
        if (portType == kPortUsbApi)
            RbUSB->setChecked(true);
        // The link was in class mode but no printers turned up now, so the class radio stays the
        // one that is shown and checked.
        if (portType == kPortUsbClass) {
            RbUSB->setChecked(false);
            RbUSB->hide();
            RbUSB_PrinterMode->setChecked(true);
            RbUSB_PrinterMode->show();
        }
        CbUSBName->setEnabled(false);
    }
    // A remembered index of -1 falls back to 0.
    CbUSBName->setCurrentIndex(state_.Remembered.usbIndex == -1 ? 0 : state_.Remembered.usbIndex);
}

QRadioButton* TSetPort::radioFor(int portType) const
{
    switch (portType) {
    case kPortParallel: return RbLpt;
    case kPortUsbApi: return RbUSB;
    case kPortUsbClass: return RbUSB_PrinterMode;
    // Any other value maps to the serial radio.
    default: return RbCom;
    }
}

void TSetPort::runHandler(int portType)
{
    switch (portType) {
    case kPortParallel: RbLptClick(); break;
    case kPortUsbApi: RbUSBClick(); break;
    case kPortUsbClass: RbUSB_PrinterModeClick(); break;
    default: RbComClick();
    }
}

void TSetPort::selectPortType(int portType)
{
    QRadioButton* radio = radioFor(portType);
    // toggled fires only on a change, yet the handler must run either way.
    if (radio->isChecked())
        runHandler(portType);
    else
        radio->setChecked(true);
}

void TSetPort::RbComClick()
{
    // Each handler records its type in the shared state and enables the controls for that type.
    state_.SelectedPortType = kPortSerial;
    enableFor(kPortSerial);
}

void TSetPort::RbLptClick()
{
    state_.SelectedPortType = kPortParallel;
    enableFor(kPortParallel);
}

void TSetPort::RbUSBClick()
{
    state_.SelectedPortType = kPortUsbApi;
    enableFor(kPortUsbApi);
}

void TSetPort::RbUSB_PrinterModeClick()
{
    state_.SelectedPortType = kPortUsbClass;
    enableFor(kPortUsbClass);
}

void TSetPort::enableFor(int portType)
{
    const PortControls on = ControlsFor(portType);
    for (QComboBox* list : {CbPortName, CbBaud, CbDataBit, CbFlowControl, CbParity, CbStopBit})
        list->setEnabled(on.serial);
    CbLptName->setEnabled(on.lpt);
    CbUSBName->setEnabled(on.usb);
    CbTestSuccess->setEnabled(on.test);
    // OK stays disabled while a job is out, for example during the scan that FormShow starts.
    CbConnect->setEnabled(!jobs_.busy());
}

int TSetPort::checkedPortType() const
{
    if (RbLpt->isChecked())
        return kPortParallel;
    if (RbUSB->isChecked())
        return kPortUsbApi;
    if (RbUSB_PrinterMode->isChecked())
        return kPortUsbClass;
    // Serial is the fallback when none of the other radios is checked.
    return kPortSerial;
}

RememberedChoices TSetPort::currentChoices() const
{
    RememberedChoices c;
    c.baud = CbBaud->currentIndex();
    c.dataBits = CbDataBit->currentIndex();
    c.stopBits = CbStopBit->currentIndex();
    c.flowControl = CbFlowControl->currentIndex();
    c.parity = CbParity->currentIndex();
    c.lptIndex = CbLptName->currentIndex();
    // Choices are stored as indices, not text. usbIndex is -1 when the USB list is empty.
    c.usbIndex = CbUSBName->currentIndex();
    c.test = CbTestSuccess->isChecked();
    return c;
}

void TSetPort::selectChoices(const RememberedChoices& c)
{
    CbBaud->setCurrentIndex(c.baud);
    CbDataBit->setCurrentIndex(c.dataBits);
    CbStopBit->setCurrentIndex(c.stopBits);
    CbFlowControl->setCurrentIndex(c.flowControl);
    CbParity->setCurrentIndex(c.parity);
    CbLptName->setCurrentIndex(c.lptIndex);
    // The test checkbox is not set here. FormShow restores it separately.
    CbUSBName->setCurrentIndex(c.usbIndex);
}

void TSetPort::CbConnectClick()
{
    // One connect at a time, and none before the printers are found.
    if (jobs_.busy())
        return;
    const int portType = checkedPortType();
    state_.SelectedPortType = portType;
    // Every connect first closes the link that is open: the status bar must
    // not go on naming it while a failure is shown.
    if (link_.opened())
        setPanel0(Tr(kPanelEmpty));

    if (portType == kPortSerial) {
        connectTo(SerialSpecFrom(CbPortName->currentText().toStdString(), currentChoices()), portType);
    } else if (portType == kPortParallel) {
        connectTo(ParallelSpec{CbLptName->currentText().toStdString()}, portType);
    } else {
        const std::string entry = CbUSBName->currentText().toStdString();
        // An empty entry means no printer is listed, so there is nothing to connect to. During a
        // reconnect started by cancel, the dialog just closes.
        if (entry.empty()) {
            if (closeAfterConnect_ && isVisible())
                QDialog::reject();
            return;
        }
        if (portType == kPortUsbApi)
            connectTo(UsbApiSpec{entry}, portType);
        else
            connectTo(UsbClassSpec{CbUSBName->currentIndex(), entry}, portType);
    }
}

// Opening (and probing) runs on the link's thread; the dialog takes no
// clicks meanwhile but goes on painting.
void TSetPort::connectTo(const LinkSpec& spec, int portType)
{
    // Both buttons stay disabled until connectEnded turns them on again.
    for (QWidget* w : std::initializer_list<QWidget*>{CbConnect, BitBtn2})
        w->setEnabled(false);
    // spec is captured by copy, because the job runs after this call has returned.
    jobs_.run<ConnectResult>([spec](PortIO& io, Prompt&) { return io.link().open(spec); },
                             [this, portType](const ConnectResult& result) { connectEnded(result, portType); });
}

void TSetPort::connectEnded(const ConnectResult& result, int portType)
{
    BitBtn2->setEnabled(true);
    CbConnect->setEnabled(true);
    // Whatever failed, the status bar says no port is open, and why.
    if (!result.ok())
        setPanel0(NotOpenPanel(result.message));
    // Serial failures other than BadName and OpenFailed, and every parallel failure, fall through
    // to notConnected. That path also saves the remembered choices.
    if (!result.ok() && portType == kPortSerial && result.outcome == ConnectOutcome::BadName) {
        prompt_.message(result.message, kCaption, Icon::None);
    } else if (!result.ok() && portType == kPortSerial && result.outcome == ConnectOutcome::OpenFailed) {
        prompt_.message(result.message, kCaption);
    } else if (!result.ok() && portType == kPortUsbApi) {
        // Failures in API mode use the plain caption "PortSet" instead of the translated one.
        prompt_.message(result.message, "PortSet", Icon::Information);
    } else if (!result.ok() && portType == kPortUsbClass) {
        prompt_.message(result.message, kCaption, Icon::Information);
    } else {
        if (result.ok())
            connected(portType);
        else
            notConnected(result.message);
        state_.Remembered = currentChoices();
    }
    // After a reconnect started by cancel, the dialog closes, unless connected has already
    // accepted it.
    if (closeAfterConnect_ && isVisible() && this->result() != QDialog::Accepted)
        QDialog::reject();
}

void TSetPort::connected(int portType)
{
    const LinkState link = link_.state();
    // For every type but parallel, the host's link commands are enabled. Parallel closes the
    // receive pane and disables those commands instead.
    if (portType != kPortParallel) {
        if (host_)
            host_->setLinkCommandsEnabled(true);
        if (portType == kPortSerial) {
            setPanel0(Arg(Tr(kPanelNamed), {link.ComPortName}));
            // Only names that are not COM names are stored as recent ports.
            if (!IsComName(link.ComPortName))
                state_.recentPorts.add(link.ComPortName);
        }
        else if (portType == kPortUsbApi)
            setPanel0(Arg(Tr(kPanelNamed), {link.PortName}));
        else
            setPanel0(Arg(Tr(kPanelClassUsb), {link.PortName}));
    } else {
        if (host_) {
            host_->closeReceivePane();
            host_->setLinkCommandsEnabled(false);
        }
        setPanel0(Arg(Tr(kPanelNamed), {link.PortName}));
    }
    accept();
}

void TSetPort::notConnected(const std::string& message)
{
    prompt_.message(message, kCaption);
    if (host_)
        host_->disableReceivePaneButton();
}

void TSetPort::setPanel0(const std::string& shown)
{
    if (host_)
        host_->showPortPanel(shown);
}

void TSetPort::BitBtn2Click()
{
    if (jobs_.busy())
        return; // a connect under way ends first
    const LinkState link = link_.state();
    // Set by FormShow when an API-mode link was open. Cancel first reconnects API mode, and
    // connectEnded then closes the dialog.
    if (reopenUsbApi_) {
        closeAfterConnect_ = true;
        RbUSB->setChecked(true);
        CbConnectClick();
        return;
    }
    // An open class-mode link is reconnected in the same way before the dialog closes.
    if (link.open() && link.kind == kPortUsbClass) {
        closeAfterConnect_ = true;
        RbUSB_PrinterMode->setChecked(true);
        CbConnectClick();
        return;
    }
    // Nothing needs reopening, so this is a plain cancel.
    if (isVisible() && result() != QDialog::Accepted)
        QDialog::reject();
}

// Esc and the close box cancel too, so a printer closed for the search is reopened.
void TSetPort::reject()
{
    // Calls the base QDialog::reject directly elsewhere, so closing never loops back into this
    // override.
    BitBtn2Click();
}

} // namespace kova
