// The model A configuration dialog, driven through its controls' object names.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "config/ConfigModel.h"
#include "config/ParamMapA.h"
#include "config/forms/EepromSet.h"
#include "platform/RecordingPrompt.h"

namespace kova::test {
namespace {

// Converts a UTF-8 view with its explicit length, so the view need not end in a null; table
// strings are UTF-8 std strings.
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

// Each character becomes one key press whose key code is the code of its uppercase form, and whose
// text is the character itself; for example 'a' is sent as Qt::Key_A with text "a", as a keyboard
// would send it.
void Type(QWidget* target, const QString& text)
{
    for (QChar c : text)
        Press(target, c.toUpper().unicode(), QString(c));
}

// The dialog is built only by make(), so a test can first set the link's port type and names; the
// beep hook counts refused keys.
class FormEepromTest : public ::testing::Test {
protected:
    // Each call replaces any earlier dialog, and the fixture owns the new one.
    TFormEeprom& make()
    {
        dialog = std::make_unique<TFormEeprom>(link, prompt);
        dialog->setBeep([this] { ++beeps; });
        return *dialog;
    }
    // A missing control is recorded as a non-fatal failure naming it, and nullptr is returned.
    template <typename T> T* find(std::string_view name)
    {
        T* w = dialog->findChild<T*>(Q(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Pages are named after the table's tab number, e.g. tab 12 gives "TabSheet12"; page 0 is
    // TabSheet3.
    QWidget* sheet(int tab) { return find<QWidget>("TabSheet" + std::to_string(tab)); }
    void expectOnTab(std::string_view name, int tab)
    {
        EXPECT_NE(sheet(tab)->findChild<QWidget*>(Q(name)), nullptr) << name << " on tab " << tab;
    }
    QButtonGroup* buttons(std::string_view name)
    {
        // The radio group box's QButtonGroup is its direct child; the first such child is taken.
        return find<QGroupBox>(name)->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Lists the buttons' texts in the group's order, so item order as well as content is compared.
    QStringList itemsOf(std::string_view name)
    {
        QStringList items;
        for (QAbstractButton* b : buttons(name)->buttons())
            items << b->text();
        return items;
    }

    PortIO link;
    RecordingPrompt prompt;
    std::unique_ptr<TFormEeprom> dialog;
    int beeps = 0;
};

TEST_F(FormEepromTest, HasCaptionTabsButtonsAndStatusBar)
{
    TFormEeprom& d = make();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("设备配置"));
    auto* pages = find<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->widget(0)->objectName(), QStringLiteral("TabSheet3"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("常用设置"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("高级设置"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("机器特性设置"));
    EXPECT_EQ(find<QPushButton>("btnReadPrint")->text(), QStringLiteral("读打印机"));
    EXPECT_EQ(find<QPushButton>("btnSetPrint")->text(), QStringLiteral("更新配置"));
    EXPECT_EQ(find<QPushButton>("btnReadFile")->text(), QStringLiteral("读文件"));
    EXPECT_EQ(find<QPushButton>("btnWrintFile")->text(), QStringLiteral("写文件"));
    EXPECT_TRUE(find<QPushButton>("btnReadPrint")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("btnSetPrint")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("btnReadFile")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("btnWrintFile")->isEnabled());
    EXPECT_NE(find<QStatusBar>("StatusBar1"), nullptr);
}

TEST_F(FormEepromTest, EveryTableControlIsOnItsTabWithCaptionAndHint)
{
    make();
    // Flags entries expand into fields on their own tabs; all other entries are one control each.
    for (const ParamEntry& entry : ParamMapA()) {
        if (entry.kind == ParamKind::Flags) {
            for (const FlagField& field : entry.fields) {
                expectOnTab(field.control, field.tab);
                if (field.kind == FieldKind::Radio)
                    EXPECT_EQ(find<QGroupBox>(field.control)->title(), Q(field.caption));
                else
                    EXPECT_EQ(find<QCheckBox>(field.control)->text(), Q(field.caption));
            }
            continue;
        }
        expectOnTab(entry.control, entry.tab);
        // Choice and Baud entries are radio group boxes checked only by title here.
        if (entry.kind == ParamKind::Choice || entry.kind == ParamKind::Baud) {
            EXPECT_EQ(find<QGroupBox>(entry.control)->title(), Q(entry.caption));
            continue;
        }
        auto* edit = find<QLineEdit>(entry.control);
        EXPECT_EQ(edit->toolTip(), Q(entry.hint)) << entry.control;
        // The table gives 0 when an edit has no limit, and the edit then keeps QLineEdit's default
        // maximum of 32767.
        EXPECT_EQ(edit->maxLength(), entry.maxLength > 0 ? entry.maxLength : 32767) << entry.control;
        EXPECT_EQ(edit->isReadOnly(), entry.readOnly) << entry.control;
        EXPECT_EQ(ExplicitlyHidden(edit), entry.hidden) << entry.control;
        QString caption = Q(entry.caption);
        // A second caption line is joined with a newline, so the label shows both lines as one
        // text.
        if (!entry.caption2.empty())
            caption += QLatin1Char('\n') + Q(entry.caption2);
        auto* label = qobject_cast<QLabel*>(sheet(entry.tab)->findChild<QLabel*>(Q(entry.control) + "Label"));
        ASSERT_NE(label, nullptr) << entry.control;
        EXPECT_EQ(label->text(), caption);
        EXPECT_EQ(label->toolTip(), Q(entry.hint));
    }
    expectOnTab("TphToScan", 12);
    EXPECT_TRUE(ExplicitlyHidden(find<QLineEdit>("TphToScan")));
}

TEST_F(FormEepromTest, ShowsTheInitialModel)
{
    make();
    const ConfigModel initial = MakeInitialModelA();
    for (const auto& [name, value] : initial.controls) {
        // A name the dialog lacks is recorded as a failure by find and then skipped, so the other
        // controls are still checked.
        QWidget* w = find<QWidget>(name);
        if (w == nullptr)
            continue;
        EXPECT_EQ(w->isEnabledTo(dialog.get()), value.enabled) << name;
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            EXPECT_EQ(edit->text().toStdString(), value.text) << name;
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            EXPECT_EQ(check->isChecked(), value.checked) << name;
        else if (qobject_cast<QGroupBox*>(w) != nullptr) {
            // The model's index is compared with the checked button's id, and its item list with
            // the buttons' texts in order.
            EXPECT_EQ(buttons(name)->checkedId(), value.index) << name;
            QStringList items;
            for (const std::string& item : value.items)
                items << QString::fromStdString(item);
            EXPECT_EQ(itemsOf(name), items) << name;
        }
    }
    // Model A's baud group starts with eight items, with 9600 selected.
    EXPECT_EQ(itemsOf("RgBaudeRate").size(), 8);
    EXPECT_EQ(buttons("RgBaudeRate")->checkedButton()->text(), QStringLiteral("9600"));
    EXPECT_EQ(buttons("RgPrnMode")->checkedButton()->text(), QStringLiteral("热转印"));
}

TEST_F(FormEepromTest, ModelAndWidgetsRoundTrip)
{
    TFormEeprom& d = make();
    ConfigModel& model = d.model();
    model.at("LabelLen").text = "01A0";
    model.at("MEDIA_SENSITIVE_SET").enabled = false;
    model.at("CbSerilCheck").checked = false;
    // Index 2 of the paper-out group is the tear-off item checked below.
    model.at("RgOutPaperMode").index = 2;
    // Index -1 leaves the baud group with no checked button.
    model.at("RgBaudeRate").index = -1;
    SetBaud56000(model, d.state(), false);
    d.showModel();
    EXPECT_EQ(find<QLineEdit>("LabelLen")->text(), QStringLiteral("01A0"));
    EXPECT_FALSE(find<QLineEdit>("MEDIA_SENSITIVE_SET")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("CbSerilCheck")->isChecked());
    EXPECT_EQ(buttons("RgOutPaperMode")->checkedButton()->text(), QStringLiteral("撕离 "));
    EXPECT_EQ(buttons("RgBaudeRate")->checkedButton(), nullptr);
    EXPECT_FALSE(itemsOf("RgBaudeRate").contains(QStringLiteral("56000")));

    find<QLineEdit>("FlagSeek")->setText(QStringLiteral("00ff"));
    find<QCheckBox>("CbLockPanel")->setChecked(true);
    // Button ids match item indices, so id 1 in the widgets should come back as index 1 in the
    // model.
    buttons("RgSystemUnit")->button(1)->setChecked(true);
    buttons("RgBaudeRate")->button(6)->setChecked(true);
    // The copy keeps the baud items and the control count from before the take, so both can be
    // shown to survive it.
    const ConfigModel before = model;
    d.takeModel();
    EXPECT_EQ(model.at("FlagSeek").text, "00ff");
    EXPECT_TRUE(model.at("CbLockPanel").checked);
    EXPECT_EQ(model.at("RgSystemUnit").index, 1);
    EXPECT_EQ(model.at("RgBaudeRate").index, 6);
    // takeModel writes back the selection only; the item list stays as it was.
    EXPECT_EQ(model.at("RgBaudeRate").items, before.find("RgBaudeRate")->items);
    // Controls the user left alone keep what showModel put into them, the enabled flag included.
    EXPECT_EQ(model.at("LabelLen").text, "01A0");
    EXPECT_FALSE(model.at("MEDIA_SENSITIVE_SET").enabled);
    EXPECT_EQ(model.controls.size(), before.controls.size());

    // Taking what was just shown changes nothing.
    const ConfigModel taken = model;
    d.showModel();
    d.takeModel();
    // Each field is compared on its own so that a difference names the control.
    for (const auto& [name, value] : taken.controls) {
        const ControlValue* now = model.find(name);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->text, value.text) << name;
        EXPECT_EQ(now->index, value.index) << name;
        EXPECT_EQ(now->checked, value.checked) << name;
        EXPECT_EQ(now->enabled, value.enabled) << name;
        EXPECT_EQ(now->items, value.items) << name;
    }
}

TEST_F(FormEepromTest, HexFilterRejectsOtherKeysWithABeep)
{
    make();
    auto* edit = find<QLineEdit>("LabelLen");
    edit->clear();
    // 'g' is not a hexadecimal digit, so it is refused with a beep and "1aF" stays.
    Type(edit, QStringLiteral("1aFg"));
    EXPECT_EQ(edit->text(), QStringLiteral("1aF"));
    EXPECT_EQ(beeps, 1);
    Press(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->text(), QStringLiteral("1a"));
    Type(edit, QStringLiteral("99"));
    EXPECT_EQ(edit->text(), QStringLiteral("1a99")); // at most four characters
    // The second '9' would make five characters; QLineEdit drops it at the maximum length without
    // the filter beeping, so the count stays at 1.
    EXPECT_EQ(beeps, 1);
}

TEST_F(FormEepromTest, DecimalFilterRejectsHexLetters)
{
    make();
    auto* edit = find<QLineEdit>("PrintTicketNumber");
    // The counter edit starts disabled, and a disabled widget ignores key events, so it is enabled
    // first.
    edit->setEnabled(true);
    Type(edit, QStringLiteral("12a3"));
    // The decimal filter refuses 'a' with one beep, so "12a3" becomes "123".
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(FormEepromTest, UnfilteredEditTakesAnyKey)
{
    make();
    auto* edit = find<QLineEdit>("EXTEND_FLASH_NAME");
    // This edit has no filter, so letters and punctuation all land and nothing beeps.
    Type(edit, QStringLiteral("Zq-!"));
    EXPECT_EQ(edit->text(), QStringLiteral("Zq-!"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(FormEepromTest, ShowNamesTheSerialPort)
{
    // With a serial port type, the status names ComPortName and reading the printer stays enabled.
    link.PortType = kPortSerial;
    link.ComPortName = "/dev/ttyS0";
    link.PortName = "LPT1";
    TFormEeprom& d = make();
    d.show();
    EXPECT_EQ(d.statusText(), QStringLiteral("端口名称 ： /dev/ttyS0"));
    EXPECT_TRUE(find<QPushButton>("btnReadPrint")->isEnabled());
}

TEST_F(FormEepromTest, ParallelLinkDisablesReadPrinter)
{
    // With a parallel port type, the status names PortName and reading the printer is disabled,
    // while reading a file stays enabled.
    link.PortType = kPortParallel;
    link.ComPortName = "/dev/ttyS0";
    link.PortName = "LPT1";
    TFormEeprom& d = make();
    d.show();
    EXPECT_EQ(d.statusText(), QStringLiteral("端口名称 ： LPT1"));
    EXPECT_FALSE(find<QPushButton>("btnReadPrint")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("btnReadFile")->isEnabled());
}

TEST_F(FormEepromTest, ReadPrinterWithoutAnOpenPortOnlyTellsSo)
{
    make();
    find<QLineEdit>("LabelLen")->setText(QStringLiteral("0123"));
    find<QPushButton>("btnReadPrint")->click();
    // Exactly one message is shown, with the dialog's title as caption; the buttons keep their
    // states and the typed text stays.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "端口没有打开,请先打开端口!");
    EXPECT_EQ(prompt.shown[0].caption, "设备配置");
    EXPECT_TRUE(find<QPushButton>("btnReadPrint")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("btnSetPrint")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("LabelLen")->text(), QStringLiteral("0123"));
}

} // namespace
} // namespace kova::test
