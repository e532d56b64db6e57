// Whole-run figure: how soon the window answers a key while a job runs on the
// link. A key press is posted to the window (or the dialog that runs the job)
// every 20 ms; the figure is the longest wait until it was handled, for a long
// send and a download to a printer that takes 2000 bytes/s (beyond the 18 KiB
// a pseudo-terminal holds), and a configuration read and update. For the
// download also: how soon Esc brings up its question "是否停止下载?".
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "SimPrinter.h"
#include "config/ModelDescription.h"
#include "config/forms/ParamDialog.h"
#include "download/forms/DownLoad.h"
#include "platform/RecordingPrompt.h"
#include "terminal/forms/FormMain.h"
#include "terminal/forms/SendArea.h"

namespace {

using namespace kova;

// Posts a key press to target every 20 ms and notes how long each waited.
class KeyProbe : public QObject {
public:
    explicit KeyProbe(QWidget* target) : target_(target)
    {
        target_->installEventFilter(this);
        clock_.start();
        startTimer(20);
    }
    ~KeyProbe() override { target_->removeEventFilter(this); }
    qint64 worst() const { return worst_; }
    int count() const { return handled_; }

protected:
    void timerEvent(QTimerEvent*) override
    {
        posted_.push_back(clock_.elapsed());
        QApplication::postEvent(target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier));
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == target_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift && !posted_.empty()) {
            worst_ = std::max(worst_, clock_.elapsed() - posted_.front());
            posted_.erase(posted_.begin());
            ++handled_;
            return true;
        }
        return false;
    }

private:
    QWidget* target_;
    QElapsedTimer clock_;
    std::vector<qint64> posted_;
    qint64 worst_ = 0;
    int handled_ = 0;
};

// A prompt that notes when it was asked, and says No.
class TimedPrompt final : public RecordingPrompt {
public:
    std::function<void()> onConfirm;
    bool confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices) override
    {
        RecordingPrompt::confirm(text, caption, icon, choices);
        if (onConfirm)
            onConfirm();
        return false;
    }
};

bool Pump(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Report(const char* job, const KeyProbe& probe, double seconds)
{
    std::printf("%-30s %5.1f s, %4d keys, longest wait for a key %3lld ms (goal: under 100 ms)\n", job, seconds,
                probe.count(), static_cast<long long>(probe.worst()));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sim::SimPrinter printer;
    std::string error;
    if (!printer.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    printer.LoadModelADefaults();
    TimedPrompt prompt;
    TMainForm form(&prompt);
    form.show();
    SerialSpec spec;
    spec.port = printer.path();
    spec.baud = BaudRate::Bps115200;
    bool opened = false;
    form.session().worker().run([&](PortIO& io) { opened = io.link().open(spec).ok(); });
    if (!opened)
        return 1;
    int failures = 0;
    QElapsedTimer clock;

    constexpr std::size_t kBytes = 26000;
    printer.setBytesPerSecond(2000);
    form.sendArea().setSendArea(std::string(kBytes, 'S'));
    {
        KeyProbe probe(form.sendArea().memo());
        clock.restart();
        form.m_sendClick();
        failures += !Pump([&] { return form.idle(); }, 60000);
        Report("send, 26000 bytes", probe, double(clock.elapsed()) / 1000);
    }
    failures += !printer.waitReceived(kBytes, 30000);
    printer.clearReceived();

    // A download of as much, with Esc after two seconds (answered No).
    const std::string file = "/tmp/kova-latency-" + std::to_string(QApplication::applicationPid()) + ".bin";
    std::ofstream(file, std::ios::binary) << std::string(kBytes, 'D');
    {
        TDownDialog dialog(form.session().worker(), prompt, &form);
        dialog.show();
        prompt.files.push_back(FileChoice{file, 0});
        dialog.findChild<QPushButton*>("Button1")->click();
        KeyProbe probe(&dialog);
        qint64 escAt = -1, askedAt = -1;
        prompt.onConfirm = [&] { askedAt = clock.elapsed(); };
        QTimer esc;
        esc.setSingleShot(true);
        QObject::connect(&esc, &QTimer::timeout, [&] {
            escAt = clock.elapsed();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &key);
        });
        clock.restart();
        dialog.findChild<QPushButton*>("BtDownLoad")->click();
        esc.start(2000);
        failures += !Pump([&] { return !dialog.busy(); }, 60000);
        Report("download, 26000 bytes", probe, double(clock.elapsed()) / 1000);
        std::printf("%-30s Esc to \"是否停止下载?\": %lld ms\n", "", static_cast<long long>(askedAt - escAt));
        prompt.onConfirm = {};
        failures += prompt.messages().back() != "下载完毕!请执行其他操作!";
    }
    std::remove(file.c_str());
    failures += !printer.waitReceived(kBytes, 30000);
    printer.setBytesPerSecond(0);

    // A configuration read, then an update, at the printer's own pace.
    {
        EepromState state;
        TParamDialog dialog(ModelA(), form.session().worker(), prompt, state, &form);
        dialog.show();
        for (const char* button : {"btnReadPrint", "btnSetPrint"}) {
            KeyProbe probe(&dialog);
            clock.restart();
            dialog.findChild<QPushButton*>(button)->click();
            failures += !Pump([&] { return !dialog.busy(); }, 60000);
            Report(button == std::string("btnReadPrint") ? "configuration read (model A)"
                                                        : "configuration update (model A)",
                   probe, double(clock.elapsed()) / 1000);
            std::printf("%-30s %s\n", "", prompt.messages().back().c_str());
        }
    }
    if (failures != 0)
        std::printf("%d of the jobs did not end as they should\n", failures);
    return failures == 0 ? 0 : 1;
}
