#pragma once
// The file download dialog: choose a file, send it, watch the bar.
#include <QDialog>

#include <atomic>

#include "link/PortIO.h"
#include "platform/Prompt.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kova {

class TDownDialog : public QDialog {
    Q_OBJECT
public:
    TDownDialog(PortIO& link, Prompt& prompt, QWidget* parent = nullptr);

    // The file is firmware: a stopped transfer says the printer may be waiting.
    void setUpgrading(bool upgrading) { upgrading_ = upgrading; }

public slots:
    void Button1Click();
    void BtDownLoadClick();
    // Esc and the close box: while a transfer runs, they ask whether to stop it.
    void reject() override;

private:
    PortIO& link_;
    Prompt& prompt_;
    QLineEdit* EtDownFile = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtDownLoad = nullptr;
    QProgressBar* ProcessBar = nullptr;
    bool busy_ = false;
    bool upgrading_ = false;
    std::atomic<bool> stopRequested_{false};
};

} // namespace kova
