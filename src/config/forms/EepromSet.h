#pragma once
// The model A configuration dialog: its controls come from the parameter
// table and hold whatever the form model says.
#include <QDialog>

#include "platform/forms/QtDispatcher.h"
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "config/ConfigModel.h"
#include "config/ParamMapA.h"
#include "link/PortIO.h"
#include "platform/Prompt.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QShowEvent;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace kova {

// The flag words and baud list outlive each dialog.
EepromState& EepromUnitState();

// A configuration dialog whose controls come from a parameter table: three
// tab pages, four buttons and a status bar, shared by models A and B.
class TParamDialog : public QDialog {
    Q_OBJECT

public:
    struct Look {
        const char* objectName;
        int width;
        int height;
        int panelWidths[3];
    };

    ConfigModel& model() { return model_; }
    // Model into widgets.
    void showModel();
    // Widgets into model.
    void takeModel();
    QString statusText() const;
    // Tests replace the system beep of the key filters.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }
    virtual void FormShow() = 0;

protected:
    TParamDialog(PortIO& link, Prompt& prompt, ConfigModel initial, const Look& look, QWidget* parent);
    // Builds the pages from the table, then the controls no word carries.
    void buildControls(std::span<const ParamEntry> map, std::span<const ParamEntry> extras);
    void setPortName(const std::string& name);
    void setStatusText(const QString& text);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    PortIO& link_;
    Prompt& prompt_;
    UiClock waits_; // the waits of a read keep the dialog painting
    ConfigModel model_;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet11 = nullptr;
    QWidget* TabSheet12 = nullptr;
    QPushButton* btnReadPrint = nullptr;
    QPushButton* btnSetPrint = nullptr;
    QPushButton* btnReadFile = nullptr;
    QPushButton* btnWrintFile = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    struct TabArea {
        QWidget* sheet = nullptr;
        QGridLayout* edits = nullptr;
        QGridLayout* groups = nullptr;
        int editCount = 0;
        int groupCount = 0;
    };
    TabArea& area(int tab);
    void addEdit(const ParamEntry& entry);
    void addRadioGroup(int tab, std::string_view control, std::string_view caption, const QString& hint,
                       int columns);
    void addCheck(int tab, std::string_view control, std::string_view caption, const QString& hint);
    void addField(const ParamEntry& entry, const FlagField& field);
    void fillRadioGroup(QWidget* group, const ControlValue& value);

    Look look_;
    std::function<void()> beep_;
    std::map<int, TabArea> tabs_;
    QLabel* panels_[3] = {};
};

// The hidden "TPH<-->SCAN:" edit box both models carry and nothing exchanges.
ParamEntry ScanEditEntry();

class TFormEeprom : public TParamDialog {
    Q_OBJECT

public:
    TFormEeprom(PortIO& link, Prompt& prompt, QWidget* parent = nullptr);

    EepromState& state() { return EepromUnitState(); }

public slots:
    void FormCreate();
    void FormShow() override;
    void btnReadPrintClick();
    void btnSetPrintClick();
    void btnReadFileClick();
    void btnWrintFileClick();

private:
    void readPrinter();
    void updatePrinter();
    void readFile();
    void writeFile();
};

} // namespace kova
