#include "config/forms/ParamDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/Exchange.h"
#include "config/ParamFile.h"
#include "platform/forms/OffUiJob.h"
#include "platform/forms/QtPrompt.h"

namespace kova {

namespace {

constexpr const char* kPanelPrefix = "端口名称 ： ";
constexpr const char* kReadingText = "读取";
constexpr const char* kWritingText = "写入";
constexpr const char* kReadCancelledText = "读取已取消";
constexpr const char* kFilterProperty = "kovaKeyFilter";
constexpr const char* kColumnsProperty = "kovaColumns";
constexpr int kEditColumns = 3;
constexpr int kGroupColumns = 3;

QString Q(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool KeyAccepted(KeyFilter filter, QChar key)
{
    if (key == QChar('\b'))
        return true;
    const char16_t c = key.unicode();
    if (c >= u'0' && c <= u'9')
        return true;
    return filter == KeyFilter::Hex && ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'));
}

QButtonGroup* GroupButtons(QWidget* group)
{
    return group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

TParamDialog::TParamDialog(const ModelDescription& description, PortIO& link, Prompt& prompt,
                           EepromState& state, QWidget* parent)
    : QDialog(parent), description_(description), state_(state), link_(link), prompt_(prompt),
      model_(MakeInitialModel(description)), beep_([] { QApplication::beep(); })
{
    const DialogLook& look = description.look;
    setObjectName(QString::fromLatin1(look.objectName));
    setWindowTitle(Q(kConfigCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 9));
    setFixedSize(look.width, look.height);
    buildControls();
    if (!look.initialStatus.empty())
        setStatusText(Q(look.initialStatus));
    showModel();

    connect(btnReadPrint, &QPushButton::clicked, this, &TParamDialog::btnReadPrintClick);
    connect(btnSetPrint, &QPushButton::clicked, this, &TParamDialog::btnSetPrintClick);
    connect(btnReadFile, &QPushButton::clicked, this, &TParamDialog::btnReadFileClick);
    connect(btnWrintFile, &QPushButton::clicked, this, &TParamDialog::btnWrintFileClick);
    if (look.helpKey)
        new QShortcut(QKeySequence(Qt::Key_F1), this, [] { OpenHelpFile(); });
    FormCreate();
}

TParamDialog::TabArea& TParamDialog::area(int tab)
{
    return tabs_.at(tab);
}

void TParamDialog::buildControls()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const std::pair<int, const char*> sheets[] = {{3, "常用设置"}, {11, "高级设置"}, {12, "机器特性设置"}};
    for (const auto& [tab, caption] : sheets) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(tab));
        // The table holds more controls than a tab of this size shows at once.
        auto* scroll = new QScrollArea(sheet);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        TabArea tabArea;
        tabArea.sheet = sheet;
        tabArea.edits = new QGridLayout;
        tabArea.groups = new QGridLayout;
        column->addLayout(tabArea.edits);
        column->addLayout(tabArea.groups);
        column->addStretch();
        scroll->setWidget(content);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        sheetLayout->addWidget(scroll);
        PageControl1->addTab(sheet, Q(caption));
        tabs_[tab] = tabArea;
    }
    TabSheet3 = tabs_[3].sheet;
    TabSheet11 = tabs_[11].sheet;
    TabSheet12 = tabs_[12].sheet;

    for (const ParamEntry& entry : description_.table) {
        const QString hint = Q(entry.hint);
        switch (entry.kind) {
        case ParamKind::Word:
        case ParamKind::Counter: addEdit(entry); break;
        case ParamKind::Flags:
            for (const FlagField& field : entry.fields)
                addField(entry, field);
            break;
        case ParamKind::Choice: addRadioGroup(entry.tab, entry.control, entry.caption, hint, 1); break;
        case ParamKind::Baud: addRadioGroup(entry.tab, entry.control, entry.caption, hint, 2); break;
        }
    }
    for (const ParamEntry& entry : description_.extras)
        addEdit(entry);

    auto makeButton = [this](const char* name, const char* text) {
        auto* button = new QPushButton(Q(text), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    btnReadPrint = makeButton("btnReadPrint", "读打印机");
    btnSetPrint = makeButton("btnSetPrint", "更新配置");
    btnReadFile = makeButton("btnReadFile", "读文件");
    btnWrintFile = makeButton("btnWrintFile", "写文件");

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(StatusBar1);
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panels_[i]->setFixedWidth(description_.look.panelWidths[i]);
        StatusBar1->addWidget(panels_[i]);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnReadPrint);
    buttons->addWidget(btnSetPrint);
    buttons->addWidget(btnReadFile);
    buttons->addWidget(btnWrintFile);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    root->addWidget(PageControl1, 1);
    root->addLayout(buttons);
    root->addWidget(StatusBar1);
}

void TParamDialog::addEdit(const ParamEntry& entry)
{
    TabArea& tab = area(entry.tab);
    QString caption = Q(entry.caption);
    if (!entry.caption2.empty())
        caption += QLatin1Char('\n') + Q(entry.caption2);
    auto* label = new QLabel(caption);
    label->setObjectName(Q(entry.control) + QStringLiteral("Label"));
    label->setToolTip(Q(entry.hint));
    auto* edit = new QLineEdit;
    edit->setObjectName(Q(entry.control));
    edit->setToolTip(Q(entry.hint));
    if (entry.maxLength > 0)
        edit->setMaxLength(entry.maxLength);
    edit->setReadOnly(entry.readOnly);
    if (entry.filter != KeyFilter::None) {
        edit->setProperty(kFilterProperty, static_cast<int>(entry.filter));
        edit->installEventFilter(this);
    }
    label->setBuddy(edit);
    const int row = tab.editCount / kEditColumns;
    const int column = (tab.editCount % kEditColumns) * 2;
    tab.edits->addWidget(label, row, column);
    tab.edits->addWidget(edit, row, column + 1);
    ++tab.editCount;
    if (entry.hidden) {
        label->hide();
        edit->hide();
    }
}

void TParamDialog::addRadioGroup(int tab, std::string_view control, std::string_view caption,
                                 const QString& hint, int columns)
{
    TabArea& tabArea = area(tab);
    auto* group = new QGroupBox(Q(caption));
    group->setObjectName(Q(control));
    group->setToolTip(hint);
    group->setProperty(kColumnsProperty, columns);
    new QGridLayout(group);
    new QButtonGroup(group);
    tabArea.groups->addWidget(group, tabArea.groupCount / kGroupColumns, tabArea.groupCount % kGroupColumns);
    ++tabArea.groupCount;
}

void TParamDialog::addCheck(int tab, std::string_view control, std::string_view caption, const QString& hint)
{
    TabArea& tabArea = area(tab);
    auto* check = new QCheckBox(Q(caption));
    check->setObjectName(Q(control));
    check->setToolTip(hint);
    tabArea.groups->addWidget(check, tabArea.groupCount / kGroupColumns, tabArea.groupCount % kGroupColumns);
    ++tabArea.groupCount;
}

void TParamDialog::addField(const ParamEntry& entry, const FlagField& field)
{
    const QString hint = Q(entry.hint);
    if (field.kind == FieldKind::Radio)
        addRadioGroup(field.tab, field.control, field.caption, hint, 1);
    else
        addCheck(field.tab, field.control, field.caption, hint);
}

void TParamDialog::fillRadioGroup(QWidget* group, const ControlValue& value)
{
    QButtonGroup* buttons = GroupButtons(group);
    QStringList wanted;
    for (const std::string& item : value.items)
        wanted << QString::fromStdString(item);
    QStringList current;
    for (QAbstractButton* button : buttons->buttons())
        current << button->text();
    if (current != wanted) {
        // The baud list gains and loses "56000", so the buttons follow the items.
        for (QAbstractButton* button : buttons->buttons()) {
            buttons->removeButton(button);
            delete button;
        }
        auto* grid = static_cast<QGridLayout*>(group->layout());
        const int columns = group->property(kColumnsProperty).toInt();
        const int rows = (static_cast<int>(wanted.size()) + columns - 1) / columns;
        for (int i = 0; i < wanted.size(); ++i) {
            auto* radio = new QRadioButton(wanted[i], group);
            radio->setObjectName(group->objectName() + QStringLiteral("_%1").arg(i));
            buttons->addButton(radio, i);
            grid->addWidget(radio, i % rows, i / rows);
        }
    }
    if (value.index >= 0 && value.index < wanted.size()) {
        buttons->button(value.index)->setChecked(true);
    } else {
        buttons->setExclusive(false);
        for (QAbstractButton* button : buttons->buttons())
            button->setChecked(false);
        buttons->setExclusive(true);
    }
}

void TParamDialog::showModel()
{
    for (const auto& [name, value] : model_.controls) {
        QWidget* widget = findChild<QWidget*>(QString::fromStdString(name));
        if (widget == nullptr)
            continue;
        widget->setEnabled(value.enabled);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(QString::fromStdString(value.text));
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            check->setChecked(value.checked);
        else if (qobject_cast<QGroupBox*>(widget) != nullptr)
            fillRadioGroup(widget, value);
    }
}

void TParamDialog::takeModel()
{
    for (auto& [name, value] : model_.controls) {
        QWidget* widget = findChild<QWidget*>(QString::fromStdString(name));
        if (widget == nullptr)
            continue;
        value.enabled = widget->isEnabledTo(this);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            value.text = edit->text().toStdString();
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            value.checked = check->isChecked();
        } else if (qobject_cast<QGroupBox*>(widget) != nullptr) {
            QButtonGroup* buttons = GroupButtons(widget);
            value.items.clear();
            for (QAbstractButton* button : buttons->buttons())
                value.items.push_back(button->text().toStdString());
            value.index = buttons->checkedId();
        }
    }
}

QString TParamDialog::progressText() const
{
    return panels_[1]->text();
}

QString TParamDialog::statusText() const
{
    return panels_[0]->text();
}

bool TParamDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QVariant filter = watched->property(kFilterProperty);
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without a character (arrows, Delete) never reach a key filter.
        if (filter.isValid() && !text.isEmpty() &&
            !KeyAccepted(static_cast<KeyFilter>(filter.toInt()), text.front())) {
            beep_();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TParamDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window manager's re-show (after minimising) is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void TParamDialog::setStatusText(const QString& text)
{
    panels_[0]->setText(text);
}

void TParamDialog::setPortName(const std::string& name)
{
    panels_[0]->setText(Q(kPanelPrefix) + QString::fromStdString(name));
}

void TParamDialog::FormCreate()
{
    PageControl1->setCurrentIndex(0);
}

void TParamDialog::FormShow()
{
    const int portType = link_.PortType.load();
    if (!description_.look.followsLinkKind) {
        setPortName(link_.ComPortName);
        return;
    }
    setPortName(portType == kPortSerial ? link_.ComPortName : link_.PortName);
    // A parallel link cannot read replies.
    if (portType == kPortParallel) {
        model_.at("btnReadPrint").enabled = false;
        btnReadPrint->setEnabled(false);
    }
}

// Each procedure works on the model, so the widgets are taken before it runs
// and shown again afterwards, whatever the procedure got done before stopping.
//
// A read or an update runs off the user-interface thread: each value shows
// as it arrives, the status bar counts the words, and Esc calls a read off
// between two words. An update, once begun, goes to its end.
void TParamDialog::btnReadPrintClick()
{
    exchange(Job::Read);
}

void TParamDialog::btnSetPrintClick()
{
    exchange(Job::Update);
}

void TParamDialog::exchange(Job job)
{
    if (job_ != Job::None)
        return;
    takeModel();
    job_ = job;
    cancelRequested_ = false;
    for (QPushButton* button : {btnReadPrint, btnSetPrint, btnReadFile, btnWrintFile})
        button->setEnabled(false);
    OffUiJob worker(prompt_);
    const char* counting = job == Job::Read ? kReadingText : kWritingText;
    ConfigContext context{link_, worker.prompt(), *exchangeClock_};
    context.progress = [&](int done, int total) {
        worker.onUi([&] {
            showModel();
            // The buttons stay off until the job has ended.
            for (QPushButton* button : {btnReadPrint, btnSetPrint, btnReadFile, btnWrintFile})
                button->setEnabled(false);
            panels_[1]->setText(Q(counting) + QStringLiteral(" %1/%2").arg(done).arg(total));
        });
    };
    context.cancelled = [this] { return cancelRequested_.load(); };
    worker.run([&] {
        if (job == Job::Read)
            ReadPrinter(description_, context, model_, state_);
        else
            UpdatePrinter(description_, context, model_, state_);
    });
    job_ = Job::None;
    panels_[1]->setText(job == Job::Read && cancelRequested_ ? Q(kReadCancelledText) : QString());
    showModel();
}

void TParamDialog::reject()
{
    // Esc and the close box call a read off; an update cannot be stopped halfway.
    if (job_ == Job::Read) {
        cancelRequested_ = true;
        return;
    }
    if (job_ == Job::Update)
        return;
    QDialog::reject();
}

void TParamDialog::btnReadFileClick()
{
    takeModel();
    ReadParamFile(description_, model_, state_, link_, prompt_);
    showModel();
}

void TParamDialog::btnWrintFileClick()
{
    takeModel();
    WriteParamFile(description_, model_, state_, prompt_);
    showModel();
}

} // namespace kova
