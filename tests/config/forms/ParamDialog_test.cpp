// The configuration dialog of either model, driven through its controls'
// object names.
#include <atomic>
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <set>
#include <unistd.h>

#include "support/Caption.h"
#include "SimPrinter.h"
#include "config/ParamValues.h"
#include "config/forms/DialogLook.h"
#include "config/ConfigRig.h"
#include "config/ModelDescription.h"
#include "config/ParamFile.h"
#include "support/QtWait.h"
#include "support/TempDir.h"
#include "config/forms/ParamDialog.h"
#include "link/FakeLinks.h"
#include "platform/Language.h"
#include "platform/RecordingPrompt.h"

namespace kova::test {
namespace {

// Converts a UTF-8 view with its explicit length, so the view need not end in a null; model tables
// hold UTF-8 std strings.
QString Q(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// sendEvent delivers one key press synchronously to this widget, whatever has the focus; no
// release is sent.
void Press(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// Hidden by the dialog itself, not merely not shown yet.
bool ExplicitlyHidden(const QWidget* w)
{
    // Before the dialog is first shown, isHidden() is already true for its children, so only the
    // attribute that an explicit show() or hide() sets tells the dialog's own hiding apart.
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
}

void Type(QWidget* target, const QString& text)
{
    // Each character is sent with the key code of its uppercase form and itself as text, e.g. 'g'
    // as Qt::Key_G with text "g".
    for (QChar c : text)
        Press(target, c.toUpper().unicode(), QString(c));
}

// Every TEST_P runs once per model description, so one set of tests covers both dialogs through
// the shared object names.
class ParamDialogTest : public ::testing::TestWithParam<const ModelDescription*> {
protected:
    const ModelDescription& model() const { return *GetParam(); }
    TParamDialog& make()
    {
        // The state is reset on each call, so every dialog starts from its model's initial EEPROM
        // state, not from what an earlier dialog left.
        state = InitialEepromState(model()); // as the window keeps one per model
        dialog = std::make_unique<TParamDialog>(model(), worker, prompt, state);
        // The beep is redirected to the counter before any key reaches the dialog.
        dialog->setBeep([this] { ++beeps; });
        return *dialog;
    }
    template <typename T> T* find(std::string_view name)
    {
        // A missing control is recorded as a non-fatal failure naming it, and nullptr is returned.
        T* w = dialog->findChild<T*>(Q(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Pages are named after the table's tab number, e.g. tab 11 gives "TabSheet11"; page 0 is
    // TabSheet3.
    QWidget* sheet(int tab) { return find<QWidget>("TabSheet" + std::to_string(tab)); }
    void WalkByKeyboard();
    void expectOnTab(std::string_view name, int tab)
    {
        EXPECT_NE(sheet(tab)->findChild<QWidget*>(Q(name)), nullptr) << name << " on tab " << tab;
    }
    QButtonGroup* buttons(std::string_view name)
    {
        // The radio group box's QButtonGroup is its direct child; the first such child is taken.
        return find<QGroupBox>(name)->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    }
    QStringList itemsOf(std::string_view name)
    {
        // The buttons' texts are collected in the group's order, so both the order and the content
        // of the items are compared.
        QStringList items;
        for (QAbstractButton* b : buttons(name)->buttons())
            items << b->text();
        return items;
    }
    QString checkedText(std::string_view name)
    {
        QAbstractButton* b = buttons(name)->checkedButton();
        // With no checked button this gives an empty string rather than a null dereference.
        return b == nullptr ? QString() : b->text();
    }

    // The link closed, or opened by the worker as the port dialog would.
    void open(const LinkSpec& spec)
    {
        ConnectResult r;
        // The open runs on the worker's thread through a lambda that fills r by reference; the
        // ASSERT below ends only this helper, not the calling test.
        worker.run([&](PortIO& io) { r = io.link().open(spec); });
        ASSERT_TRUE(r.ok()) << r.message;
    }

    FakeLinks links;
    // The worker drives the fake link, so it is declared after links and built after it.
    LinkWorker worker{links.link};
    RecordingPrompt prompt;
    EepromState state;
    std::unique_ptr<TParamDialog> dialog;
    int beeps = 0;
};

// Test names end in "Model" followed by the description's name, so a failure shows which model it
// came from.
INSTANTIATE_TEST_SUITE_P(Models, ParamDialogTest, ::testing::Values(&ModelA(), &ModelB()),
                         [](const auto& param) { return std::string("Model") + std::string(param.param->name); });

TEST_P(ParamDialogTest, HasCaptionTabsButtonsAndStatusBar)
{
    TParamDialog& d = make();
    // The per-model look supplies the expected object name, width, minimum height and initial
    // status text.
    EXPECT_EQ(d.objectName(), QString::fromLatin1(LookOf(model()).objectName));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("设备配置"));
    EXPECT_EQ(d.width(), LookOf(model()).width);
    EXPECT_GE(d.height(), LookOf(model()).height); // taller where a page needs it
    auto* pages = find<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->widget(0)->objectName(), QStringLiteral("TabSheet3"));
    EXPECT_EQ(pages->widget(1)->objectName(), QStringLiteral("TabSheet11"));
    EXPECT_EQ(pages->widget(2)->objectName(), QStringLiteral("TabSheet12"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("常用设置"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("高级设置"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("机器特性设置"));
    EXPECT_EQ(Caption(find<QPushButton>("btnReadPrint")->text()), QStringLiteral("读打印机"));
    EXPECT_EQ(Caption(find<QPushButton>("btnSetPrint")->text()), QStringLiteral("更新配置"));
    EXPECT_EQ(Caption(find<QPushButton>("btnReadFile")->text()), QStringLiteral("读文件"));
    EXPECT_EQ(Caption(find<QPushButton>("btnWrintFile")->text()), QStringLiteral("写文件"));
    EXPECT_TRUE(find<QPushButton>("btnReadPrint")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("btnSetPrint")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("btnReadFile")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("btnWrintFile")->isEnabled());
    EXPECT_NE(find<QStatusBar>("StatusBar1"), nullptr);
    // Before show() the status bar holds the model's own initial text.
    EXPECT_EQ(d.statusText(), Q(LookOf(model()).initialStatus));
}

TEST_P(ParamDialogTest, EveryTableControlIsOnItsTabWithCaptionAndHint)
{
    make();
    for (const ParamEntry& entry : model().table) {
        if (entry.kind == ParamKind::Flags) {
            for (const FlagField& field : entry.fields) {
                expectOnTab(field.control, field.tab);
                // Every field of a Flags entry shares that entry's hint as its tooltip.
                EXPECT_EQ(find<QWidget>(field.control)->toolTip(), Q(entry.hint)) << field.control;
                if (field.kind == FieldKind::Radio)
                    EXPECT_EQ(find<QGroupBox>(field.control)->title(), Q(field.caption));
                else
                    EXPECT_EQ(find<QCheckBox>(field.control)->text(), Q(field.caption));
            }
            continue;
        }
        expectOnTab(entry.control, entry.tab);
        if (entry.kind == ParamKind::Choice || entry.kind == ParamKind::Baud) {
            EXPECT_EQ(find<QGroupBox>(entry.control)->title(), Q(entry.caption));
            EXPECT_EQ(find<QGroupBox>(entry.control)->toolTip(), Q(entry.hint));
            continue;
        }
        auto* edit = find<QLineEdit>(entry.control);
        EXPECT_EQ(edit->toolTip(), Q(entry.hint)) << entry.control;
        // The table gives 0 for an edit without a limit, which then keeps QLineEdit's default of
        // 32767.
        EXPECT_EQ(edit->maxLength(), entry.maxLength > 0 ? entry.maxLength : 32767) << entry.control;
        EXPECT_EQ(edit->isReadOnly(), entry.readOnly) << entry.control;
        EXPECT_EQ(ExplicitlyHidden(edit), entry.hidden) << entry.control;
        QString caption = Q(entry.caption);
        // A second caption line is joined with a newline, so the label shows both lines as one
        // text.
        if (!entry.caption2.empty())
            caption += QLatin1Char('\n') + Q(entry.caption2);
        auto* label = sheet(entry.tab)->findChild<QLabel*>(Q(entry.control) + "Label");
        ASSERT_NE(label, nullptr) << entry.control;
        EXPECT_EQ(label->text(), caption);
        EXPECT_EQ(label->toolTip(), Q(entry.hint));
    }
    // Extras are controls outside the table: hidden 4-character edits that start empty and have no
    // label.
    for (const ParamEntry& extra : model().extras) {
        expectOnTab(extra.control, extra.tab);
        auto* edit = find<QLineEdit>(extra.control);
        EXPECT_TRUE(ExplicitlyHidden(edit)) << extra.control;
        EXPECT_EQ(edit->maxLength(), 4) << extra.control;
        EXPECT_TRUE(edit->text().isEmpty()) << extra.control;
    }
    EXPECT_FALSE(find<QLineEdit>("PrintTicketNumber")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("PrintDistanceRecord")->isEnabled());
}

TEST_P(ParamDialogTest, ShowsTheInitialValues)
{
    make();
    // Every field as its table starts it, counters never editable.
    for (const ParamEntry& entry : model().table) {
        // Word and counter edits start empty, and whether each is enabled follows the table's
        // initial flag.
        if (entry.kind == ParamKind::Word || entry.kind == ParamKind::Counter) {
            EXPECT_TRUE(find<QLineEdit>(entry.control)->text().isEmpty()) << entry.control;
            EXPECT_EQ(find<QLineEdit>(entry.control)->isEnabledTo(dialog.get()), entry.initiallyEnabled)
                << entry.control;
        }
        for (const FlagField& field : entry.fields) {
            // InitialField gives the item or checked state that the table starts the field with.
            const FieldChoice initial = InitialField(field);
            if (field.kind == FieldKind::Radio) {
                EXPECT_EQ(buttons(field.control)->checkedId(), initial.item) << field.control;
                QStringList items;
                // FieldItems gives the button texts in the order the group should hold them.
                for (std::string_view item : FieldItems(field))
                    items << Q(item);
                EXPECT_EQ(itemsOf(field.control), items) << field.control;
            } else {
                EXPECT_EQ(find<QCheckBox>(field.control)->isChecked(), initial.checked) << field.control;
            }
        }
    }
    EXPECT_FALSE(find<QLineEdit>("PrintTicketNumber")->isEnabled());
    // The 56000 baud item is there only for a model whose description says it has one.
    EXPECT_EQ(itemsOf("RgBaudeRate").contains(QStringLiteral("56000")), model().has56000Item());
    EXPECT_EQ(checkedText("RgBaudeRate"), QStringLiteral("9600"));
    EXPECT_EQ(checkedText("RgPrnMode"), QStringLiteral("热转印"));
    EXPECT_EQ(checkedText("RgOutPaperMode"), QStringLiteral("切刀 "));
    EXPECT_TRUE(find<QCheckBox>("CbRealTimeAllow")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CbSerilCheck")->isChecked());
    EXPECT_TRUE(find<QLineEdit>("LabelLen")->text().isEmpty());
}

TEST_P(ParamDialogTest, ReadPrinterWithoutAnOpenPortOnlyTellsSo)
{
    make();
    find<QLineEdit>("LabelLen")->setText(QStringLiteral("0123"));
    find<QPushButton>("btnReadPrint")->click();
    // Reading runs as a job on the worker, so the test waits until the dialog is no longer busy
    // before looking at the prompt.
    ASSERT_TRUE(WaitUntil([this] { return !dialog->busy(); }));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "端口没有打开,请先打开端口!");
    EXPECT_EQ(prompt.shown[0].caption, "设备配置");
    EXPECT_TRUE(find<QPushButton>("btnReadPrint")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("btnSetPrint")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("LabelLen")->text(), QStringLiteral("0123"));

    // Reading a file also needs the open port and shows the same message a second time.
    find<QPushButton>("btnReadFile")->click();
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[1].text, "端口没有打开,请先打开端口!");
}

TEST_P(ParamDialogTest, CompareFileShowsWhatDiffersFromTheDialog)
{
    make();
    find<QLineEdit>("TphWidth")->setText(QStringLiteral("0340"));
    // takeValues copies the widgets into the values, and StoreConfig then writes those values into
    // the ini, so the file "same" matches the dialog.
    dialog->takeValues();
    IniFile ini;
    StoreConfig(model(), dialog->values(), ini);
    const std::string same = TempFile("same");
    std::string error;
    ASSERT_TRUE(ini.save(same, error)) << error;
    // Only this one key differs in "other", so a single row of changes is expected.
    ini.write("Tph Width", "TphWidth", "0360");
    const std::string other = TempFile("other");
    ASSERT_TRUE(ini.save(other, error)) << error;

    const std::string empty = TempFile("empty");
    ASSERT_TRUE(IniFile().save(empty, error)) << error;

    // Each click of the compare button takes the next file choice in turn: the same file, a path
    // that is not a regular file, a file without this model's section, and the changed file.
    prompt.files = {FileChoice{same}, FileChoice{"/dev/null"}, FileChoice{empty}, FileChoice{other}};
    for (int i = 0; i < 4; ++i)
        find<QPushButton>("btnCompare")->click();
    // The first three clicks each end in one message; the fourth shows no message and fills the
    // change table instead.
    EXPECT_EQ(prompt.messages(), (std::vector<std::string>{"对话框与文件中的参数相同", "读取文件失败\n/dev/null: 不是普通文件",
                                                          empty + "\n文件中没有此型号的参数"}));
    auto* changes = find<QTableWidget>("Changes");
    ASSERT_NE(changes, nullptr);
    ASSERT_EQ(changes->rowCount(), 1);
    EXPECT_EQ(changes->item(0, 1)->text(), QStringLiteral("TphWidth"));
    EXPECT_EQ(changes->item(0, 2)->text(), QStringLiteral("0340"));
    EXPECT_EQ(changes->item(0, 3)->text(), QStringLiteral("0360"));
    // The last column shows both words in decimal: 0x0340 is 3*256 + 4*16 = 832, and 0x0360 is 768
    // + 96 = 864.
    EXPECT_EQ(changes->item(0, 4)->text(), QString::fromUtf8("832 → 864"));
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    // Keys go to whatever widget has the focus, as a keyboard's would; the ASSERT ends only this
    // helper when nothing has the focus.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

// Reading order on the screen: top to bottom, then left to right.
bool ReadsBefore(const QWidget* a, const QWidget* b)
{
    const QPoint pa = a->mapToGlobal(QPoint(0, 0));
    const QPoint pb = b->mapToGlobal(QPoint(0, 0));
    // a comes first if its vertical middle lies above b's top, or if the two overlap in height
    // with a further left; for example, a at y=0 with height 20 and b at y=15 gives 10 < 15, so a
    // is first.
    return pa.y() + a->height() / 2 < pb.y() || (pa.y() < pb.y() + b->height() / 2 && pa.x() < pb.x());
}

TEST_P(ParamDialogTest, EveryPageFitsWithoutScrollingInBothLanguages)
{
    // The destructor sets Chinese back even when an ASSERT leaves the test early, so later tests
    // keep their Chinese captions.
    struct BackToChinese {
        ~BackToChinese() { SetLanguage(Language::Chinese); }
    } restore;
    for (const Language language : {Language::Chinese, Language::English}) {
        SetLanguage(language);
        TParamDialog& d = make();
        d.show();
        auto* pages = find<QTabWidget>("PageControl1");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QApplication::processEvents();
            // Each page wraps its fields in a scroll area; a vertical maximum of 0 means the
            // content fits without scrolling.
            auto* scroll = pages->widget(page)->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
                << "page " << page << (language == Language::English ? " in English" : " in Chinese");
        }
        // The dialog is hidden before the next language, because the next make() replaces it.
        d.hide();
    }
}

TEST_P(ParamDialogTest, TheKeyboardWalksThePagesAndEscCloses)
{
    // The destructor sets Chinese back even when an ASSERT ends the walk early.
    struct BackToChinese {
        ~BackToChinese() { SetLanguage(Language::Chinese); }
    } restore;
    for (const Language language : {Language::Chinese, Language::English}) {
        SCOPED_TRACE(language == Language::English ? "English" : "Chinese");
        SetLanguage(language);
        WalkByKeyboard();
    }
}

void ParamDialogTest::WalkByKeyboard()
{
    TParamDialog& d = make();
    d.show();
    d.activateWindow();
    // Focus changes only take effect in the active window, so the walk waits until the dialog
    // really is active.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(WaitUntil([&] { return d.isActiveWindow(); }));
    auto* pages = find<QTabWidget>("PageControl1");
    for (int page = 0; page < pages->count(); ++page) {
        SCOPED_TRACE(page);
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        QWidget* sheetWidget = pages->widget(page);
        std::vector<QLineEdit*> edits;
        // Only visible, enabled edits can take the focus, so hidden extras and disabled counters
        // are left out of the expected order.
        for (QLineEdit* e : sheetWidget->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled())
                edits.push_back(e);
        ASSERT_FALSE(edits.empty());
        // Sorted into reading order, the edits give the order in which Tab should reach them.
        std::sort(edits.begin(), edits.end(), ReadsBefore);
        edits.front()->setFocus();
        // Tab walks every field of the page once; the edits come in reading order.
        std::vector<QWidget*> walked{edits.front()};
        // Tab is pressed until the focus leaves the page, at most 200 times, so a focus chain that
        // loops inside the page still ends.
        for (int i = 0; i < 200 && sheetWidget->isAncestorOf(QApplication::focusWidget()); ++i) {
            Key(Qt::Key_Tab);
            walked.push_back(QApplication::focusWidget());
        }
        walked.pop_back(); // the step out of the page
        // From the page's last field, Tab leaves the page for the button that reads the printer.
        EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("btnReadPrint"));
        std::vector<QWidget*> walkedEdits;
        for (QWidget* w : walked)
            if (qobject_cast<QLineEdit*>(w) != nullptr)
                walkedEdits.push_back(w);
        EXPECT_EQ(walkedEdits, std::vector<QWidget*>(edits.begin(), edits.end()));
        // As a set, the walk has as many members as steps only if no widget got the focus twice.
        std::set<QWidget*> once(walked.begin(), walked.end());
        EXPECT_EQ(once.size(), walked.size());
        // Shift+Tab goes back, and what is typed lands in the field that has the focus.
        edits[0]->setFocus();
        // Going back needs at least two edits on the page.
        if (edits.size() > 1) {
            Key(Qt::Key_Tab);
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), edits[0]);
            Key(Qt::Key_Tab);
            const QString before = edits[1]->text();
            // The whole text is selected first, so the typed "1" replaces it, and the old text is
            // put back afterwards.
            edits[1]->selectAll();
            Key(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            EXPECT_EQ(edits[1]->text(), QStringLiteral("1"));
            edits[1]->setText(before);
        }
    }
    // Ctrl+Tab and Ctrl+Shift+Tab switch pages from a field.
    pages->setCurrentIndex(0);
    find<QWidget>("LabelLen")->setFocus();
    // Ctrl+Tab from a field moves to the next page, and Ctrl+Shift+Tab back to the first.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 1);
    Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
    // Esc closes the dialog from a field.
    find<QWidget>("LabelLen")->setFocus();
    Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(d.isVisible());
    // Esc closes the dialog as rejected, even when a field has the focus.
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_P(ParamDialogTest, StatusBarNamesTheLink)
{
    struct Case {
        int portType;
        const char* shownA; // model A names a link of any kind
        bool readEnabledA;
    };
    // A serial link shows its port name with reading enabled; a parallel link shows its own name
    // with reading disabled, in model A only.
    const Case cases[] = {{kPortSerial, "COM1", true}, {kPortParallel, "LPT1", false}};
    for (const Case& c : cases) {
        // A fake serial link is opened first in each case; the parallel case then opens a parallel
        // link over it.
        open(FakeSpec());
        if (c.portType == kPortParallel)
            open(ParallelSpec{"LPT1"});
        TParamDialog& d = make();
        d.show();
        const bool a = GetParam() == &ModelA();
        // Model B always shows the serial name and keeps reading the printer enabled, whatever
        // link is open.
        EXPECT_EQ(d.statusText(), QStringLiteral("端口名称 ： ") + (a ? c.shownA : "COM1"));
        EXPECT_EQ(find<QPushButton>("btnReadPrint")->isEnabled(), a ? c.readEnabledA : true);
        EXPECT_TRUE(find<QPushButton>("btnReadFile")->isEnabled());
    }
}

TEST_P(ParamDialogTest, ALongPortNameShowsWhole)
{
    // A by-id name, as udev makes them: a link to a character device.
    TempDir dir;
    const std::string path = dir.file("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // The long name is a symbolic link to a character device, so opening it as a serial port
    // succeeds.
    ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0);
    SerialSpec spec;
    spec.port = path;
    open(spec);
    TParamDialog& d = make();
    d.show();
    QApplication::processEvents();
    auto* panel = find<QLabel>("StatusBar1Panel0");
    // A panel at least as wide as its text's advance shows the name without eliding it, so the end
    // of the name stays visible.
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    EXPECT_TRUE(panel->text().endsWith(QStringLiteral("-port0")));
}

// Gives the non-parameterized tests below the same members and helpers; they build their dialog
// directly, since make() reads the test parameter.
class ParamDialogWalkerTest : public ParamDialogTest {};

TEST_F(ParamDialogWalkerTest, ValuesAndWidgetsRoundTrip)
{
    dialog = std::make_unique<TParamDialog>(ModelA(), worker, prompt, state);
    TParamDialog& d = *dialog;
    ParamValues& values = d.values();
    const ModelDescription& a = ModelA();
    SetValue(a, values, "LabelLen", "01A0");
    values.extendedOpen = false;
    SetField(a, values, d.state(), "CbSerilCheck", FieldChoice{-1, false});
    SetField(a, values, d.state(), "RgOutPaperMode", FieldChoice{2});
    // Without a stored baud word, the baud group shows no checked button.
    values.erase(Row(a, "RgBaudeRate").address);
    // With false, the 56000 item is taken out of the baud list, so the button ids below count over
    // the shorter list.
    SetBaud56000(a, values, d.state(), false);
    // showValues fills the widgets from the values, and closing the extended group shows up as
    // MEDIA_SENSITIVE_SET being disabled.
    d.showValues();
    EXPECT_EQ(find<QLineEdit>("LabelLen")->text(), QStringLiteral("01A0"));
    EXPECT_FALSE(find<QLineEdit>("MEDIA_SENSITIVE_SET")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("CbSerilCheck")->isChecked());
    EXPECT_EQ(buttons("RgOutPaperMode")->checkedButton()->text(), QStringLiteral("撕离 "));
    EXPECT_EQ(buttons("RgBaudeRate")->checkedButton(), nullptr);
    EXPECT_FALSE(itemsOf("RgBaudeRate").contains(QStringLiteral("56000")));

    find<QLineEdit>("FlagSeek")->setText(QStringLiteral("00ff"));
    find<QCheckBox>("CbLockPanel")->setChecked(true);
    buttons("RgSystemUnit")->button(1)->setChecked(true);
    buttons("RgBaudeRate")->button(6)->setChecked(true);
    // takeValues writes the widgets back into the values; fields the user left alone keep what
    // showValues put there.
    d.takeValues();
    EXPECT_EQ(Value(a, values, "FlagSeek"), "00ff");
    EXPECT_TRUE(Field(a, values, "CbLockPanel").checked);
    EXPECT_EQ(Field(a, values, "RgSystemUnit").item, 1);
    EXPECT_EQ(Value(a, values, "RgBaudeRate"), "000B"); // 115200 in the list without 56000
    EXPECT_EQ(Value(a, values, "LabelLen"), "01A0");
    EXPECT_FALSE(values.extendedOpen);

    // Taking what was just shown changes nothing.
    const ParamValues taken = values;
    d.showValues();
    d.takeValues();
    // A second show and take must leave the values exactly as they were.
    EXPECT_EQ(values, taken);
}

// Captions and items show in English; the model, and so files and printers,
// keep the description's own texts.
TEST_F(ParamDialogWalkerTest, EnglishIsShownButNotTaken)
{
    struct BackToChinese {
        ~BackToChinese() { SetLanguage(Language::Chinese); }
    } restore;
    SetLanguage(Language::English);
    dialog = std::make_unique<TParamDialog>(ModelA(), worker, prompt, state);
    TParamDialog& d = *dialog;
    // Item 2 of the paper-out field is shown in English but stored by its index.
    SetField(ModelA(), d.values(), d.state(), "RgOutPaperMode", FieldChoice{2});
    d.showValues();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Device Configuration"));
    EXPECT_EQ(find<QLabel>("LabelLenLabel")->text(), QStringLiteral("Label length:"));
    EXPECT_EQ(buttons("RgOutPaperMode")->checkedButton()->text(), QStringLiteral("Tear off"));
    const ParamValues shown = d.values();
    d.takeValues();
    EXPECT_EQ(d.values(), shown);
    EXPECT_EQ(Field(ModelA(), d.values(), "RgOutPaperMode").item, 2);
    // Each button keeps the description's own text in the kovaItem property, which is what is
    // taken back, while its visible text is translated.
    EXPECT_EQ(buttons("RgOutPaperMode")->checkedButton()->property("kovaItem").toString(), QStringLiteral("撕离 "));
}

TEST_F(ParamDialogWalkerTest, KeyFiltersRefuseOtherKeysWithABeep)
{
    // Model B has the extras TphToScan and Flag1 that two of the cases use.
    dialog = std::make_unique<TParamDialog>(ModelB(), worker, prompt, state);
    dialog->setBeep([this] { ++beeps; });
    struct Case {
        const char* control;
        QString typed;
        QString kept;
        int beeps;
    };
    const Case cases[] = {
        {"LabelLen", QStringLiteral("1aFg99"), QStringLiteral("1aF9"), 1}, // hexadecimal, four at most
        {"PrintTicketNumber", QStringLiteral("12a3"), QStringLiteral("123"), 1}, // decimal
        {"TphToScan", QStringLiteral("z1"), QStringLiteral("1"), 1},
        {"Flag1", QStringLiteral("Zq-!"), QStringLiteral("Zq-!"), 0}, // no filter
    };
    for (const Case& c : cases) {
        // The beep count is reset for each case, so each one counts only its own refusals.
        beeps = 0;
        auto* edit = find<QLineEdit>(c.control);
        // PrintTicketNumber starts disabled, and a disabled edit ignores keys, so every edit is
        // enabled first.
        edit->setEnabled(true);
        edit->clear();
        Type(edit, c.typed);
        EXPECT_EQ(edit->text(), c.kept) << c.control;
        EXPECT_EQ(beeps, c.beeps) << c.control;
    }
    auto* edit = find<QLineEdit>("LabelLen");
    // LabelLen holds "1aF9" from the first case, so one backspace leaves "1aF".
    Press(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->text(), QStringLiteral("1aF"));
}

} // namespace
} // namespace kova::test

namespace kova::test {
namespace {

// Waits for replies as ReplyClock does, and at the given wait halts the job
// until released (at most 5 s).
class HoldingClock final : public Clock {
public:
    HoldingClock(Link& link, int holdAt) : replies_(link), holdAt_(holdAt) {}
    std::int64_t now() override { return replies_.now(); }
    // Waits are counted on the job's thread; at the holdAt-th wait the job spins in 1 ms steps
    // until it is released or 5000 ms of the reply clock's time have passed, and then makes its
    // normal wait.
    void sleep(std::int64_t ms) override
    {
        if (++waits_ == holdAt_) {
            holding_ = true;
            for (std::int64_t end = now() + 5000; !released_ && now() < end;)
                SystemClock::instance().sleep(1);
            holding_ = false;
        }
        replies_.sleep(ms);
    }
    bool holding() const { return holding_; }
    void release() { released_ = true; }

private:
    ReplyClock replies_;
    int holdAt_;
    int waits_ = 0; // the job's thread alone
    // Both flags are atomic because the test thread reads holding and sets released while the
    // job's thread spins.
    std::atomic<bool> holding_{false};
    std::atomic<bool> released_{false};
};

// The real dialog with its worker thread, against the simulated printer.
class LiveExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulated printer starts with model A's defaults and word 0x00 set to 0x0123, which
        // a read shows in LabelLen as "0123".
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
        printer.LoadModelADefaults();
        printer.setWord(0x00, 0x0123);
        ASSERT_TRUE(link.openSerial(printer.path()));
        dialog = std::make_unique<TParamDialog>(ModelA(), link.worker, prompt, state);
        // The reply clock ends a wait as soon as a reply arrives, so the exchange does not wait
        // out real timeouts.
        dialog->setExchangeClockForTest(clock);
        dialog->show();
    }
    // Clicks a button that starts a job and waits for the job's end.
    void run(const char* button)
    {
        find<QPushButton>(button)->click();
        // A job runs on the worker, so the test waits until the dialog is no longer busy.
        ASSERT_TRUE(WaitUntil([this] { return !dialog->busy(); }));
    }
    template <typename T> T* find(const char* name) { return dialog->findChild<T*>(name); }
    // Calls step every few milliseconds while the dialog's job runs.
    void watch(std::function<void()> step)
    {
        // step runs on the test's event loop every 5 ms, which is how the test sees the dialog
        // while the job runs.
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, step);
        watcher.start();
    }

    sim::SimPrinter printer;
    WorkerLink link;
    ReplyClock clock{link.link};
    EepromState state;
    // Notes what the dialog shows at the moment a message appears.
    class ShownPrompt final : public RecordingPrompt {
    public:
        std::function<void()> onMessage;
        void message(const std::string& text, const std::string& caption, Icon icon) override
        {
            // onMessage runs before the message is recorded, so it sees the dialog as it was when
            // the message appeared.
            if (onMessage)
                onMessage();
            RecordingPrompt::message(text, caption, icon);
        }
    } prompt;
    std::unique_ptr<TParamDialog> dialog;
    QTimer watcher;
};

TEST_F(LiveExchangeTest, EachValueShowsAsItArrivesAndTheButtonsWaitForTheEnd)
{
    // The read halts at its tenth reply until the window was looked at, so
    // that "midway" does not depend on how fast this machine is.
    HoldingClock holding(link.link, 10);
    dialog->setExchangeClockForTest(holding);
    bool buttonsOffThroughout = true;
    int lastCount = 0;
    watch([&] {
        const QString progress = dialog->progressText();
        // Only progress during a read counts; the text is the read word plus a space, then the
        // count, a slash and the total.
        if (!progress.startsWith(QStringLiteral("读取 ")))
            return;
        // mid(3) skips the two characters of the word and the space, so "读取 12/74" gives "12/74",
        // and the part before the slash gives 12.
        lastCount = progress.mid(3).section('/', 0, 0).toInt();
        // A single enabled button while the read runs clears the flag for good.
        for (const char* name : {"btnReadPrint", "btnSetPrint", "btnReadFile", "btnWrintFile", "btnCompare"})
            buttonsOffThroughout = buttonsOffThroughout && !find<QPushButton>(name)->isEnabled();
    });
    QString labelAtMessage;
    prompt.onMessage = [&] { labelAtMessage = find<QLineEdit>("LabelLen")->text(); };

    find<QPushButton>("btnReadPrint")->click();
    EXPECT_TRUE(WaitUntil([&] { return holding.holding(); }));
    // Midway means the count lies strictly between 0 and 74 while LabelLen already shows the value
    // read.
    const bool sawLabelMidway = WaitUntil([&] {
        return lastCount > 0 && lastCount < 74 && find<QLineEdit>("LabelLen")->text() == QStringLiteral("0123");
    });
    holding.release();
    ASSERT_TRUE(WaitUntil([this] { return !dialog->busy(); }));

    EXPECT_TRUE(sawLabelMidway);
    EXPECT_TRUE(buttonsOffThroughout);
    EXPECT_GT(lastCount, 0);
    // A finished read shows a single completion message, enables updating and comparing, and
    // clears the progress text.
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"打印机配置信息读取完毕!"});
    EXPECT_EQ(labelAtMessage, QStringLiteral("0123")); // the message stands over the filled values
    EXPECT_TRUE(find<QPushButton>("btnSetPrint")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("btnCompare")->isEnabled());
    EXPECT_TRUE(dialog->progressText().isEmpty());
}

// A printer that went silent since it was read gets no update and no word of success.
TEST_F(LiveExchangeTest, AnUpdateNeedsThePrinterToAnswerFirst)
{
    run("btnReadPrint");
    find<QLineEdit>("LabelLen")->setText(QStringLiteral("0190"));
    printer.setSilent(true);
    dialog->setExchangeClockForTest(SystemClock::instance()); // the query's own waits, not a reply's
    // The printer's command count before the update marks where the update's commands begin.
    const std::size_t before = printer.commands().size();
    run("btnSetPrint");
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_EQ(prompt.messages().back(), "更新打印机配置失败!\n打印机没有回应");
    const std::vector<std::string> commands = printer.commands();
    // After the read, the update sent only the one command listed and then stopped without
    // writing.
    EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end()),
              std::vector<std::string>{"\x02v"});
    // The word keeps the value read, and updating stays possible.
    EXPECT_EQ(printer.word(0x00), 0x0123);
    EXPECT_TRUE(find<QPushButton>("btnSetPrint")->isEnabled());
}

TEST_F(LiveExchangeTest, EscCallsAReadOffButNotAnUpdate)
{
    HoldingClock holding(link.link, 5); // Esc comes between two words
    dialog->setExchangeClockForTest(holding);
    find<QPushButton>("btnReadPrint")->click();
    ASSERT_TRUE(WaitUntil([&] { return holding.holding(); }));
    // Esc goes to the dialog while the read is held, and the release then lets the job see it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &escape);
    holding.release();
    ASSERT_TRUE(WaitUntil([this] { return !dialog->busy(); }));
    // The holding clock is local to this test, so the fixture's reply clock is put back before the
    // next job.
    dialog->setExchangeClockForTest(clock);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->progressText(), QStringLiteral("读取已取消"));
    EXPECT_TRUE(prompt.messages().empty());
    // Fewer than ten commands reached the printer, so the read stopped early; the dialog stays
    // open with no message.
    EXPECT_LT(printer.commands().size(), 10u);
    EXPECT_TRUE(find<QPushButton>("btnReadPrint")->isEnabled());

    // An update goes to its end: Esc changes nothing.
    run("btnReadPrint");
    find<QLineEdit>("LabelLen")->setText(QStringLiteral("0190"));
    // Whenever the progress shows writing, the watcher sends Esc to the dialog, and the update
    // still runs to its end.
    watch([&] {
        if (dialog->progressText().startsWith(QStringLiteral("写入"))) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog.get(), &esc);
        }
    });
    run("btnSetPrint");
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_EQ(prompt.messages().back(), "更新完毕,请在打印机进退纸动作后复位打印机使配置生效!");
    // The new LabelLen value reached word 0x00 of the printer.
    EXPECT_EQ(printer.word(0x00), 0x0190);
}

} // namespace
} // namespace kova::test
