#pragma once
// The receive area of the main window: what the printer sent, as text or
// hex, cleared and saved whole.
#include <QWidget>

#include <string>

#include "platform/Prompt.h"
#include "terminal/ReceivePane.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace kova {
class TReceiveView;
}

namespace kova {

class TReceiveArea : public QWidget {
    Q_OBJECT
public:
    TReceiveArea(Prompt& prompt, QWidget* parent);

    const ReceivePane& pane() const { return recv_; }
    TReceiveView* memo() const { return MemoRecive; }
    // Appends a received chunk at the caret (the end when the caret is there).
    void ShowReceived(const std::string& chunk);
    void layOut(int height);

public slots:
    void Cb_ShowHex1Click(bool checked);
    void Button9Click();
    void B_ReceiveSaveClick();

private:
    Prompt& prompt_;
    ReceivePane recv_;
    std::string ReceivedText;
    std::string ReceiveFileName;

    QCheckBox* Cb_ShowHex1 = nullptr;
    TReceiveView* MemoRecive = nullptr;
    QPlainTextEdit* MemoSend1 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* B_ReceiveSave = nullptr;
};

} // namespace kova
