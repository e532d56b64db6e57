#pragma once
// The main window: menus, tool bars, the send and receive areas and the
// status bar. It forwards clicks to the areas, the dialogs and the engine's
// jobs on the link, and shows what comes back; it never waits for the link.
#include <QMainWindow>
#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "link/PortSetState.h"
#include "link/forms/LinkJobs.h"
#include "platform/Prompt.h"
#include "terminal/QuickCommands.h"
#include "terminal/Session.h"

class QAction;
class QLabel;
class QTimer;

namespace kova {

class TReceiveArea;
class TSendArea;
class TTrafficLog;

class TMainForm : public QMainWindow, private PortSetHost, private LinkWorker::Listener {
    Q_OBJECT
public:
    // prompt and driver replace the real ones in tests.
    explicit TMainForm(Prompt* prompt = nullptr, SerialDriver* driver = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    Session& session() { return session_; }
    Link& link() { return session_.link(); }
    Prompt& prompt() { return prompt_; }
    TSendArea& sendArea() { return *sendArea_; }
    TReceiveArea& receiveArea() { return *receiveArea_; }
    bool ReceivePaneShown() const { return receivePaneShown_; }
    // No job of the window's is under way.
    bool idle() { return !jobs_->busy() && !session_.worker().busy(); }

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
    // The window's commands; each one's object name is the system's.
    struct Actions {
        QAction *N5, *m_new, *m_open, *m_save, *m_saveAs, *m_exit;
        QAction *m_portSet, *m_send, *m_resert, *CheckSelf1, *m_upgrade, *SOH1, *STX1, *CR1;
        QAction *m_cut, *m_copy, *m_paste;
        QAction *m_commonMode, *m_state, *m_trafficLog;
        QAction *m_deviceSet, *m_downFile, *m_version, *m_queryFont, *m_queryLogo, *m_clearFont, *Device;
        QAction *m_help, *m_about;
        QAction *btnResert, *btnCheckSelf, *btnQueryVersion, *BtQurityZK, *BtQurityWT;
        QAction *Tb_previous, *Tb_next, *Tb_open, *Tb_Save, *Tb_PortSet, *Tb_Send, *Tb_SetEEp, *TbDownLoad;
        QAction *Bt_commmode, *BT_rwMode;
    };

    // LinkWorker::Listener, on the worker's thread: handed over, never waited for.
    void received(const std::string& bytes) override;
    void lost(const LinkState& state) override;
    // What came while the window was busy, shown in one go.
    void showPendingInput();
    void linkLost(const LinkState& state);

    // PortSetHost: the port dialog's connects.
    void setLinkCommandsEnabled(bool enabled) override;
    void showPortPanel(const std::string& text) override;
    void closeReceivePane() override;
    void disableReceivePaneButton() override;

    void setSendEnabled(bool enabled);
    void runQuick(QuickOutcome (*command)(QuickContext&), const char* doneNote = nullptr);
    void downloadFile(bool upgrading);
    void pageMoved();

    void buildMenus();
    void buildToolBars();
    void buildPanes();
    void buildStatusBar();
    QAction* action(const char* name, const char* text, void (TMainForm::*slot)(),
                    const QKeySequence& shortcut = {});
    void applyLayout(bool shown);
    void setPanel0(const QString& text);
    // Panel 1: what lasts (why a link was lost), and a note of what was just
    // done that gives way to it after a few seconds.
    void setPanel1(const QString& text);
    void note(const QString& text);
    void shutDown();

    std::unique_ptr<Prompt> ownPrompt_;
    Prompt& prompt_;
    Session session_;
    std::unique_ptr<LinkJobs> jobs_;
    Actions a_{};
    TSendArea* sendArea_ = nullptr;
    TReceiveArea* receiveArea_ = nullptr;

    // Received bytes on their way from the worker to the receive area.
    std::mutex inputMu_;
    std::string pendingInput_;

    bool receivePaneShown_ = false;
    bool sending_ = false;
    bool closing_ = false;
    std::array<QLabel*, 3> panels_{};
    QTimer* Timer1 = nullptr;
    QTimer* noteTimer_ = nullptr;
    QString panel1_;
    TTrafficLog* trafficLog_ = nullptr;
};

} // namespace kova
