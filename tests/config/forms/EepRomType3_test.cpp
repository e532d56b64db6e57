// The model B configuration dialog, driven through its controls' object names.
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
#include <QStatusBar>
#include <QTabWidget>
#include <memory>

#include "config/ConfigModel.h"
#include "config/ParamMapB.h"
#include "config/forms/EepRomSet2.h"
#include "platform/RecordingPrompt.h"

namespace kova::test {
namespace {

// Converts a UTF-8 view with its explicit length, so the view need not end in a null; object names
// and table captions arrive as UTF-8 std strings and must match the dialog's QStrings exactly.
QString Q(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Hidden by the dialog itself, not merely not shown yet.
bool ExplicitlyHidden(const QWidget* w)
{
    // Before the dialog is first shown, isHidden() is already true for its children, so the
    // ExplicitShowHide attribute, which only an explicit show() or hide() sets, is what separates
    // a control the dialog hid from one that is simply not on screen yet.
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
}

// sendEvent delivers one key press synchronously to this widget, whatever has the focus, and sends
// no release, so the widget's key handling and any key filter see exactly one key with its text.
void Press(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// The dialog is built only by make(), so a test can first fill in the link's port names; the beep
// hook counts every key the dialog refuses.
class EepRomType3Test : public ::testing::Test {
protected:
    // Each call replaces any earlier dialog, and the fixture owns the new one; the beep is
    // redirected to the counter before any key is sent.
    TEepRomType3& make()
    {
        dialog = std::make_unique<TEepRomType3>(link, prompt);
        dialog->setBeep([this] { ++beeps; });
        return *dialog;
    }
    // A missing control is recorded as a non-fatal failure naming it, and nullptr is returned; the
    // test goes on.
    template <typename T> T* find(std::string_view name)
    {
        T* w = dialog->findChild<T*>(Q(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Pages are named "TabSheet" plus the table's tab number, e.g. tab 12 gives "TabSheet12"; this
    // is not the page index, since page 0 is TabSheet3.
    QWidget* sheet(int tab) { return find<QWidget>("TabSheet" + std::to_string(tab)); }
    void expectOnTab(std::string_view name, int tab)
    {
        // findChild searches recursively, so the control may sit in nested frames of the page and
        // still count as on it.
        EXPECT_NE(sheet(tab)->findChild<QWidget*>(Q(name)), nullptr) << name << " on tab " << tab;
    }
    QButtonGroup* buttons(std::string_view name)
    {
        // A radio group box holds its QButtonGroup as a direct child; the empty name matches any
        // group, and only the first direct one is taken.
        return find<QGroupBox>(name)->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    }
    QString checkedText(std::string_view name)
    {
        QAbstractButton* b = buttons(name)->checkedButton();
        // With no checked button this gives an empty string, so a comparison with a caption fails
        // instead of following a null pointer.
        return b == nullptr ? QString() : b->text();
    }

    PortIO link;
    RecordingPrompt prompt;
    std::unique_ptr<TEepRomType3> dialog;
    int beeps = 0;
};

// Model B's dialog has a fixed size of 668 by 473, with only reading the printer and reading a
// file enabled at first.
TEST_F(EepRomType3Test, HasCaptionTabsButtonsAndStatusBar)
{
    TEepRomType3& d = make();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("设备配置"));
    EXPECT_EQ(d.width(), 668);
    EXPECT_EQ(d.height(), 473);
    auto* pages = find<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->widget(0)->objectName(), QStringLiteral("TabSheet3"));
    EXPECT_EQ(pages->widget(1)->objectName(), QStringLiteral("TabSheet11"));
    EXPECT_EQ(pages->widget(2)->objectName(), QStringLiteral("TabSheet12"));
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

TEST_F(EepRomType3Test, EveryTableControlIsOnItsTabWithCaptionAndHint)
{
    make();
    // Flags entries spread over several fields, each on its own tab; every field carries the
    // entry's hint as its tooltip.
    for (const ParamEntry& entry : ParamMapB()) {
        if (entry.kind == ParamKind::Flags) {
            for (const FlagField& field : entry.fields) {
                expectOnTab(field.control, field.tab);
                QWidget* w = find<QWidget>(field.control);
                EXPECT_EQ(w->toolTip(), Q(entry.hint)) << field.control;
                // Radio fields are group boxes titled with the caption, and all other fields are
                // check boxes showing it as their text.
                if (field.kind == FieldKind::Radio)
                    EXPECT_EQ(find<QGroupBox>(field.control)->title(), Q(field.caption));
                else
                    EXPECT_EQ(find<QCheckBox>(field.control)->text(), Q(field.caption));
            }
            continue;
        }
        expectOnTab(entry.control, entry.tab);
        // Choice and Baud entries are radio group boxes, so they have a title and a hint but no
        // separate label.
        if (entry.kind == ParamKind::Choice || entry.kind == ParamKind::Baud) {
            EXPECT_EQ(find<QGroupBox>(entry.control)->title(), Q(entry.caption));
            EXPECT_EQ(find<QGroupBox>(entry.control)->toolTip(), Q(entry.hint));
            continue;
        }
        // Every remaining kind is a line edit with a companion label named after it plus "Label",
        // on the same page.
        auto* edit = find<QLineEdit>(entry.control);
        EXPECT_EQ(edit->toolTip(), Q(entry.hint)) << entry.control;
        auto* label = sheet(entry.tab)->findChild<QLabel*>(Q(entry.control) + "Label");
        ASSERT_NE(label, nullptr) << entry.control;
        EXPECT_EQ(label->toolTip(), Q(entry.hint));
    }
    // These controls are checked by literal text as well as through the table, including the
    // address hints of the two counter edits.
    EXPECT_EQ(find<QLabel>("TearOffAdjustLabel")->toolTip(), QStringLiteral("地址:0x18"));
    EXPECT_EQ(find<QLabel>("TearOffAdjustLabel")->text(), QStringLiteral("撕离位置调整:"));
    EXPECT_EQ(find<QLineEdit>("PrintTicketNumber")->toolTip(), QStringLiteral("地址:0x0A,0x0B"));
    EXPECT_EQ(find<QLineEdit>("PrintDistanceRecord")->toolTip(), QStringLiteral("地址:0x0C,0x0D"));
    // The edits differ in length: LabelLen takes 4 characters and PrintTicketNumber 10; both
    // counter edits start disabled.
    EXPECT_EQ(find<QLineEdit>("LabelLen")->maxLength(), 4);
    EXPECT_EQ(find<QLineEdit>("PrintTicketNumber")->maxLength(), 10);
    EXPECT_FALSE(find<QLineEdit>("PrintTicketNumber")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("PrintDistanceRecord")->isEnabled());
}

TEST_F(EepRomType3Test, FileFlagsAndScanEditAreHidden)
{
    make();
    // Flag1, FLAG2 and TphToScan are hidden 4-character edits that start empty.
    for (const char* name : {"Flag1", "FLAG2", "TphToScan"}) {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(ExplicitlyHidden(edit)) << name;
        EXPECT_EQ(edit->maxLength(), 4) << name;
        EXPECT_TRUE(edit->text().isEmpty()) << name;
    }
    expectOnTab("TphToScan", 12);
    // Flag1 takes any key, TphToScan only hexadecimal digits.
    Press(find<QLineEdit>("Flag1"), Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(beeps, 0);
    // The refused letter costs one beep; Flag1 accepted the same key, because a hidden widget
    // still gets an event sent straight to it.
    Press(find<QLineEdit>("TphToScan"), Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(find<QLineEdit>("Flag1")->text(), QStringLiteral("z"));
}

TEST_F(EepRomType3Test, ShowsTheInitialSelections)
{
    make();
    // The initial model lists, per control name, the text, checked state, selected index and
    // enabled state the dialog should show.
    const ConfigModel initial = MakeInitialModelB();
    for (const auto& [name, value] : initial.controls) {
        // findChild is called directly so that a missing name stops the test through the ASSERT
        // below.
        QWidget* w = dialog->findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(w, nullptr) << name;
        // isEnabledTo compares the control's own enabled state up to the dialog, which is neither
        // shown nor placed in an enabled window here.
        EXPECT_EQ(w->isEnabledTo(dialog.get()), value.enabled) << name;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(edit->text().toStdString(), value.text) << name;
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            EXPECT_EQ(check->isChecked(), value.checked) << name;
        } else if (qobject_cast<QGroupBox*>(w) != nullptr) {
            // For group boxes the model's index is compared with the checked button's id, -1 when
            // none is checked.
            EXPECT_EQ(buttons(name)->checkedId(), value.index) << name;
        }
    }
    EXPECT_EQ(checkedText("RgPrnMode"), QStringLiteral("热转印"));
    // The caption ends in a space and is matched literally.
    EXPECT_EQ(checkedText("RgOutPaperMode"), QStringLiteral("切刀 "));
    EXPECT_EQ(checkedText("RgBaudeRate"), QStringLiteral("9600"));
    // Without this check the loop below would pass on an empty list; model B's baud list has no
    // 56000 item.
    EXPECT_FALSE(buttons("RgBaudeRate")->buttons().isEmpty());
    for (QAbstractButton* b : buttons("RgBaudeRate")->buttons()) {
        EXPECT_NE(b->text(), QStringLiteral("56000"));
    }
    EXPECT_EQ(checkedText("RgRibbonFind"), QStringLiteral("开启"));
    EXPECT_EQ(checkedText("RginstallLCD"), QStringLiteral("不安装"));
    EXPECT_TRUE(find<QCheckBox>("CbRealTimeAllow")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CbSerilCheck")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CbDynicCheck")->isChecked());
    EXPECT_TRUE(find<QLineEdit>("LabelLen")->text().isEmpty());
}

TEST_F(EepRomType3Test, StatusBarShowsTheSerialPortName)
{
    link.ComPortName = "COM3";
    link.PortName = "LPT1";
    TEepRomType3& d = make();
    // Before FormShow the status shows only the port label with no name.
    EXPECT_EQ(d.statusText(), QStringLiteral("端口名称:"));
    d.FormShow();
    // FormShow fills in ComPortName; PortName, set to LPT1 above, does not appear.
    EXPECT_EQ(d.statusText(), QStringLiteral("端口名称 ： COM3"));
}

TEST_F(EepRomType3Test, ReadWithClosedPortShowsAMessageAndKeepsTheControls)
{
    make();
    find<QLineEdit>("LabelLen")->setText(QStringLiteral("0123"));
    find<QPushButton>("btnReadPrint")->click();
    // The default PortIO has no open port, so reading only shows a message and leaves what the
    // user typed untouched.
    EXPECT_FALSE(prompt.messages().empty());
    EXPECT_EQ(find<QLineEdit>("LabelLen")->text(), QStringLiteral("0123"));
}

TEST_F(EepRomType3Test, ReadFileWithClosedPortShowsAMessage)
{
    make();
    find<QPushButton>("btnReadFile")->click();
    EXPECT_FALSE(prompt.messages().empty());
}

} // namespace
} // namespace kova::test
