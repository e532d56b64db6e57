#pragma once
// The send area of the main window: the text to send, its hex view, the
// control-character buttons and the 20 pages with their files.
#include <QWidget>

#include <optional>
#include <string>

#include "platform/Prompt.h"
#include "terminal/Pages.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kova {

class TSendArea : public QWidget {
    Q_OBJECT
public:
    TSendArea(Prompt& prompt, QWidget* parent);

    CommandPages& pages() { return pages_; }
    QPlainTextEdit* memo() const { return MemoSend; }
    bool hexView() const;
    bool empty() const;
    // The area's text as bytes; false (message shown) when a character has no GBK code.
    bool sendAreaBytes(std::string& bytes, const char* caption);
    void setSendArea(const std::string& bytes);
    // The bytes a send writes; nothing (message shown) when the text can't be sent.
    std::optional<std::string> PrepareSendData();
    // The control byte as the view writes it, at the caret.
    void insertControl(unsigned char byte);
    // The memo memoHeight tall, the buttons and labels of the row below it.
    void layOut(int memoHeight, int buttonY, int labelY);
    // <SOH>, <STX> and <CR>.
    QPushButton* sohButton() const { return BtSOH; }
    QPushButton* stxButton() const { return BtSTX; }
    QPushButton* crButton() const { return BtCR; }

    void previousPage();
    void nextPage();
    bool openPage();
    bool savePage();
    bool savePageAs();

signals:
    // The page changed: the window's page commands follow.
    void pageMoved();

public slots:
    void Cb_ShowHexClick(bool checked);

private:
    // Selects the bad character of refused hex text (GBK bytes, CR LF line breaks).
    void selectFault(const std::string& bytes, std::size_t faultAt);
    void selectPagesFault(const std::string& bytes);
    void pageMovedTo(const std::optional<std::string>& text, bool forward);

    Prompt& prompt_;
    CommandPages pages_;
    int HexToggleGuard = 0;

    QCheckBox* Cb_ShowHex = nullptr;
    QPlainTextEdit* MemoSend = nullptr;
    QPlainTextEdit* MemoSend33 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* showPage = nullptr;
    QPushButton* BtSOH = nullptr;
    QPushButton* BtSTX = nullptr;
    QPushButton* BtCR = nullptr;
    class HexKeyFilter* hexKeys_ = nullptr;
};

} // namespace kova
