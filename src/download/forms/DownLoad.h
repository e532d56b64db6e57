#pragma once
// The file download dialog: choose a file, send it, watch the bar.
#include <QDialog>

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

public slots:
    void Button1Click();
    void BtDownLoadClick();

private:
    PortIO& link_;
    Prompt& prompt_;
    QLineEdit* EtDownFile = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtDownLoad = nullptr;
    QProgressBar* ProcessBar = nullptr;
};

} // namespace kova
