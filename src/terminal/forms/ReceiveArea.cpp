#include "terminal/forms/ReceiveArea.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "platform/forms/AppSetup.h"
#include "platform/TextFiles.h"

namespace kova {

TReceiveArea::TReceiveArea(Prompt& prompt, QWidget* parent) : QWidget(parent), prompt_(prompt)
{
    setObjectName("Panel2");
    auto* recvLabel = new QLabel(Tq(QT_TRANSLATE_NOOP("terminal", "接收区域")), this);
    recvLabel->setGeometry(6, 4, 80, 16);
    Cb_ShowHex1 = new QCheckBox(Tq(QT_TRANSLATE_NOOP("terminal", "16进制显示")), this);
    Cb_ShowHex1->setObjectName("Cb_ShowHex1");
    Cb_ShowHex1->setGeometry(610, 2, 100, 20);
    connect(Cb_ShowHex1, &QCheckBox::toggled, this, &TReceiveArea::Cb_ShowHex1Click);

    QFont memoFont("Arial");
    memoFont.setPixelSize(12);
    memoFont.setBold(true);
    MemoRecive = new QPlainTextEdit(this);
    MemoRecive->setObjectName("MemoRecive");
    MemoRecive->setFont(memoFont);
    MemoRecive->setReadOnly(true);
    MemoRecive->setUndoRedoEnabled(false); // a flood of replies must not pile up an undo history
    MemoRecive->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoRecive->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoRecive->setTabChangesFocus(true);
    MemoSend1 = new QPlainTextEdit(this);
    MemoSend1->setObjectName("MemoSend1");
    MemoSend1->hide();
    Button9 = new QPushButton(Tq(QT_TRANSLATE_NOOP("terminal", "清空")), this);
    Button9->setObjectName("Button9");
    connect(Button9, &QPushButton::clicked, this, &TReceiveArea::Button9Click);
    B_ReceiveSave = new QPushButton(Tq(QT_TRANSLATE_NOOP("terminal", "保存")), this);
    B_ReceiveSave->setObjectName("B_ReceiveSave");
    connect(B_ReceiveSave, &QPushButton::clicked, this, &TReceiveArea::B_ReceiveSaveClick);
}

void TReceiveArea::layOut(int height)
{
    MemoRecive->setGeometry(4, 24, 708, std::max(40, height - 56));
    Button9->setGeometry(560, height - 28, 70, 24);
    B_ReceiveSave->setGeometry(636, height - 28, 70, 24);
}

void TReceiveArea::Cb_ShowHex1Click(bool checked)
{
    if (!recv_.setHex(checked))
        return;
    MemoRecive->setPlainText(QString::fromStdString(DisplayText(recv_.Text())));
    MemoRecive->moveCursor(QTextCursor::End);
}

void TReceiveArea::ShowReceived(const std::string& chunk)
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

void TReceiveArea::Button9Click()
{
    recv_.clear();
    ReceivedText.clear();
    MemoRecive->clear();
}

void TReceiveArea::B_ReceiveSaveClick()
{
    const std::string bytes = recv_.bytesToSave();
    std::optional<FileChoice> choice = prompt_.saveFile(kTextFilter);
    if (!choice || choice->path.empty())
        return;
    ReceiveFileName = ApplyTxtFilter(choice->path, choice->filterIndex);
    SaveBytesReporting(ReceiveFileName, bytes, prompt_);
    ReceiveFileName.clear();
}

} // namespace kova
