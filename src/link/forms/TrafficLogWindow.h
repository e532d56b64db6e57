#pragma once
// The traffic log's window: the latest lines of the link's log, cleared,
// saved, or written to a file as they come. While it is hidden and writes no
// file, the lines wait in the log, which keeps the latest of them, so that a
// long session costs no text layout until the window is opened.
#include <QWidget>
#include <memory>

#include "link/TrafficLog.h"
#include "platform/Prompt.h"

class QCheckBox;
class QPlainTextEdit;
class QTimer;

namespace kova {

class TTrafficLog : public QWidget {
    Q_OBJECT
public:
    // The log must outlive the window; parent owns it.
    TTrafficLog(TrafficLog& log, Prompt& prompt, QWidget* parent = nullptr);
    ~TTrafficLog() override;

    QPlainTextEdit* view() const { return view_; }
    // Lines closed since the last pull onto the screen and into the file.
    void pull();

    static constexpr int kShownLines = 5000;

public slots:
    void clearClick();
    void saveClick();
    void toFileClick(bool checked);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void stopFile();

    TrafficLog& log_;
    Prompt& prompt_;
    TrafficFile file_;
    QPlainTextEdit* view_ = nullptr;
    QCheckBox* toFile_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace kova
