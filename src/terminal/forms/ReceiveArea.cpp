/*
 * Builds the receive area's widgets around one ReceivePane, recv_, which holds the received bytes,
 * while the TReceiveView draws from that same pane by reference. Received chunks enter through
 * ShowReceived, which inserts them into the pane at the view's selection and then moves the caret
 * with select and calls changed. The hex box switches how the pane renders, Clear empties it, and
 * Save writes its bytes through the prompt's file dialog. Every change to the pane here is
 * followed by changed, so the view clamps its caret and recomputes its rows.
 */
#include "terminal/forms/ReceiveArea.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "platform/forms/AppSetup.h"
#include "platform/TextFiles.h"
#include "terminal/forms/ReceiveView.h"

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

    // The view gets recv_ itself rather than a copy, so whatever this class does to the pane is
    // what the view draws.
    MemoRecive = new TReceiveView(recv_, this);
    MemoRecive->setObjectName("MemoRecive");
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

// The box's right edge stays at 712 whatever its caption's width; the memo is at least 40 high,
// and the buttons sit 28 above the bottom, e.g. height 300 gives a 244-high memo and buttons at y
// 272.
void TReceiveArea::layOut(int height)
{
    const int boxWidth = Cb_ShowHex1->sizeHint().width();
    Cb_ShowHex1->setGeometry(712 - boxWidth, 2, boxWidth, 20);
    MemoRecive->setGeometry(4, 24, 708, std::max(40, height - 56));
    Button9->setGeometry(560, height - 28, 70, 24);
    B_ReceiveSave->setGeometry(636, height - 28, 70, 24);
}

void TReceiveArea::Cb_ShowHex1Click(bool checked)
{
    // When setHex reports false the view is left alone; otherwise the caret goes to the end, since
    // offsets from the old rendering no longer mean the same place.
    if (!recv_.setHex(checked))
        return;
    MemoRecive->select(recv_.size(), recv_.size());
    MemoRecive->changed(true);
}

void TReceiveArea::ShowReceived(const std::string& chunk)
{
    // At the end with nothing selected, the view follows what comes.
    const bool follow = MemoRecive->atEnd();
    const std::size_t caret = recv_.insert(chunk, MemoRecive->anchor(), MemoRecive->caret());
    // Only the latest chunk is kept here; each call replaces it.
    ReceivedText = chunk;
    MemoRecive->select(caret, caret);
    // Scrolls to the caret only if the view was at the end before, so a person reading earlier
    // rows is not pulled away.
    MemoRecive->changed(follow);
}

void TReceiveArea::Button9Click()
{
    recv_.clear();
    ReceivedText.clear();
    // Frees the old chunk's memory as well as emptying it.
    ReceivedText.shrink_to_fit();
    MemoRecive->select(0, 0);
    MemoRecive->changed(true);
}

void TReceiveArea::B_ReceiveSaveClick()
{
    // Taken before the dialog opens, from the pane's storage.
    const std::string& bytes = recv_.bytesToSave();
    std::optional<FileChoice> choice = prompt_.saveFile(kTextFilter);
    // Cancelling, or an empty path, writes nothing.
    if (!choice || choice->path.empty())
        return;
    ReceiveFileName = ApplyTxtFilter(choice->path, choice->filterIndex);
    SaveBytesReporting(ReceiveFileName, bytes, prompt_);
    // The name is kept only while the save runs.
    ReceiveFileName.clear();
}

} // namespace kova
