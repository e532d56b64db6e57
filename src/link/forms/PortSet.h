#pragma once
// The port settings dialog: chooses and opens the printer link.
#include <QDialog>
#include <string>

#include "link/PortIO.h"
#include "link/PortSetState.h"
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
    TSetPort(PortIO& link, PortSetState& state, Prompt& prompt, PortSetHost* host, QWidget* parent = nullptr);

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
    bool initUSB();
    ConnectResult connectSerialBusy(const SerialChoice& choice);
    void connected(int portType);
    void notConnected(const std::string& message);
    void setPanel0(const std::string& text);

    PortIO& link_;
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
};

} // namespace kova
