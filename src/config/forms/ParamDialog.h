#pragma once
// The configuration dialog: its controls come from the model's parameter
// table and show the values it holds. One class serves every model.
#include <QDialog>

#include <atomic>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/ModelDescription.h"
#include "config/ParamValues.h"
#include "config/forms/DialogBinding.h"
#include "link/LinkWorker.h"
#include "link/forms/LinkJobs.h"
#include "platform/Prompt.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QShowEvent;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace kova {

// Three tab pages, four buttons and a status bar. state outlives the dialog:
// the window keeps one per model, so the next dialog carries over its bits.
class TParamDialog : public QDialog {
    Q_OBJECT

public:
    TParamDialog(const ModelDescription& description, LinkWorker& worker, Prompt& prompt, EepromState& state,
                 QWidget* parent = nullptr);

    ParamValues& values() { return values_; }
    EepromState& state() { return state_; }
    const ModelDescription& description() const { return description_; }
    // Values into widgets.
    void showValues();
    // Widgets into values.
    void takeValues();
    QString statusText() const;
    // Tests replace the system beep of the key filters.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }
    // Tests replace the fixed waits of a read or an update.
    void setExchangeClockForTest(Clock& clock) { exchangeClock_ = &clock; }
    QString progressText() const;
    // A read or an update is under way.
    bool busy() const { return job_ != Job::None; }

public slots:
    void FormCreate();
    void FormShow();
    void btnReadPrintClick();
    void btnSetPrintClick();
    void btnReadFileClick();
    void btnWrintFileClick();
    void btnCompareClick();

    // Esc and the close box: a read under way is called off instead.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Job { None, Read, Update };
    void exchange(Job job);
    // The buttons as the values and the job under way allow.
    void updateButtons();
    // Builds the pages from the table, then the controls no word carries.
    void buildControls();
    void setPortName(const std::string& name);
    void setStatusText(const QString& text);
    // What was just done, in the last panel for a few seconds.
    void note(const std::string& text);

    const ModelDescription& description_;
    EepromState& state_;
    Link& link_;
    LinkJobs jobs_;
    Prompt& prompt_;
    Clock* exchangeClock_ = &SystemClock::instance(); // the waits of a read or an update, off this thread
    ParamValues values_;
    DialogBinding binding_;
    // A read or a file filled every value: they may be written.
    bool filled_ = false;
    // A parallel link cannot read.
    bool readable_ = true;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet11 = nullptr;
    QWidget* TabSheet12 = nullptr;
    QPushButton* btnReadPrint = nullptr;
    QPushButton* btnSetPrint = nullptr;
    QPushButton* btnReadFile = nullptr;
    QPushButton* btnWrintFile = nullptr;
    QPushButton* btnCompare = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    struct TabArea {
        QWidget* sheet = nullptr;
        QWidget* content = nullptr; // inside the page's scroll area
        std::vector<std::pair<QLabel*, QLineEdit*>> edits;
        std::vector<QGroupBox*> groups;
        std::vector<QCheckBox*> checks;
    };
    TabArea& area(int tab);
    void addEdit(const ParamEntry& entry);
    void addRadioGroup(int tab, std::string_view control, std::string_view caption, const QString& hint,
                       int columns);
    void addCheck(int tab, std::string_view control, std::string_view caption, const QString& hint);
    void addField(const ParamEntry& entry, const FlagField& field);
    void layOutTabs();

    std::function<void()> beep_;
    Job job_ = Job::None;
    std::atomic<bool> cancelRequested_{false};
    std::map<int, TabArea> tabs_;
    int notes_ = 0;
    QLabel* panels_[3] = {};
};

} // namespace kova
