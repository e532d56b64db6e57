#pragma once
// The model A configuration dialog: its controls come from the parameter
// table and hold whatever the form model says.
#include <QDialog>

#include "platform/forms/QtDispatcher.h"
#include <functional>
#include <map>
#include <string_view>

#include "config/ConfigModel.h"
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

struct ParamEntry;
struct FlagField;

// The flag words and baud list outlive each dialog.
EepromState& EepromUnitState();

class TFormEeprom : public QDialog {
    Q_OBJECT

public:
    TFormEeprom(PortIO& link, Prompt& prompt, QWidget* parent = nullptr);

    ConfigModel& model() { return model_; }
    EepromState& state() { return EepromUnitState(); }
    // Model into widgets.
    void showModel();
    // Widgets into model.
    void takeModel();
    QString statusText() const;
    // Tests replace the system beep of the key filters.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

public slots:
    void FormCreate();
    void FormShow();
    void btnReadPrintClick();
    void btnSetPrintClick();
    void btnReadFileClick();
    void btnWrintFileClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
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
    void readPrinter();
    void updatePrinter();
    void readFile();
    void writeFile();

    PortIO& link_;
    Prompt& prompt_;
    UiClock waits_; // the 74 waits of a read keep the dialog painting
    ConfigModel model_;
    std::function<void()> beep_;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet11 = nullptr;
    QWidget* TabSheet12 = nullptr;
    QPushButton* btnReadPrint = nullptr;
    QPushButton* btnSetPrint = nullptr;
    QPushButton* btnReadFile = nullptr;
    QPushButton* btnWrintFile = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::map<int, TabArea> tabs_;
    QLabel* panels_[3] = {};
};

} // namespace kova
