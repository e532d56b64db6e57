// Pictures of the program as a person meets it, against the simulated
// printer: the README's three, or (--all) every dialog of both models and the
// message boxes, for looking over the window.
#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

#include "SimPrinter.h"
#include "config/ModelDescription.h"
#include "config/forms/ParamDialog.h"
#include "devicetest/forms/DeviceTest.h"
#include "download/forms/DownLoad.h"
#include "link/LinkWorker.h"
#include "link/forms/PortSet.h"
#include "platform/forms/AppSetup.h"
#include "platform/forms/QtPrompt.h"
#include "terminal/forms/AboutBox.h"
#include "terminal/forms/FormMain.h"
#include "terminal/forms/SendArea.h"

namespace {

using namespace kova;

// Drives the program's real windows and dialogs against a simulated printer and writes each one as
// a PNG into the folder named on the command line. main starts one simulator per model and loads
// its defaults. It then calls the picture functions in a fixed order: the main window,
// configuration dialog and download dialog for model A, and, with --all, also model B's
// configuration tabs and every other dialog and box. All functions share g_dir, the output folder
// set once in main, and g_failures, which counts failed saves and connections and decides the exit
// code. Modal windows are captured by timers queued before the call that blocks on them.
QString g_dir;
int g_failures = 0;

void Save(QWidget* widget, const QString& name)
{
    // Pending events are processed first so layout and paint changes queued by the caller show in
    // the grabbed image.
    QApplication::processEvents();
    const QString path = QDir(g_dir).filePath(name + ".png");
    // A failed save is reported and counted but does not stop the run; each saved path goes to
    // stdout on its own line, flushed at once.
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "screenshots: could not save %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
}

void Pump(int ms)
{
    // A local event loop keeps timers, painting and queued signals running while the caller waits,
    // which a plain sleep would not; the single shot quits it after ms milliseconds.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The modal box or dialog that opens next is saved and closed with Esc.
void SaveNextModal(const QString& name, int triesLeft = 100)
{
    // Polls every 50 ms because the modal only appears once the caller has entered its blocking
    // call; with the default 100 tries it gives up after about 5 s, saving nothing and counting no
    // failure.
    QTimer::singleShot(50, [name, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (triesLeft > 0)
                SaveNextModal(name, triesLeft - 1);
            return;
        }
        Save(modal, name);
        // Message boxes are rejected, as if cancelled; any other modal is closed.
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->reject();
        else
            modal->close();
    });
}

// Messages and questions answered without a box, for the pictures of dialogs.
class QuietPrompt final : public Prompt {
public:
    // Path that openFile hands back; it stays empty unless the caller sets it, as DownloadDialog
    // does.
    std::string file;
    void message(const std::string&, const std::string&, Icon) override {}
    // Every question is answered yes, so no box stops a dialog's work.
    bool confirm(const std::string&, const std::string&, Icon, Choices) override { return true; }
    std::optional<FileChoice> openFile(const std::string&) override { return FileChoice{file, 0}; }
    std::optional<FileChoice> saveFile(const std::string&) override { return std::nullopt; }
};

sim::SimOptions OptionsFor(const ModelDescription& model)
{
    sim::SimOptions options;
    // Compared by address, so only the ModelB() object gets the changed version string; any other
    // model keeps the default options.
    if (&model == &ModelB())
        options.version = "Kova TL-200 V2.01";
    return options;
}

bool Connect(LinkWorker& worker, sim::SimPrinter& printer)
{
    SerialSpec spec;
    spec.port = printer.path();
    spec.baud = BaudRate::Bps115200;
    bool ok = false;
    // The open runs through the worker; ok is captured by reference and read once run returns.
    worker.run([&](PortIO& io) { ok = io.link().open(spec).ok(); });
    return ok;
}

// Until ready() holds, the window painting meanwhile; at most ms.
void PumpUntil(const std::function<bool()>& ready, int ms = 15000)
{
    // ready is checked before each 20 ms pump, and a timeout is silent; with the default 15000 ms
    // that is at most 750 pumps.
    for (int waited = 0; waited < ms && !ready(); waited += 20)
        Pump(20);
}

// A printer link of the tool's own, with the thread that does its I/O.
struct ToolLink {
    Link link;
    // Declared after link so it is built from an already constructed link and destroyed before it.
    LinkWorker worker{link};
};

void MainWindow(sim::SimPrinter& printer)
{
    TMainForm form;
    form.show();
    // Through the port dialog, as a person connects.
    QTimer::singleShot(300, [&printer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        dialog->findChild<QComboBox*>("CbPortName")->setEditText(QString::fromStdString(printer.path()));
        dialog->findChild<QPushButton*>("CbConnect")->click();
    });
    form.m_portSetClick();
    // The form's own link shows whether connecting through the dialog worked.
    if (!form.link().opened()) {
        std::fprintf(stderr, "screenshots: the port dialog did not connect\n");
        ++g_failures;
        return;
    }
    form.m_commonModeClick();
    form.sendArea().setSendArea("<\\x02>v\r\n<\\x02>WF");
    form.m_sendClick();
    // Waits for the send to finish, then 1.5 s more so the replies are painted.
    PumpUntil([&form] { return form.idle(); });
    Pump(1500);
    Save(&form, "main-window");
    form.m_trafficLogClick();
    Pump(800);
    // Saved only if a child named TrafficLog exists.
    if (auto* log = form.findChild<QWidget*>("TrafficLog"))
        Save(log, "traffic-log");
}

void ConfigDialog(const ModelDescription& model, sim::SimPrinter& printer, bool allTabs)
{
    // The dialog gets a link and worker of its own, torn down when the function returns.
    ToolLink tool;
    if (!Connect(tool.worker, printer)) {
        ++g_failures;
        return;
    }
    QuietPrompt prompt;
    EepromState state;
    TParamDialog dialog(model, tool.worker, prompt, state);
    dialog.show();
    Pump(100);
    // Uses the model name's first character in lower case; a name starting with "B" gives
    // config-b.
    const QString base = QStringLiteral("config-%1").arg(QString::fromLatin1(model.name.data(), 1).toLower());
    if (allTabs)
        Save(&dialog, base + "-empty");
    // Reads the printer's settings into the dialog before any tab is captured.
    dialog.findChild<QPushButton*>("btnReadPrint")->click();
    PumpUntil([&dialog] { return !dialog.busy(); });
    auto* pages = dialog.findChild<QTabWidget*>("PageControl1");
    // Without --all only the first tab is saved, as configuration; with it every tab is saved as
    // base-tab1, base-tab2 and so on, counting from 1.
    for (int tab = 0; tab < (allTabs ? pages->count() : 1); ++tab) {
        pages->setCurrentIndex(tab);
        Save(&dialog, allTabs ? base + QStringLiteral("-tab%1").arg(tab + 1) : QStringLiteral("configuration"));
    }
}

void DownloadDialog(sim::SimPrinter& printer)
{
    ToolLink tool;
    if (!Connect(tool.worker, printer)) {
        ++g_failures;
        return;
    }
    // At 20000 bytes per second the 60000-byte file takes about 3 s, so the transfer is still
    // running when the picture is taken at 1.2 s.
    printer.setBytesPerSecond(20000);
    const QString file = QDir(g_dir).filePath("firmware.bin");
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(60000, 'x'));
    }
    QuietPrompt prompt;
    // openFile returns this path, so the Button1 click picks the generated file without a file
    // dialog.
    prompt.file = file.toStdString();
    TDownDialog dialog(tool.worker, prompt);
    dialog.show();
    dialog.findChild<QPushButton*>("Button1")->click();
    // Queued before the download starts; PumpUntil below keeps events running so it fires
    // mid-transfer.
    QTimer::singleShot(1200, [&] { Save(&dialog, "download"); });
    dialog.findChild<QPushButton*>("BtDownLoad")->click();
    PumpUntil([&dialog] { return !dialog.busy(); });
    // Removed so only pictures remain in the folder.
    QFile::remove(file);
}

// The other dialogs and the message boxes, through the real prompt.
void Everything(sim::SimPrinter& printer)
{
    TMainForm form;
    form.show();
    Save(&form, "main-empty");

    PortSetState portState;
    {
        ToolLink tool;
        QtPrompt prompt(&form);
        // A fresh, unconnected link with the real QtPrompt parented to the form.
        TSetPort dialog(tool.worker, portState, prompt, nullptr, &form);
        dialog.show();
        PumpUntil([&dialog] { return !dialog.busy(); });
        Save(&dialog, "port-settings");
    }
    {
        TAboutBox about(&form);
        about.show();
        Save(&about, "about");
    }
    // Connects the form's session link, which the device test and every box below use.
    Connect(form.session().worker(), printer);
    {
        TTestDevice dialog(form.session().worker(), form.prompt(), &form);
        dialog.show();
        Save(&dialog, "device-test");
    }
    struct Box {
        const char* name;
        std::function<void()> open;
    };
    // Each entry opens one box through a main form handler; SaveNextModal is armed just before,
    // because the handler waits in the box.
    const Box boxes[] = {
        {"box-version", [&] { form.m_versionClick(); }},
        {"box-fonts", [&] { form.BtQurityZKClick(); }},
        {"box-clear-fonts", [&] { form.m_clearFontClick(); }},
        {"box-upgrade", [&] { form.m_upgradeClick(); }},
        {"box-exit", [&] { form.m_exitClick(); }},
    };
    for (const Box& box : boxes) {
        SaveNextModal(QString::fromLatin1(box.name));
        box.open();
        PumpUntil([&form] { return form.idle(); });
        Pump(300);
    }
    // Closing the session link makes the next three handlers meet a printer that is not open.
    form.session().worker().run([](PortIO& io) { io.CloseLink(); });
    const Box closed[] = {
        {"box-not-open", [&] { form.m_versionClick(); }},
        {"box-config-not-open", [&] { form.m_deviceSetClick(); }},
        {"box-download-not-open", [&] { form.m_downFileClick(); }},
    };
    for (const Box& box : closed) {
        SaveNextModal(QString::fromLatin1(box.name));
        box.open();
        Pump(300);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    const QStringList args = QApplication::arguments();
    // Without a folder argument it prints usage and exits with 2.
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kova-screenshots FOLDER [--all]\n");
        return 2;
    }
    g_dir = args[1];
    QDir().mkpath(g_dir);
    // --all is accepted anywhere after the folder.
    const bool all = args.contains(QStringLiteral("--all"));

    // Each model gets its own simulator, destroyed at the end of its loop pass, so the two never
    // run together.
    for (const ModelDescription* model : {&ModelA(), &ModelB()}) {
        sim::SimPrinter printer(OptionsFor(*model));
        std::string error;
        // A simulator that fails to start ends the whole run with 1 at once.
        if (!printer.start(error)) {
            std::fprintf(stderr, "screenshots: %s\n", error.c_str());
            return 1;
        }
        if (model == &ModelA()) {
            printer.LoadModelADefaults();
            MainWindow(printer);
        } else {
            printer.LoadModelBDefaults();
        }
        if (all || model == &ModelA())
            ConfigDialog(*model, printer, all);
        if (model == &ModelA()) {
            DownloadDialog(printer);
            if (all) {
                // Resets the rate DownloadDialog set before the remaining dialogs run.
                printer.setBytesPerSecond(0);
                Everything(printer);
            }
        }
    }
    // Exits 0 only if nothing was counted as a failure.
    return g_failures == 0 ? 0 : 1;
}
