#pragma once
// The hidden device test dialog: authentication, amount, device number,
// firmware version and the test label.
#include <QDialog>
#include <functional>

#include "devicetest/DeviceTest.h"
#include "link/LinkWorker.h"
#include "link/forms/LinkJobs.h"
#include "platform/Prompt.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace kova {

// An up-down control bound to an edit: its arrows step the number the edit holds.
class TUpDown : public QWidget {
    Q_OBJECT

public:
    TUpDown(int min, int max, int position, QWidget* parent = nullptr);
    void setBuddy(QLineEdit* buddy) { buddy_ = buddy; }
    QLineEdit* buddy() const { return buddy_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int position() const { return position_; }
    // As an arrow click: moves, then writes the number into the buddy.
    void step(int delta);

private:
    QToolButton* up_;
    QToolButton* down_;
    QLineEdit* buddy_ = nullptr;
    int min_, max_, position_;
};

class TTestDevice : public QDialog {
    Q_OBJECT

public:
    TTestDevice(LinkWorker& worker, Prompt& prompt, QWidget* parent = nullptr);
    // An exchange is under way.
    bool busy() const { return jobs_.busy(); }
    // Tests hear the beep of a refused key here.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

public slots:
    void DeviceOKClick();
    void QueryMoneyClick();
    void ClearMoneyClick();
    void PrintDeviceClick();
    void ReadDeviceClick();
    void WriteDeviceClick();
    void QueryFirmVerisonClick();
    void reject() override;

public:
    // Clears key (to a null character) when it must not reach the edit.
    void ReadDeviceEditKeyPress(QObject* sender, QChar& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Runs body on the link's thread.
    void exchange(std::function<void(DeviceTestContext&)> body);
    // A reply for a field, handed over to this thread.
    ShowText showIn(std::function<void(const QString&)> show);

    LinkJobs jobs_;
    Prompt& prompt_;
    std::function<void()> beep_;

    QPushButton* DeviceOK = nullptr;
    QLineEdit* DeviceEdit = nullptr;
    QPushButton* QueryMoney = nullptr;
    QPushButton* ClearMoney = nullptr;
    QTextEdit* MemoMoney = nullptr;
    QPushButton* PrintDevice = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* PrintpageEdit = nullptr;
    TUpDown* printupdown = nullptr;
    QPushButton* ReadDevice = nullptr;
    QPushButton* WriteDevice = nullptr;
    QPushButton* QueryFirmVerison = nullptr;
    QLineEdit* ReadDeviceEdit = nullptr;
    QLineEdit* FirmEdit = nullptr;
};

} // namespace kova
