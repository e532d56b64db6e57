#pragma once
// The file download dialog: choose a file, send it, watch the bar.
#include <QDialog>

#include <atomic>
#include <memory>

#include "link/LinkWorker.h"
#include "link/forms/LinkJobs.h"
#include "platform/Prompt.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kova {

class TDownDialog : public QDialog {
    Q_OBJECT
public:
    TDownDialog(LinkWorker& worker, Prompt& prompt, QWidget* parent = nullptr);

    // The file is firmware: a stopped transfer says the printer may be waiting.
    void setUpgrading(bool upgrading) { upgrading_ = upgrading; }
    // A transfer is under way.
    bool busy() const { return busy_; }

public slots:
    void Button1Click();
    void BtDownLoadClick();
    // Esc and the close box: while a transfer runs, they ask whether to stop it.
    void reject() override;

private:
    LinkJobs jobs_;
    Prompt& prompt_;
    QLineEdit* EtDownFile = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtDownLoad = nullptr;
    QProgressBar* ProcessBar = nullptr;
    bool busy_ = false;
    bool upgrading_ = false;
    // Read by the transfer between its writes.
    std::shared_ptr<std::atomic<bool>> stopRequested_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace kova
