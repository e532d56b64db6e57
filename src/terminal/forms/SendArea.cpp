/*
 * Builds the send area: a visible text box whose text is turned into GBK bytes with CRLF line
 * breaks for sending, saving and paging, and shown back from GBK with LF. PrepareSendData makes
 * the bytes to send, reading the text as notation or, with the hex box checked, as hex digits.
 * Pages and files go through pages_, which keeps for each page whether it is hex. Toggling the hex
 * box converts the text both ways; when conversion fails the box is set back with a message, and
 * HexToggleGuard swallows the toggle that this own setChecked raises.
 */
#include "terminal/forms/SendArea.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "platform/forms/AppSetup.h"
#include "terminal/HexFault.h"
#include "terminal/QuickCommands.h"
#include "text/Gbk.h"
#include "text/stringoperation.h"

namespace kova {

namespace {

// The caption of every message PrepareSendData shows.
constexpr const char* kCaptionSend = QT_TRANSLATE_NOOP("terminal", "发送");

} // namespace

// Drops every key but the hex digits, space, backspace and line breaks, with a beep.
class HexKeyFilter : public QObject {
public:
    using QObject::QObject;
    // Set from the hex box's state at the end of each completed toggle.
    bool active = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (active && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString t = key->text();
            // Keys with no text pass, as do backspace, the line breaks and single characters from
            // the set; anything else beeps and is swallowed by returning true.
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

TSendArea::TSendArea(Prompt& prompt, QWidget* parent) : QWidget(parent), prompt_(prompt)
{
    setObjectName("Panel1");
    auto* sendLabel = new QLabel(Tq(QT_TRANSLATE_NOOP("terminal", "发送区域")), this);
    sendLabel->setGeometry(6, 4, 80, 16);
    Cb_ShowHex = new QCheckBox(Tq(QT_TRANSLATE_NOOP("terminal", "16进制显示")), this);
    Cb_ShowHex->setObjectName("Cb_ShowHex");
    Cb_ShowHex->setGeometry(610, 2, 100, 20);
    connect(Cb_ShowHex, &QCheckBox::toggled, this, &TSendArea::Cb_ShowHexClick);

    QFont memoFont("Arial");
    memoFont.setPixelSize(12);
    memoFont.setBold(true);
    // A hidden plain memo keeps the hex key filter; the visible one takes any key.
    MemoSend33 = new QPlainTextEdit(this);
    MemoSend33->setObjectName("MemoSend33");
    MemoSend33->hide();
    // The filter is a child of the hidden memo and is installed only there, so MemoSend's keys are
    // never filtered.
    hexKeys_ = new HexKeyFilter(MemoSend33);
    hexKeys_->setObjectName("MemoSend33KeyPress");
    MemoSend33->installEventFilter(hexKeys_);
    MemoSend = new QPlainTextEdit(this);
    MemoSend->setObjectName("MemoSend");
    MemoSend->setFont(memoFont);
    MemoSend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoSend->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the area, so the keyboard is never trapped; a tab byte is "<\x09>".
    MemoSend->setTabChangesFocus(true);

    Label3 = new QLabel(Tq(QT_TRANSLATE_NOOP("terminal", "控制字符")), this);
    Label3->setObjectName("Label3");
    BtSOH = new QPushButton("<SOH>", this);
    BtSOH->setObjectName("BtSOH");
    BtSTX = new QPushButton("<STX>", this);
    BtSTX->setObjectName("BtSTX");
    BtCR = new QPushButton("<CR>", this);
    BtCR->setObjectName("BtCR");
    showPage = new QLabel(this);
    showPage->setObjectName("showPage");
    // Shows the page label before any page has moved.
    showPage->setText(QString::fromStdString(pages_.label()));
}

void TSendArea::layOut(int memoHeight, int buttonY, int labelY)
{
    // Right-aligned and as wide as its caption, whatever the language and mnemonic.
    const int boxWidth = Cb_ShowHex->sizeHint().width();
    Cb_ShowHex->setGeometry(712 - boxWidth, 2, boxWidth, 20);
    MemoSend->setGeometry(4, 24, 708, memoHeight);
    // The buttons follow their label, however long its language makes it.
    const int labelWidth = std::max(60, Label3->sizeHint().width());
    Label3->setGeometry(6, labelY, labelWidth, 16);
    // The buttons start 4 px after the label; a label 80 wide puts them at x 90, 156 and 222, 60
    // wide with 6 px gaps.
    const int x = 6 + labelWidth + 4;
    BtSOH->setGeometry(x, buttonY, 60, 22);
    BtSTX->setGeometry(x + 66, buttonY, 60, 22);
    BtCR->setGeometry(x + 132, buttonY, 60, 22);
    showPage->setGeometry(520, labelY, 190, 16);
    // The hidden memo is kept over the visible one.
    MemoSend33->setGeometry(MemoSend->geometry());
}

bool TSendArea::hexView() const
{
    return Cb_ShowHex->isChecked();
}

bool TSendArea::empty() const
{
    return MemoSend->toPlainText().isEmpty();
}

bool TSendArea::sendAreaBytes(std::string& bytes, const char* caption)
{
    std::string error;
    // On failure the converter's error text follows the message and false is returned; the bytes
    // are then not to be used.
    if (!Utf8ToGbk(MemoSend->toPlainText().toStdString(), bytes, error)) {
        prompt_.message(std::string(QT_TRANSLATE_NOOP("terminal", "有非法字符,不能转换") "\n") + error, caption,
                        Icon::Error);
        return false;
    }
    // The widget's LF become CRLF, the form setSendArea folds back.
    bytes = LfToCrLf(bytes);
    return true;
}

void TSendArea::setSendArea(const std::string& bytes)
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

std::optional<std::string> TSendArea::PrepareSendData()
{
    std::string bytes;
    if (!sendAreaBytes(bytes, kCaptionSend))
        return std::nullopt;
    if (!Cb_ShowHex->isChecked())
        return NotationToBytes(bytes, bytes.size());
    std::string compact;
    std::size_t faultAt = 0;
    // A negative count marks a fault, at faultAt; -1 and any other negative value choose between
    // the two messages.
    const int n = CheckHexText(bytes, compact, faultAt);
    if (n < 0) {
        selectFault(bytes, faultAt);
        prompt_.message(WithHexFaultPlace(n == -1 ? QT_TRANSLATE_NOOP("terminal", "有非法字符,不能打印")
                                                  : QT_TRANSLATE_NOOP("terminal", "输入语法错误,请连续输入1~2个字符"),
                                          bytes, faultAt),
                        kCaptionSend, Icon::Error);
        return std::nullopt;
    }
    // compact holds the checked digits and n is the length handed on.
    return HexToBytes(compact, static_cast<std::size_t>(n));
}

void TSendArea::insertControl(unsigned char byte)
{
    // The control's text depends on the hex box; it is inserted at the cursor, replacing any
    // selection, and focus returns so typing goes on.
    MemoSend->textCursor().insertText(
        QString::fromStdString(ControlInsertion(byte, Cb_ShowHex->isChecked())));
    MemoSend->setFocus();
}

// ---- pages and files ------------------------------------------------------

void TSendArea::selectFault(const std::string& bytes, std::size_t faultAt)
{
    // The widget holds the text as UTF-16 with LF line breaks; count the same way.
    const auto position = [](std::string_view gbk) {
        // A byte offset becomes a widget position by converting the GBK prefix to UTF-16 and
        // dropping CRs; e.g. two double-byte characters and CRLF, 6 bytes, give position 3.
        return static_cast<int>(QString::fromStdString(GbkToUtf8(gbk)).remove('\r').size());
    };
    QTextCursor cursor = MemoSend->textCursor();
    cursor.setPosition(position(std::string_view(bytes).substr(0, faultAt)));
    // A fault inside the text selects the whole GBK character there; a fault at the end only
    // places the cursor.
    if (faultAt < bytes.size())
        cursor.setPosition(position(std::string_view(bytes).substr(0, faultAt + GbkCharLength(bytes, faultAt))),
                           QTextCursor::KeepAnchor);
    MemoSend->setTextCursor(cursor);
    MemoSend->setFocus();
}

void TSendArea::selectPagesFault(const std::string& bytes)
{
    // Only when pages_ recorded a hex fault is anything selected.
    if (pages_.hexFault)
        selectFault(bytes, *pages_.hexFault);
}

void TSendArea::pageMovedTo(const std::optional<std::string>& text, bool forward)
{
    // A nullopt leaves the text and label as they were, but pageMoved is emitted either way.
    if (text) {
        setSendArea(*text);
        showPage->setText(QString::fromStdString(pages_.label()));
        if (forward)
            MemoSend->setFocus();
    }
    emit pageMoved();
}

void TSendArea::previousPage()
{
    std::string bytes;
    // The current text must convert before pages_ gets it; if it does not, nothing moves and the
    // error has been shown.
    if (sendAreaBytes(bytes, kAppTitle)) {
        pageMovedTo(pages_.previous(bytes, Cb_ShowHex->isChecked(), prompt_), false);
        selectPagesFault(bytes);
    }
}

void TSendArea::nextPage()
{
    std::string bytes;
    if (sendAreaBytes(bytes, kAppTitle)) {
        pageMovedTo(pages_.next(bytes, Cb_ShowHex->isChecked(), prompt_), true);
        selectPagesFault(bytes);
    }
}

bool TSendArea::openPage()
{
    std::optional<std::string> text = pages_.open(Cb_ShowHex->isChecked(), prompt_);
    if (text)
        setSendArea(*text);
    // True only when a file was opened and its text shown.
    return text.has_value();
}

bool TSendArea::savePage()
{
    std::string bytes;
    if (!sendAreaBytes(bytes, kAppTitle))
        return false;
    // On failure a hex fault recorded by pages_ is selected, using these same bytes.
    if (pages_.save(bytes, Cb_ShowHex->isChecked(), prompt_))
        return true;
    selectPagesFault(bytes);
    return false;
}

bool TSendArea::savePageAs()
{
    std::string bytes;
    if (!sendAreaBytes(bytes, kAppTitle))
        return false;
    if (pages_.saveAs(bytes, Cb_ShowHex->isChecked(), prompt_))
        return true;
    selectPagesFault(bytes);
    return false;
}

// ---- hex view -----------------------------------------------------------------

void TSendArea::Cb_ShowHexClick(bool checked)
{
    // Guard 1 means this call comes from springBack's setChecked, so it is swallowed and the guard
    // becomes 2.
    if (HexToggleGuard == 1) {
        HexToggleGuard = 2;
        return;
    }
    auto springBack = [this, checked](const std::string& text) {
        // Set before setChecked, because setChecked emits toggled at once and re-enters this slot.
        HexToggleGuard = 1;
        prompt_.message(text, kAppTitle);
        Cb_ShowHex->setChecked(!checked);
    };
    std::string bytes;
    std::string error;
    if (!Utf8ToGbk(MemoSend->toPlainText().toStdString(), bytes, error)) {
        springBack(std::string(QT_TRANSLATE_NOOP("terminal", "有非法字符,不能转换") "\n") + error);
        return;
    }
    bytes = LfToCrLf(bytes);
    if (checked) {
        // The whole text is read as notation and shown as hex, and the current page is marked hex.
        setSendArea(NotationToHex(bytes, bytes.size()));
        pages_.PageIsHex[static_cast<std::size_t>(pages_.CurrentPage)] = true;
    } else {
        // With no text, the box unchecks without converting and without touching the page's flag.
        if (bytes.empty())
            return;
        std::string compact;
        std::size_t faultAt = 0;
        const int n = CheckHexText(bytes, compact, faultAt);
        if (n < 0) {
            selectFault(bytes, faultAt);
            springBack(WithHexFaultPlace(
                n == -2 ? QT_TRANSLATE_NOOP("terminal", "输入语法错误,请连续输入1~2个字符")
                        : QT_TRANSLATE_NOOP("terminal", "有非法字符,不能转换,输入字符应在\"0~9,A~F,a~f\"之间!"),
                bytes, faultAt));
            return;
        }
        // The checked digits are shown as notation and the page is marked plain.
        setSendArea(HexToNotation(compact, static_cast<std::size_t>(n)));
        pages_.PageIsHex[static_cast<std::size_t>(pages_.CurrentPage)] = false;
    }
    // After a completed toggle the guard is cleared, the cursor goes to the end and the hidden
    // memo's key filter follows the box.
    HexToggleGuard = 0;
    MemoSend->moveCursor(QTextCursor::End);
    hexKeys_->active = checked;
}

} // namespace kova
