#pragma once
// The main window: send and receive areas, the 20 pages, menus, tool bars and
// the status bar. It binds widgets to the engine and forwards clicks.
#include <QMainWindow>
#include <array>
#include <map>
#include <memory>

#include "link/PortIO.h"
#include "config/ConfigModel.h"
#include "config/ModelProbe.h"
#include "link/PortSetState.h"
#include "terminal/Workers.h"
#include "platform/Prompt.h"
#include "platform/forms/QtDispatcher.h"
#include "terminal/Pages.h"
#include "terminal/QuickCommands.h"
#include "platform/ReceiveControl.h"
#include "terminal/ReceivePane.h"

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolBar;
class QWidget;

namespace kova {

class TTrafficLog;

class TMainForm : public QMainWindow,
                  private WorkerHost,
                  private ReceiveSink,
                  private ReceiveControl,
                  private PortSetHost {
    Q_OBJECT
public:
    // prompt and driver replace the real ones in tests.
    explicit TMainForm(Prompt* prompt = nullptr, SerialDriver* driver = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    PortIO& link() { return link_; }
    PortSetState& portSetState() { return portSetState_; }
    Prompt& prompt() { return prompt_; }
    ReceiveControl& receiveControl() { return *this; }
    Workers& workers() { return workers_; }
    CommandPages& pages() { return pages_; }
    const ReceivePane& receivePane() const { return recv_; }
    bool ReceivePaneShown() const { return receivePaneShown_; }
    // The send area's text as bytes; false (message shown) when a character has no GBK code.
    bool sendAreaBytes(std::string& bytes, const char* caption);
    void setSendArea(const std::string& bytes);
    // Test hook: the blocking fixed waits of the window.
    void setFixedWaitsForTest(Clock* clock) { waits_ = clock ? clock : &uiClock_; }

public slots:
    void N5Click();
    void m_newClick();
    void m_openClick();
    void m_saveClick();
    void m_saveAsClick();
    void m_exitClick();
    void m_portSetClick();
    void m_sendClick();
    void m_cutClick();
    void m_copyClick();
    void m_pasteClick();
    void m_commonModeClick();
    void BT_rwModeClick();
    void m_stateClick();
    void m_helpClick();
    void m_aboutClick();
    void Cb_ShowHexClick(bool checked);
    void Cb_ShowHex1Click(bool checked);
    void Button9Click();
    void B_ReceiveSaveClick();
    void Timer1Timer();
    void m_resertClick();
    void btnCheckSelfClick();
    void m_versionClick();
    void BtQurityZKClick();
    void BtQurityWTClick();
    void m_clearFontClick();
    void BtSOHClick();
    void BtSTXClick();
    void CR1Click();
    void DeviceClick();
    void m_downFileClick();
    void m_deviceSetClick();
    void m_upgradeClick();
    void m_trafficLogClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // WorkerHost: steps the workers run on this thread.
    void setSendEnabled(bool enabled) override;
    std::optional<std::string> PrepareSendData();
    void sendFailed() override;
    void ShowReceived(const std::string& chunk) override;
    void linkLost() override;
    // ReceiveSink: stale input that FlushReply moves aside lands in the pane,
    // which converts it for its own view.
    bool hexView() const override { return false; }
    void append(std::string_view raw) override { ShowReceived(std::string(raw)); }

    // PortSetHost: the port dialog's connects.
    void setLinkCommandsEnabled(bool enabled) override;
    void showPortPanel(const std::string& text) override;
    void closeReceivePane() override;
    void disableReceivePaneButton() override;

    // ReceiveControl: exchanges pause the receive pane's polling.
    void pauseReceiving(int waitMs) override;
    void resumeReceiving() override;
    QuickContext quick();
    void insertControl(unsigned char byte);

    void buildMenus();
    void buildToolBars();
    void buildPanes();
    void buildStatusBar();
    QAction* action(const char* name, const char* text, void (TMainForm::*slot)(),
                    const QKeySequence& shortcut = {});
    void applyLayout(bool shown);
    void startReceiving();
    void stopReceiving();
    void downloadFile(bool upgrading);
    // Stops the receive pane's polling and waits until it has really stopped.
    void stopReceivingForExchange();
    void pageMoved(const std::optional<std::string>& text, bool forward);
    void setPanel0(const QString& text);

    std::unique_ptr<Prompt> ownPrompt_;
    Prompt& prompt_;
    QtDispatcher dispatcher_;
    UiClock uiClock_;
    Clock* waits_ = &uiClock_;
    TrafficLog traffic_; // outlives the link, which logs into it
    PortIO link_;
    Workers workers_;
    PortSetState portSetState_;
    // The configuration dialogs' flag words and baud list, one per model.
    std::map<PrinterModel, EepromState> eepromStates_;
    CommandPages pages_;
    ReceivePane recv_;

    // Window state
    bool receivePaneShown_ = false;
    int HexToggleGuard = 0;
    std::string ReceiveFileName;
    std::string ReceivedText;
    bool closing_ = false;

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPlainTextEdit* MemoSend = nullptr;
    QPlainTextEdit* MemoSend33 = nullptr;
    QPlainTextEdit* MemoRecive = nullptr;
    QPlainTextEdit* MemoSend1 = nullptr;
    QCheckBox* Cb_ShowHex = nullptr;
    QCheckBox* Cb_ShowHex1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* showPage = nullptr;
    QPushButton* BtSOH = nullptr;
    QPushButton* BtSTX = nullptr;
    QPushButton* BtCR = nullptr;
    std::array<QLabel*, 3> panels_{};
    QTimer* Timer1 = nullptr;
    TTrafficLog* trafficLog_ = nullptr;
};

} // namespace kova
