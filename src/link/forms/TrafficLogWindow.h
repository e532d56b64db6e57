#pragma once
// The traffic log's window: the latest lines of the link's log, cleared,
// saved, or written to a file as they come. It keeps pulling lines while
// hidden, so the log is whole when it is opened.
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
