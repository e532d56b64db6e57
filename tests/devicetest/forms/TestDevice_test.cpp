// The device test dialog, driven through its controls' object names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <vector>

#include "support/Caption.h"
#include "SimPrinter.h"
#include "devicetest/DeviceTest.h"
#include "devicetest/forms/DeviceTest.h"
#include "link/FakeSerial.h"
#include "platform/RecordingPrompt.h"
#include "support/QtWait.h"

namespace kova {
namespace {

#include "devicetest/label_fixture.inc"

// Fixture that wires the dialog to a fake serial line driven by a manual clock. Each member takes
// earlier members by reference, and members are built in declaration order, so clock, line,
// driver, link, prompt and dialog must stay in this order. Reordering them would hand an unbuilt
// object to a constructor.
class TestDeviceForm : public ::testing::Test {
protected:
    // A failed open is recorded with EXPECT, because gtest's ASSERT_* macros cannot be used in a
    // constructor; the test still runs and reports the failure.
    TestDeviceForm()
    {
        EXPECT_TRUE(link.open(test::FakeSpec(BaudRate::Bps38400)));
        // Replaces the dialog's beep with a counter, so tests can check how many keys a filter
        // rejected without any sound being played.
        dialog.setBeep([this] { ++beeps; });
    }
    // Looks a control up by object name among all descendants of the dialog. A missing name fails
    // the test with that name and returns null, so callers ASSERT_NE before they dereference.
    template <typename T> T* get(const char* name)
    {
        T* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(const char* name) { return get<QLineEdit>(name); }
    // The button's work runs on the link's worker, so the helper waits until the dialog is no
    // longer busy. ASSERT_TRUE inside this void helper only leaves the helper; the calling test
    // goes on after a timeout.
    void click(const char* name)
    {
        get<QPushButton>(name)->click();
        ASSERT_TRUE(test::WaitUntil([this] { return !dialog.busy(); }));
    }
    // The printer answers the next command 50 ms after it, before the query reads.
    void answer(const std::string& reply) { line.answerNextWrite(reply, 50); }
    // Sends one synthetic key press straight to the field with sendEvent, which delivers it before
    // returning, so the text can be checked on the next line. An empty text stands for keys that
    // type nothing, such as arrows. No key release is sent.
    void type(QLineEdit* target, int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

    ManualClock clock;
    test::FakeLine line{clock};
    test::FakeSerialDriver driver{line};
    // The dialog reaches the printer only through this link's worker, which drives the fake driver
    // and line above it.
    test::WorkerLink link{driver, clock};
    RecordingPrompt prompt;
    TTestDevice dialog{link.worker, prompt};
    // Counts calls to the beep installed in the constructor; each test starts at zero because
    // gtest builds a fresh fixture per test.
    int beeps = 0;
};

// Checks the fixed size, that no maximize or minimize button is offered, and that each control
// sits directly in its titled group.
TEST_F(TestDeviceForm, FixedDialogWithItsGroupsTopToBottom)
{
    EXPECT_EQ(dialog.windowTitle(), "设备测试");
    EXPECT_EQ(dialog.size(), QSize(333, 313));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    // The dialog is shown first so that group positions and isVisible reflect the laid-out window.
    dialog.show();
    // findChildren gives no guarantee of on-screen order, so the groups are sorted by their y
    // coordinate before their titles are compared top to bottom.
    std::vector<QGroupBox*> groups;
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>())
        groups.push_back(g);
    std::sort(groups.begin(), groups.end(), [](QGroupBox* a, QGroupBox* b) { return a->y() < b->y(); });
    QStringList titles;
    for (QGroupBox* g : groups)
        titles << g->title();
    EXPECT_EQ(titles, (QStringList{"设备认证", "金额", "打印", "查询"}));
    const std::pair<const char*, const char*> members[] = {
        {"DeviceOK", "设备认证"},   {"DeviceEdit", "设备认证"}, {"QueryMoney", "金额"},
        {"ClearMoney", "金额"},     {"MemoMoney", "金额"},      {"PrintDevice", "打印"},
        {"Label1", "打印"},         {"PrintpageEdit", "打印"},  {"printupdown", "打印"},
        {"ReadDevice", "查询"},     {"WriteDevice", "查询"},    {"QueryFirmVerison", "查询"},
        {"ReadDeviceEdit", "查询"}, {"FirmEdit", "查询"},
    };
    // Each control's direct parent widget must be the group box with the given title. A control
    // nested one level deeper, for example inside a plain QWidget, would fail the qobject_cast.
    for (const auto& [name, group] : members) {
        auto* w = get<QWidget>(name);
        ASSERT_NE(w, nullptr);
        auto* box = qobject_cast<QGroupBox*>(w->parentWidget());
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->title(), group) << name;
        EXPECT_TRUE(w->isVisible()) << name;
    }
}

// Table-driven check of each control's initial caption, enabled state and, for line edits, maximum
// length.
TEST_F(TestDeviceForm, ControlsStartWithTheirTextsAndStates)
{
    struct Case {
        const char* name;
        const char* text;
        bool enabled;
    };
    const Case buttons[] = {
        {"DeviceOK", "设备认证", true},
        {"QueryMoney", "查询金额", true},
        {"ClearMoney", "清除金额", true},
        {"PrintDevice", "打印", true},
        {"ReadDevice", "读设备号", true},
        {"WriteDevice", "写设备号", true},
        {"QueryFirmVerison", "查询固件版本号", true},
    };
    for (const Case& c : buttons) {
        auto* b = get<QPushButton>(c.name);
        ASSERT_NE(b, nullptr);
        // test::Caption is applied before the comparison, so the table holds the caption as it is
        // compared, not the raw button text.
        EXPECT_EQ(test::Caption(b->text()), c.text) << c.name;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.name;
    }
    struct EditCase {
        const char* name;
        const char* text;
        bool enabled;
        int maxLength;
    };
    // 32767 is QLineEdit's default maxLength, so the two disabled fields carry no limit of their
    // own. The copies field takes at most 4 characters and the device number field at most 12.
    const EditCase edits[] = {
        {"DeviceEdit", "", false, 32767},
        {"PrintpageEdit", "0", true, 4},
        {"ReadDeviceEdit", "", true, 12},
        {"FirmEdit", "", false, 32767},
    };
    for (const EditCase& c : edits) {
        QLineEdit* e = edit(c.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), c.text) << c.name;
        EXPECT_EQ(e->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(e->maxLength(), c.maxLength) << c.name;
    }
    auto* memo = get<QTextEdit>("MemoMoney");
    ASSERT_NE(memo, nullptr);
    // The money memo starts disabled and empty; the query-money button fills it later.
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(get<QLabel>("Label1")->text(), "打印份数：");
}

// The up-down control keeps a position of its own in 1..9999 and writes it to the copies field it
// is bound to.
TEST_F(TestDeviceForm, UpDownIsBoundToTheCopiesField)
{
    auto* updown = get<TUpDown>("printupdown");
    ASSERT_NE(updown, nullptr);
    QLineEdit* copies = edit("PrintpageEdit");
    EXPECT_EQ(updown->buddy(), copies);
    EXPECT_EQ(updown->minimum(), 1);
    EXPECT_EQ(updown->maximum(), 9999);
    // The position starts at 1 while the field shows "0", so the first up click steps from the
    // position, not from the text.
    EXPECT_EQ(updown->position(), 1);

    auto* up = updown->findChild<QToolButton*>("up");
    auto* down = updown->findChild<QToolButton*>("down");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    up->click(); // "0" is out of range: the position counts
    EXPECT_EQ(copies->text(), "2");
    // Once the field holds an in-range number, the next click starts from the text: 999 goes up to
    // 1000 without a separator, and two down clicks give 998.
    copies->setText("999");
    up->click();
    EXPECT_EQ(copies->text(), "1000"); // no thousands separator
    down->click();
    down->click();
    EXPECT_EQ(copies->text(), "998");
    // Both ends clamp: up from 9999 and down from 1 leave the text unchanged.
    copies->setText("9999");
    up->click();
    EXPECT_EQ(copies->text(), "9999");
    copies->setText("1");
    down->click();
    EXPECT_EQ(copies->text(), "1");
    // The Up and Down keys in the field step the value the same way the buttons do.
    type(copies, Qt::Key_Up, QString());
    EXPECT_EQ(copies->text(), "2");
    type(copies, Qt::Key_Down, QString());
    EXPECT_EQ(copies->text(), "1");
    // Neither clicks nor arrow keys beep; only the key filters below do.
    EXPECT_EQ(beeps, 0);
}

// Both numeric fields share one key filter: digits and Backspace pass, any other typed character
// is dropped with one beep.
TEST_F(TestDeviceForm, BothKeyFiltersTakeDigitsAndBackspaceAndBeepOtherwise)
{
    for (const char* name : {"ReadDeviceEdit", "PrintpageEdit"}) {
        QLineEdit* e = edit(name);
        // The field is cleared and the counter reset on each pass, so the second field is judged
        // on its own.
        e->clear();
        beeps = 0;
        type(e, Qt::Key_4, "4");
        type(e, Qt::Key_2, "2");
        EXPECT_EQ(e->text(), "42") << name;
        // Letter, minus, space and Return each give one beep and no text, which makes 4.
        type(e, Qt::Key_A, "a");
        type(e, Qt::Key_Minus, "-");
        type(e, Qt::Key_Space, " ");
        type(e, Qt::Key_Return, "\r");
        EXPECT_EQ(e->text(), "42") << name;
        EXPECT_EQ(beeps, 4) << name;
        type(e, Qt::Key_Backspace, "\b");
        EXPECT_EQ(e->text(), "4") << name;
        // Keys with empty text never reach the filter, so the beep count stays at 4.
        type(e, Qt::Key_Left, QString()); // types nothing: not filtered
        EXPECT_EQ(beeps, 4) << name;

        // The filter is also called directly with each field as sender. A rejected character is
        // nulled through the reference and beeps (4 to 5); a digit is passed back untouched and
        // does not beep.
        QChar key('x');
        dialog.ReadDeviceEditKeyPress(e, key);
        EXPECT_TRUE(key.isNull());
        key = QChar('7');
        dialog.ReadDeviceEditKeyPress(e, key);
        EXPECT_EQ(key, QChar('7'));
        EXPECT_EQ(beeps, 5) << name;
    }
}

// Each query gets its reply queued before the click, so the fake line answers the command that the
// click writes.
TEST_F(TestDeviceForm, QueriesFillTheirFields)
{
    answer("KOVA-OK!");
    click("DeviceOK");
    // The authentication field shows each of the eight reply bytes as a pair of hex digits after a
    // fixed prefix.
    EXPECT_EQ(edit("DeviceEdit")->text(), "认证成功,返回值为:  4B 4F 56 41 2D 4F 4B 21");
    answer("1234.56");
    click("QueryMoney");
    EXPECT_EQ(get<QTextEdit>("MemoMoney")->toPlainText(), "1234.56");
    answer("000000000042");
    click("ReadDevice");
    EXPECT_EQ(edit("ReadDeviceEdit")->text(), "000000000042");
    answer("FW 2.07");
    click("QueryFirmVerison");
    EXPECT_EQ(edit("FirmEdit")->text(), "FW 2.07");
    // The wire holds only what the dialog wrote, in click order: the authentication command and
    // then the three query frames. The replies are not part of it.
    EXPECT_EQ(line.wire, std::string(kCmdAuthenticate) + "\x02#Z\x02#N\x02#V");
    EXPECT_TRUE(prompt.shown.empty());

    click("QueryMoney"); // silent printer: the field keeps the last reply
    // With nothing queued, the money query shows one no-data message and leaves the memo with the
    // previous reply.
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"没有收到数据!"});
    EXPECT_EQ(get<QTextEdit>("MemoMoney")->toPlainText(), "1234.56");
    // A four-byte reply to authentication is not taken as a pass: the no-data text appears under
    // the authentication caption.
    answer("KOVA");
    click("DeviceOK");
    EXPECT_EQ(prompt.shown.back().text, "没有收到数据");
    EXPECT_EQ(prompt.shown.back().caption, "设备认证");
}

// The device number must be exactly 12 characters. The 11-digit value is refused before anything
// reaches the wire, with one format message.
TEST_F(TestDeviceForm, WriteDeviceTakesTheNumberFromTheField)
{
    edit("ReadDeviceEdit")->setText("12345678901");
    click("WriteDevice");
    EXPECT_TRUE(line.wire.empty());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "输入的设备号格式不正确");
    EXPECT_EQ(prompt.shown[0].caption, "写设备号");
    edit("ReadDeviceEdit")->setText("123456789012");
    // A 12-digit number first goes out as a version probe; a silent printer stops the write there,
    // with only the probe on the wire.
    click("WriteDevice"); // a silent printer is not written to
    EXPECT_EQ(line.wire, "\x02v");
    EXPECT_EQ(prompt.shown.back().text, "打印机没有回应");
    EXPECT_EQ(prompt.shown.back().caption, "写设备号");
    answer("V2.07");
    click("WriteDevice");
    // The wire accumulates across clicks: the earlier probe, then the new probe, then the write
    // frame carrying the 12 digits.
    EXPECT_EQ(line.wire, "\x02v\x02v\x02#MNQZ123456789012");
    EXPECT_EQ(prompt.shown.back().text, "写设备号成功");
    EXPECT_EQ(prompt.shown.back().caption, "写设备号");
}

// Clearing money sends one probe and then ClearMoneyCommand for indices 0 through 23; the print
// check follows on an emptied wire.
TEST_F(TestDeviceForm, ClearAndPrintSendWhatTheyShould)
{
    answer("V2.07");
    click("ClearMoney");
    std::string clears = "\x02v";
    for (int i = 0; i < 24; ++i)
        clears += ClearMoneyCommand(i);
    EXPECT_EQ(line.wire, clears);
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"清空金额成功!"});

    {
        // The wire is shared with the link's worker thread, so it is cleared under the line's
        // mutex.
        std::lock_guard lock(line.mu);
        line.wire.clear();
    }
    edit("PrintpageEdit")->setText("123");
    click("PrintDevice");
    // Fixture 2 is the recorded label for the copies typed above; ASSERT_STREQ stops the test if
    // the table ever pairs it with other copies.
    const LabelFixture& fixture = kLabelFixtures[2];
    ASSERT_STREQ(fixture.copies, "123");
    EXPECT_EQ(line.wire, std::string(fixture.bytes.begin(), fixture.bytes.end()));
    // The single prompt is the one left by the clear, so printing added none.
    EXPECT_EQ(prompt.shown.size(), 1u); // printing shows nothing
}

// Runs every button against the simulated printer over a real serial path instead of the fake
// line.
TEST(TestDeviceWithSimulator, EveryButtonAgainstThePrinter)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    test::WorkerLink link;
    ASSERT_TRUE(link.openSerial(printer.path(), BaudRate::Bps38400));
    RecordingPrompt prompt;
    TTestDevice dialog(link.worker, prompt);
    auto edit = [&](const char* name) { return dialog.findChild<QLineEdit*>(name); };
    auto click = [&](const char* name) {
        dialog.findChild<QPushButton*>(name)->click();
        // ASSERT_TRUE inside this lambda only returns from the lambda; a timeout is recorded, but
        // the test body continues.
        ASSERT_TRUE(test::WaitUntil([&] { return !dialog.busy(); }));
    };

    click("DeviceOK");
    EXPECT_EQ(edit("DeviceEdit")->text().toStdString(), Arg(kDtAuthPassed, {FormatAuthReply(kAuthResponse)}));
    click("QueryMoney");
    EXPECT_EQ(dialog.findChild<QTextEdit*>("MemoMoney")->toPlainText(), "1234.56");
    click("QueryFirmVerison");
    EXPECT_EQ(edit("FirmEdit")->text(), "KOVA-DT FW 2.07");
    // The number is written, the field cleared, and the read must bring the same 12 digits back
    // from the simulator.
    edit("ReadDeviceEdit")->setText("860012345678");
    click("WriteDevice");
    edit("ReadDeviceEdit")->clear();
    click("ReadDevice");
    EXPECT_EQ(edit("ReadDeviceEdit")->text(), "860012345678");
    edit("PrintpageEdit")->setText("1234");
    const std::string label(kLabelFixtures[3].bytes.begin(), kLabelFixtures[3].bytes.end());
    // The count before printing is saved, so the wait covers the label bytes only and not the
    // earlier query traffic.
    const std::size_t before = printer.receivedCount();
    click("PrintDevice");
    ASSERT_TRUE(printer.waitReceived(before + label.size(), 5000));
    EXPECT_EQ(printer.label(), label);
    // Of all the buttons used here, only the device-number write leaves a message in the prompt.
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"写设备号成功"});
}

} // namespace
} // namespace kova
