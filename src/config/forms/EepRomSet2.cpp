/*
 * Builds the model B dialog from the initial model B values and ParamMapB's table plus three
 * hidden edits, and wires its four buttons to procedures that work on model_. Each button takes
 * the widgets into model_, runs its read, update or file procedure with state(), and shows model_
 * again. EepRomType3State holds one EepromState for the program's life, created on first use.
 */
#include "config/forms/EepRomSet2.h"

#include <QPushButton>
#include <QTabWidget>

#include "config/ExchangeB.h"
#include "config/FilesB.h"
#include "config/ParamMapB.h"

namespace kova {

namespace {

// Edit boxes only the parameter file uses.
ParamEntry FileFlagEntry(std::string_view control)
{
    // Placed on tab 11 but hidden and marked not written, with the control's name as its caption
    // and no key filter.
    ParamEntry entry;
    entry.control = control;
    entry.tab = 11;
    entry.caption = control;
    entry.filter = KeyFilter::None;
    entry.hidden = true;
    entry.written = false;
    return entry;
}

} // namespace

EepromState& EepRomType3State()
{
    static EepromState state;
    return state;
}

TEepRomType3::TEepRomType3(PortIO& link, Prompt& prompt, QWidget* parent)
    : TParamDialog(link, prompt, MakeInitialModelB(), Look{"EepRomType3", 668, 473, {150, 165, 350}}, parent)
{
    // Only the two flag edits and the scan edit are added this way; ParamMapB supplies every other
    // control.
    const ParamEntry extras[] = {FileFlagEntry("Flag1"), FileFlagEntry("FLAG2"), ScanEditEntry()};
    buildControls(ParamMapB(), extras);
    setStatusText(QStringLiteral("端口名称:"));
    showModel();

    connect(btnReadPrint, &QPushButton::clicked, this, &TEepRomType3::btnReadPrintClick);
    connect(btnSetPrint, &QPushButton::clicked, this, &TEepRomType3::btnSetPrintClick);
    connect(btnReadFile, &QPushButton::clicked, this, &TEepRomType3::btnReadFileClick);
    connect(btnWrintFile, &QPushButton::clicked, this, &TEepRomType3::btnWrintFileClick);
    FormCreate();
}

void TEepRomType3::FormCreate()
{
    PageControl1->setCurrentIndex(0);
}

void TEepRomType3::FormShow()
{
    // The port name is set again on each showing, so a port changed while the dialog was closed
    // shows the next time it opens.
    setPortName(link_.ComPortName);
}

// Each procedure works on the model, so the widgets are taken before it runs
// and shown again afterwards, whatever the procedure got done before stopping.
void TEepRomType3::btnReadPrintClick()
{
    takeModel();
    ConfigContext context{link_, prompt_, waits_};
    ReadPrinterB(context, model_, state());
    showModel();
}

void TEepRomType3::btnSetPrintClick()
{
    takeModel();
    ConfigContext context{link_, prompt_, waits_};
    UpdatePrinterB(context, model_, state());
    showModel();
}

void TEepRomType3::btnReadFileClick()
{
    takeModel();
    ReadFileB(model_, state(), link_, prompt_);
    showModel();
}

void TEepRomType3::btnWrintFileClick()
{
    takeModel();
    WriteFileB(model_, state(), prompt_);
    showModel();
}

} // namespace kova
