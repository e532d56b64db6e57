/*
 * Builds one configuration dialog for any model from its description. buildControls turns each
 * table entry into an edit, a radio group or check boxes on one of three scrolling tabs, the
 * DialogBinding moves values_ and state_ into and out of those widgets, and layOutTabs then sizes
 * and arranges each tab. Every button action first takes the widgets into values_ and shows them
 * again afterwards. Reads and updates run as jobs on the link worker with copies of the values;
 * job_ locks the buttons while one runs, and filled_ and readable_ decide which actions are
 * offered.
 */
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
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "platform/forms/Mnemonics.h"
#include "config/Exchange.h"
#include "config/ParamFile.h"
#include "config/ParamView.h"
#include "config/forms/CompareTable.h"
#include "config/forms/DialogLook.h"
#include "platform/AppTexts.h"
#include "platform/forms/AppSetup.h"
#include "platform/forms/QtPrompt.h"
#include "platform/Language.h"

namespace kova {

namespace {

// %1 the port's name.
constexpr const char* kPanelNamed = QT_TRANSLATE_NOOP("config", "端口名称 ： %1");
// %1 words so far, %2 all of them.
constexpr const char* kReadingText = QT_TRANSLATE_NOOP("config", "读取 %1/%2");
constexpr const char* kWritingText = QT_TRANSLATE_NOOP("config", "写入 %1/%2");
constexpr const char* kReadCancelledText = QT_TRANSLATE_NOOP("config", "读取已取消");
// A line edit carries its KeyFilter here as an int; eventFilter filters only edits that have this
// property.
constexpr const char* kFilterProperty = "kovaKeyFilter";
// A line edit's frame and margins around its text.
constexpr int kEditPadding = 14;
// The dialog's width less what its margins, the tab page's frame, the page's
// margins and a scroll bar take.
constexpr int kPageMargins = 30;

QString Q(std::string_view utf8)
{
    return Tq(utf8);
}

// Control characters and digits always pass; hex letters pass only under KeyFilter::Hex. For
// example, 'b' passes a Hex edit and is refused by any other filter.
bool KeyAccepted(KeyFilter filter, QChar key)
{
    const char16_t c = key.unicode();
    // Tab, Esc, Backspace and the Ctrl keys move, close and edit; they are no characters.
    if (c < 0x20 || c == 0x7F)
        return true;
    if (c >= u'0' && c <= u'9')
        return true;
    return filter == KeyFilter::Hex && ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'));
}

QButtonGroup* GroupButtons(QWidget* group)
{
    // Finds the QButtonGroup that addRadioGroup made as the box's direct child; callers use the
    // result unchecked, so each box passed here must come from addRadioGroup.
    return group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

TParamDialog::TParamDialog(const ModelDescription& description, LinkWorker& worker, Prompt& prompt,
                           EepromState& state, QWidget* parent)
    : QDialog(parent), description_(description), state_(state), link_(worker.link()), jobs_(worker, prompt),
      prompt_(prompt), values_(InitialValues(description, state)), binding_(description, *this),
      beep_([] { QApplication::beep(); })
{
    // The order matters: buildControls makes the named widgets the binding fills, and layOutTabs
    // sizes radio groups by the buttons already in them. addRadioGroup adds no buttons, so the
    // layout comes after showValues.
    const DialogLook& look = LookOf(description);
    setObjectName(QString::fromLatin1(look.objectName));
    setWindowTitle(Q(kConfigCaption));
    // Title bar and close box only, with no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 9));
    // This is only the starting size; layOutTabs may make the dialog taller.
    setFixedSize(look.width, look.height);
    buildControls();
    // Look A has no initial status, so its first panel stays empty until FormShow names the port.
    if (!look.initialStatus.empty())
        setStatusText(Q(look.initialStatus));
    showValues();
    updateButtons();
    layOutTabs();

    connect(btnReadPrint, &QPushButton::clicked, this, &TParamDialog::btnReadPrintClick);
    connect(btnSetPrint, &QPushButton::clicked, this, &TParamDialog::btnSetPrintClick);
    connect(btnReadFile, &QPushButton::clicked, this, &TParamDialog::btnReadFileClick);
    connect(btnWrintFile, &QPushButton::clicked, this, &TParamDialog::btnWrintFileClick);
    connect(btnCompare, &QPushButton::clicked, this, &TParamDialog::btnCompareClick);
    if (look.helpKey)
        new QShortcut(QKeySequence(Qt::Key_F1), this, [] { OpenHelpFile(); });
    AddMnemonics(this, false); // the check boxes are the printer's fields
    FormCreate();
}

// Throws std::out_of_range for a tab that buildControls did not make, so each table entry and
// field must name tab 3, 11 or 12.
TParamDialog::TabArea& TParamDialog::area(int tab)
{
    return tabs_.at(tab);
}

void TParamDialog::buildControls()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each sheet's number is its key in tabs_ and is the tab that table entries and fields name.
    const std::pair<int, const char*> sheets[] = {{3, QT_TRANSLATE_NOOP("config", "常用设置")},
                                                  {11, QT_TRANSLATE_NOOP("config", "高级设置")},
                                                  {12, QT_TRANSLATE_NOOP("config", "机器特性设置")}};
    for (const auto& [tab, caption] : sheets) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(tab));
        // The table holds more controls than a tab of this size shows at once.
        auto* scroll = new QScrollArea(sheet);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        TabArea tabArea;
        tabArea.sheet = sheet;
        tabArea.content = content;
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

    // Word and Counter entries get an edit, each field of a Flags entry gets its own radio group
    // or check box, and Choice and Baud get a radio group that starts at one and two columns.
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

    // Without auto-default, Enter in an edit presses none of these buttons.
    auto makeButton = [this](const char* name, const char* text) {
        auto* button = new QPushButton(Q(text), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    btnReadPrint = makeButton("btnReadPrint", QT_TRANSLATE_NOOP("config", "读打印机"));
    btnSetPrint = makeButton("btnSetPrint", QT_TRANSLATE_NOOP("config", "更新配置"));
    btnReadFile = makeButton("btnReadFile", QT_TRANSLATE_NOOP("config", "读文件"));
    btnWrintFile = makeButton("btnWrintFile", QT_TRANSLATE_NOOP("config", "写文件"));
    btnCompare = makeButton("btnCompare", QT_TRANSLATE_NOOP("config", "比较文件"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Only the first panel gets a minimum width, and only the last panel stretches.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(StatusBar1);
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        // The port's name takes what it needs (a long device path would be
        // cut), the word count what it needs, and the last panel the rest.
        if (i == 0)
            panels_[i]->setMinimumWidth(LookOf(description_).panelWidths[i]);
        StatusBar1->addWidget(panels_[i], i == 2 ? 1 : 0);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnReadPrint);
    buttons->addWidget(btnSetPrint);
    buttons->addWidget(btnReadFile);
    buttons->addWidget(btnWrintFile);
    buttons->addWidget(btnCompare);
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
    // A second caption goes on a second line of the same label.
    if (!entry.caption2.empty())
        caption += QLatin1Char('\n') + Q(entry.caption2);
    auto* label = new QLabel(caption, tab.content);
    label->setObjectName(Q(entry.control) + QStringLiteral("Label"));
    label->setToolTip(Q(entry.hint));
    auto* edit = new QLineEdit(tab.content);
    edit->setObjectName(Q(entry.control));
    edit->setToolTip(Q(entry.hint));
    if (entry.maxLength > 0)
        edit->setMaxLength(entry.maxLength);
    edit->setReadOnly(entry.readOnly);
    if (entry.filter != KeyFilter::None) {
        // The dialog watches the edit's keys only when it has a filter.
        edit->setProperty(kFilterProperty, static_cast<int>(entry.filter));
        edit->installEventFilter(this);
    }
    label->setBuddy(edit);
    // As wide as the longest value the edit takes, no wider.
    const QFontMetrics metrics(font());
    // maxLength 6 gives the width of "888888"; maxLength 4 or less, or none, gives the width of
    // "FFFF".
    const int widest = entry.maxLength > 4 ? metrics.horizontalAdvance(QString(entry.maxLength, QLatin1Char('8')))
                                           : metrics.horizontalAdvance(QStringLiteral("FFFF"));
    edit->setFixedSize(widest + kEditPadding, metrics.height() + 7);
    tab.edits.emplace_back(label, edit);
    // Hidden entries still exist for the binding, but layOutTabs leaves them out of the grid and
    // the Tab order.
    if (entry.hidden) {
        label->hide();
        edit->hide();
    }
}

void TParamDialog::addRadioGroup(int tab, std::string_view control, std::string_view caption,
                                 const QString& hint, int columns)
{
    TabArea& tabArea = area(tab);
    auto* group = new QGroupBox(Q(caption), tabArea.content);
    group->setObjectName(Q(control));
    group->setToolTip(hint);
    // Only a start value: groupHeight overwrites it with the number of columns that fit the chosen
    // width.
    group->setProperty(kColumnsProperty, columns);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 0, 4, 2);
    grid->setVerticalSpacing(0);
    // One button group per box; it makes the box's radios exclusive, and GroupButtons finds it.
    new QButtonGroup(group);
    tabArea.groups.push_back(group);
}

void TParamDialog::addCheck(int tab, std::string_view control, std::string_view caption, const QString& hint)
{
    TabArea& tabArea = area(tab);
    auto* check = new QCheckBox(Q(caption), tabArea.content);
    // A fixed height keeps rows of check boxes tight.
    check->setFixedHeight(QFontMetrics(font()).height() + 4);
    check->setObjectName(Q(control));
    check->setToolTip(hint);
    tabArea.checks.push_back(check);
}

void TParamDialog::addField(const ParamEntry& entry, const FlagField& field)
{
    const QString hint = Q(entry.hint);
    if (field.kind == FieldKind::Radio)
        addRadioGroup(field.tab, field.control, field.caption, hint, 1);
    else
        addCheck(field.tab, field.control, field.caption, hint);
}

// Each tab fits its page at the dialog's size: edits as narrow as their
// values in as many columns as fit, radio groups sized to their items and
// stacked in balanced columns, check boxes in a grid below them.
void TParamDialog::layOutTabs()
{
    // Tab walks each page as it is laid out: edits row by row, then each
    // column of groups and check boxes top to bottom, then the buttons.
    std::vector<QWidget*> focusOrder{PageControl1};
    // For look A, 720 − 30 leaves 690 pixels to each page.
    const QFontMetrics metrics(font());
    const int available = LookOf(description_).width - kPageMargins;
    const int spacing = 5;
    for (auto& [id, tab] : tabs_) {
        auto* page = new QVBoxLayout(tab.content);
        page->setContentsMargins(4, 4, 4, 4);
        page->setSpacing(5);

        // Edits: label and box pairs, as many to a row as the page takes, each
        // column as wide as its own widest pair.
        std::vector<std::pair<QLabel*, QLineEdit*>> shown;
        for (const auto& [label, edit] : tab.edits) {
            // The dialog is not shown yet, so only an explicit hide, as done in addEdit, marks an
            // edit to leave out.
            if (!(label->testAttribute(Qt::WA_WState_ExplicitShowHide) && label->isHidden()))
                shown.emplace_back(label, edit);
        }
        // Column c holds pairs c, c+k, c+2k and so on. Each column costs its widest label, its
        // widest box and three spacings.
        auto rowWidth = [&](int columns) {
            int total = 0;
            for (int c = 0; c < columns; ++c) {
                int labels = 0;
                int boxes = 0;
                for (std::size_t i = static_cast<std::size_t>(c); i < shown.size(); i += static_cast<std::size_t>(columns)) {
                    labels = std::max(labels, shown[i].first->sizeHint().width());
                    boxes = std::max(boxes, shown[i].second->width());
                }
                total += labels + boxes + 3 * spacing;
            }
            return total;
        };
        int editColumns = 1;
        // Columns are added while one more still fits, up to one column per edit.
        while (editColumns < static_cast<int>(shown.size()) && rowWidth(editColumns + 1) <= available)
            ++editColumns;
        auto* edits = new QGridLayout;
        edits->setHorizontalSpacing(spacing);
        edits->setVerticalSpacing(2);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const int row = static_cast<int>(i) / editColumns;
            // Each edit column uses three grid columns: label, box and a spacer.
            const int column = static_cast<int>(i) % editColumns * 3;
            edits->addWidget(shown[i].first, row, column);
            edits->addWidget(shown[i].second, row, column + 1);
            edits->setColumnMinimumWidth(column + 2, spacing);
        }
        // A stretching column after the last one keeps the edits at the left.
        edits->setColumnStretch(editColumns * 3, 1);
        page->addLayout(edits);

        // Radio groups: in k columns, each group's items in as many columns as
        // its width takes; k is whatever leaves the shortest stack.
        // The group's frame and margins around its radio buttons.
        const int groupFrame = 16;
        auto widestRadio = [&](QGroupBox* group) {
            int widest = 0;
            for (QAbstractButton* radio : GroupButtons(group)->buttons())
                widest = std::max(widest, radio->sizeHint().width());
            return widest;
        };
        // As many items to a row as fit, each grid column as wide as its own items.
        auto radioColumns = [&](QGroupBox* group, int width) {
            const QList<QAbstractButton*> radios = GroupButtons(group)->buttons();
            const int count = static_cast<int>(radios.size());
            // Tries the most columns first. For example, four radios 60 wide in a width of 150:
            // four columns need 16+240+15=271, three need 206, and two need 141, which fits, so
            // two is returned.
            for (int columns = count; columns > 1; --columns) {
                int total = groupFrame;
                for (int c = 0; c < columns; ++c) {
                    int widest = 0;
                    for (int i = c; i < count; i += columns)
                        widest = std::max(widest, radios[i]->sizeHint().width());
                    total += widest + (c > 0 ? spacing : 0);
                }
                if (total <= width)
                    return columns;
            }
            return 1;
        };
        auto groupHeight = [&](QGroupBox* group, int width) {
            const QList<QAbstractButton*> radios = GroupButtons(group)->buttons();
            const int count = static_cast<int>(radios.size());
            const int columns = radioColumns(group, width);
            group->setProperty(kColumnsProperty, columns);
            const int rows = (count + columns - 1) / columns;
            // A title line plus 6 and one radio height per row; a group with no radios is only its
            // title's height plus 6.
            return metrics.height() + 6 + rows * (radios.isEmpty() ? 0 : radios.front()->sizeHint().height());
        };
        // The groups, then the check boxes, share k columns: the tallest go
        // first to the shortest column, and each column keeps the table's order.
        std::vector<QWidget*> items(tab.groups.begin(), tab.groups.end());
        items.insert(items.end(), tab.checks.begin(), tab.checks.end());
        auto itemHeight = [&](QWidget* item, int width) {
            auto* group = qobject_cast<QGroupBox*>(item);
            return (group != nullptr ? groupHeight(group, width) : item->sizeHint().height()) + spacing;
        };
        // Greedy stacking: items are taken tallest first, with ties kept in table order, and each
        // goes to the first lowest column. The result is the tallest column. With heights 50, 40
        // and 30 and k=2, 50 goes left, 40 right and 30 right again, so 70 is returned.
        auto stack = [&](int k, int width, std::vector<int>& columnOf) {
            std::vector<int> heightOf;
            for (QWidget* item : items)
                heightOf.push_back(itemHeight(item, width));
            std::vector<std::size_t> order(items.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return heightOf[a] > heightOf[b]; });
            std::vector<int> heights(static_cast<std::size_t>(k), 0);
            columnOf.assign(items.size(), 0);
            for (std::size_t i : order) {
                const auto shortest = std::min_element(heights.begin(), heights.end()) - heights.begin();
                columnOf[i] = static_cast<int>(shortest);
                heights[static_cast<std::size_t>(shortest)] += heightOf[i];
            }
            return *std::max_element(heights.begin(), heights.end());
        };
        // A width fits when each group's title plus 20 and its widest radio plus the frame fit it,
        // and so does each check box.
        auto fitsIn = [&](int width) {
            for (QGroupBox* group : tab.groups)
                if (metrics.horizontalAdvance(group->title()) + 20 > width || widestRadio(group) + groupFrame > width)
                    return false;
            for (QCheckBox* check : tab.checks)
                if (check->sizeHint().width() > width)
                    return false;
            return true;
        };
        int bestColumns = 1;
        int bestHeight = INT_MAX;
        std::vector<int> columnOf;
        // Only a strictly lower stack replaces the best, so ties keep fewer columns. If no k from
        // 2 to 5 fits, one column spanning the whole page stays.
        for (int k = 2; k <= 5; ++k) {
            // For example, 690 wide with k=3 gives (690 − 10) / 3 = 226 per column.
            const int width = (available - (k - 1) * spacing) / k;
            const int height = stack(k, width, columnOf);
            if (fitsIn(width) && height < bestHeight) {
                bestHeight = height;
                bestColumns = k;
            }
        }
        const int groupWidth = (available - (bestColumns - 1) * spacing) / bestColumns;
        // Run again because the loop left columnOf and each group's column count as they were for
        // k=5.
        stack(bestColumns, groupWidth, columnOf);
        auto* stacks = new QHBoxLayout;
        stacks->setSpacing(spacing);
        std::vector<QVBoxLayout*> columns;
        for (int k = 0; k < bestColumns; ++k) {
            columns.push_back(new QVBoxLayout);
            columns.back()->setSpacing(spacing);
            stacks->addLayout(columns.back(), 1);
        }
        // The Tab order follows the laid-out columns, not the table order.
        for (const auto& [label, edit] : shown)
            focusOrder.push_back(edit);
        for (int k = 0; k < bestColumns; ++k) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (columnOf[i] != k)
                    continue;
                if (auto* group = qobject_cast<QGroupBox*>(items[i])) {
                    for (QAbstractButton* radio : GroupButtons(group)->buttons())
                        focusOrder.push_back(radio);
                } else {
                    focusOrder.push_back(items[i]);
                }
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (auto* group = qobject_cast<QGroupBox*>(items[i])) {
                // Recomputed at the final width, because ArrangeRadios reads the column count this
                // stores.
                groupHeight(group, groupWidth);
                ArrangeRadios(group);
                // Fixed height, so groups never stretch; the stretch added at each column's foot
                // takes the spare room.
                group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
                group->setMaximumWidth(groupWidth);
            }
            columns[static_cast<std::size_t>(columnOf[i])]->addWidget(items[i]);
        }
        for (QVBoxLayout* column : columns)
            column->addStretch();
        page->addLayout(stacks);
        page->addStretch();
    }
    // Every page fits without scrolling: the dialog grows to the tallest
    // (English captions wrap to more rows), as far as the screen allows.
    int tallest = 0;
    for (auto& [id, tab] : tabs_)
        tallest = std::max(tallest, tab.content->sizeHint().height());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Leaves 60 pixels of the screen's free height for the window's frame; with no screen, the
    // tallest page is used as it is.
    const int room = screen != nullptr ? screen->availableGeometry().height() - 60 : tallest;
    for (auto& [id, tab] : tabs_)
        tab.sheet->findChild<QScrollArea*>()->setMinimumHeight(std::min(tallest, room));
    // Activated now so that sizeHint reflects the new minimum heights.
    layout()->activate();
    // The height is at least the look's and at most the screen's room plus 120 for the buttons,
    // status bar and tab bar.
    setFixedSize(LookOf(description_).width,
                 std::max(LookOf(description_).height, std::min(layout()->sizeHint().height(), room + 120)));
    for (QWidget* button : {btnReadPrint, btnSetPrint, btnReadFile, btnWrintFile, btnCompare})
        focusOrder.push_back(button);
    // Chains each widget to the next in the order collected above.
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

void TParamDialog::showValues()
{
    binding_.show(values_, state_);
}

void TParamDialog::takeValues()
{
    binding_.take(values_, state_);
}

void TParamDialog::updateButtons()
{
    // Reading the printer needs a link that can answer; updating and writing a file need values
    // from a read or a file first.
    const bool idle = job_ == Job::None;
    btnReadPrint->setEnabled(idle && readable_);
    btnSetPrint->setEnabled(idle && filled_);
    btnReadFile->setEnabled(idle);
    btnWrintFile->setEnabled(idle && filled_);
    btnCompare->setEnabled(idle);
}

QString TParamDialog::progressText() const
{
    return panels_[1]->text();
}

QString TParamDialog::statusText() const
{
    return panels_[0]->text();
}

// Only watched edits carry the filter property, so keys in any other widget pass through.
bool TParamDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QVariant filter = watched->property(kFilterProperty);
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without a character (arrows, Delete) never reach a key filter.
        if (filter.isValid() && !text.isEmpty() &&
            !KeyAccepted(static_cast<KeyFilter>(filter.toInt()), text.front())) {
            beep_();
            // The key is swallowed after the beep, so the edit never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TParamDialog::showEvent(QShowEvent* event)
{
    // FormShow runs for each showing the program asks for.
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
    // The panel widens to the whole name plus 8 pixels, but never below the look's first panel
    // width.
    const QString text = Q(kPanelNamed).arg(QString::fromStdString(name));
    panels_[0]->setText(text);
    panels_[0]->setMinimumWidth(
        std::max(LookOf(description_).panelWidths[0], QFontMetrics(font()).horizontalAdvance(text) + 8));
}

void TParamDialog::FormCreate()
{
    PageControl1->setCurrentIndex(0);
}

void TParamDialog::FormShow()
{
    const LinkState link = link_.state();
    // Look B shows ComPortName and leaves readable_ and the buttons as they were.
    if (!LookOf(description_).followsLinkKind) {
        setPortName(link.ComPortName);
        return;
    }
    setPortName(link.name());
    // A parallel link cannot read replies.
    readable_ = link.kind != kPortParallel;
    updateButtons();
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
    // A second click while a job runs is ignored.
    if (job_ != Job::None)
        return;
    // The job starts from what the widgets show now.
    takeValues();
    job_ = job;
    cancelRequested_ = false;
    updateButtons();
    // The job works on copies; each value shows here as it comes.
    const char* counting = job == Job::Read ? kReadingText : kWritingText;
    UiMailbox::Handle ui = jobs_.ui();
    Clock* clock = exchangeClock_;
    struct Result {
        bool ok = false;
        ParamValues values;
        EepromState state;
    };
    jobs_.run<Result>(
        [this, job, counting, ui, clock, values = values_, state = state_](PortIO& io, Prompt& prompt) {
            Result result{false, values, state};
            ConfigContext context{io, prompt, *clock};
            context.progress = [&](int done, int total) {
                const QString text = Q(counting).arg(done).arg(total);
                // Each progress call posts a snapshot of the values read so far, so the widgets
                // fill in word by word.
                ui.post([this, text, shown = result.values, shownState = result.state] {
                    binding_.show(shown, shownState);
                    panels_[1]->setText(text);
                });
            };
            // The job asks this between words; reject sets the flag.
            context.cancelled = [this] { return cancelRequested_.load(); };
            // A read fills both values and state. An update sends values and gives its state copy
            // back unchanged.
            if (job == Job::Read)
                result.ok = ReadPrinter(description_, context, result.values, result.state);
            else
                result.ok = UpdatePrinter(description_, context, result.values);
            return result;
        },
        [this, job](const Result& result) {
            job_ = Job::None;
            // What came before a failure stays, as it was shown.
            values_ = result.values;
            state_ = result.state;
            if (job == Job::Read && result.ok)
                filled_ = true;
            // The progress panel says the read was called off, or is cleared.
            panels_[1]->setText(job == Job::Read && cancelRequested_ ? Q(kReadCancelledText) : QString());
            showValues();
            updateButtons();
        });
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

void TParamDialog::note(const std::string& text)
{
    panels_[2]->setText(QString::fromStdString(text));
    // Each note has a number, and its timer clears the panel only if no newer note came. For
    // example, notes at 0 s and 3 s: the first timer, at 5 s, keeps the second note, and the
    // second timer clears it at 8 s.
    const int mine = ++notes_;
    QTimer::singleShot(5000, this, [this, mine] {
        if (notes_ == mine)
            panels_[2]->clear();
    });
}

void TParamDialog::btnReadFileClick()
{
    takeValues();
    // Only a file that was read marks the values as filled; a cancelled or failed read keeps the
    // earlier state.
    if (std::optional<std::string> path = ReadParamFile(description_, values_, state_, link_.opened(), prompt_)) {
        filled_ = true;
        note(Arg(Tr(QT_TRANSLATE_NOOP("config", "已读入 %1")), {*path}));
    }
    showValues();
    updateButtons();
}

void TParamDialog::btnWrintFileClick()
{
    takeValues();
    // Writing a file changes no state, so the buttons need no update.
    if (std::optional<std::string> path = WriteParamFile(description_, values_, prompt_))
        note(Arg(Tr(QT_TRANSLATE_NOOP("config", "已写入 %1")), {*path}));
    showValues();
}

// The dialog's values against a chosen file, as a save would write them.
void TParamDialog::btnCompareClick()
{
    const auto choice = prompt_.openFile(std::string(kIniFilter));
    if (!choice)
        return;
    IniFile file;
    std::string error;
    // A load failure shows the error text under the read-failure message.
    if (!file.load(choice->path, error)) {
        prompt_.message(Cat({kFileReadFailText, "\n", error}), std::string(kConfigCaption), Icon::Error);
        return;
    }
    const FileCheck check = CheckConfigFile(description_, file);
    // A file with no key of this model gets the no-parameters message; one with keys that do not
    // fit lists them.
    if (!check.anyKey || !check.unfit.empty()) {
        prompt_.message(Cat({choice->path, "\n", check.anyKey ? check.unfit : Tr(kNoModelParamsText)}),
                        std::string(kConfigCaption), Icon::Error);
        return;
    }
    takeValues();
    IniFile shown;
    // The widgets are stored into an in-memory file, so they are compared in the same form a save
    // writes.
    StoreConfig(description_, values_, shown);
    const std::vector<ParamChange> changes = CompareParams(description_, shown, file);
    if (changes.empty()) {
        prompt_.message(std::string(kSameParamsText), std::string(kConfigCaption));
        return;
    }
    // The table is modeless and deletes itself on close, so the dialog keeps no pointer to it.
    auto* table = new TCompareTable(changes, QFileInfo(QString::fromStdString(choice->path)).fileName(), this);
    table->setAttribute(Qt::WA_DeleteOnClose);
    table->open();
}

} // namespace kova
