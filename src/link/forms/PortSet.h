#pragma once
// The port settings dialog: chooses and opens the printer link.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "link/LinkWorker.h"
#include "link/PortSetState.h"
#include "link/forms/LinkJobs.h"
#include "platform/Prompt.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace kova {

class TSetPort : public QDialog {
    Q_OBJECT

public:
    // host hears of every connect and may be nullptr; parent owns the dialog.
    TSetPort(LinkWorker& worker, PortSetState& state, Prompt& prompt, PortSetHost* host, QWidget* parent = nullptr);
    // The printers are being looked for, or a link opened.
    bool busy() const { return jobs_.busy(); }

public slots:
    void FormShow();
    void RbComClick();
    void RbLptClick();
    void RbUSBClick();
    void RbUSB_PrinterModeClick();
    void CbConnectClick();
    void BitBtn2Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QRadioButton* radioFor(int portType) const;
    void runHandler(int portType);
    void selectPortType(int portType);
    void enableFor(int portType);
    int checkedPortType() const;
    RememberedChoices currentChoices() const;
    void selectChoices(const RememberedChoices& c);
    // The USB printers this machine has, found off this thread.
    struct UsbScan {
        std::vector<std::string> apiPrinters;
        std::int32_t classPrinters = 0;
    };
    void showUsbPrinters(const UsbScan& scan, int portType);
    void connectTo(const LinkSpec& spec, int portType);
    void connectEnded(const ConnectResult& result, int portType);
    void connected(int portType);
    void notConnected(const std::string& message);
    // Status bar panel 0, the text as shown.
    void setPanel0(const std::string& shown);

    Link& link_;
    LinkJobs jobs_;
    PortSetState& state_;
    Prompt& prompt_;
    PortSetHost* host_;

    QRadioButton* RbCom = nullptr;
    QRadioButton* RbLpt = nullptr;
    QRadioButton* RbUSB = nullptr;
    QRadioButton* RbUSB_PrinterMode = nullptr;
    QComboBox* CbPortName = nullptr;
    QComboBox* CbBaud = nullptr;
    QComboBox* CbDataBit = nullptr;
    QComboBox* CbStopBit = nullptr;
    QComboBox* CbParity = nullptr;
    QComboBox* CbFlowControl = nullptr;
    QComboBox* CbLptName = nullptr;
    QComboBox* CbUSBName = nullptr;
    QCheckBox* CbTestSuccess = nullptr;
    QPushButton* CbConnect = nullptr;
    QPushButton* BitBtn2 = nullptr;
    // Cancel opens again the API-mode printer that showing the dialog closed.
    bool reopenUsbApi_ = false;
    // After a cancel's reconnect the dialog closes, whatever came of it.
    bool closeAfterConnect_ = false;
};

} // namespace kova
