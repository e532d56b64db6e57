// Whole-run figure: a printer that talks without pause at 11520 bytes/s into
// the shown receive pane. Measures the longest stall of the user-interface
// thread (how late a 10 ms timer fires) and the peak memory, and checks that
// every byte reached the pane.   receive_flood_bench [seconds] [idle]
// With "idle" it measures the same timer in an empty event loop: the
// machine's own scheduling noise, to read the stall figure against.
//   receive_flood_bench burst [MB] [hex|short]
// ("short": nothing but 4-byte lines, the most rows a burst can make)
// A burst of MB megabytes (10 unless given) as fast as the link takes it:
// the window's memory before, with it all shown, and after 清空, and the
// longest stall while it arrives.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "SimPrinter.h"
#include "link/SerialConnect.h"
#include "platform/RecordingPrompt.h"
#include "platform/forms/AppSetup.h"
#include "terminal/forms/FormMain.h"
#include "terminal/forms/ReceiveArea.h"

namespace {

// Times every event the user-interface thread handles: a stall can come from
// the program (a slow handler) or from the machine (the thread not running).
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    qint64 longestEventMs = 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        QElapsedTimer t;
        t.start();
        const bool handled = QApplication::notify(receiver, event);
        longestEventMs = std::max(longestEventMs, t.elapsed());
        return handled;
    }
};

// How late a 10 ms timer fires, at worst: the user-interface thread's longest stall.
class StallProbe {
public:
    StallProbe()
    {
        since_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = since_.elapsed();
            worst_ = std::max(worst_, now - last_ - 10);
            last_ = now;
        });
        timer_.start(10);
    }
    void reset() { worst_ = 0; }
    void stop() { timer_.stop(); }
    qint64 worst() const { return worst_; }
    qint64 elapsed() const { return since_.elapsed(); }

private:
    QElapsedTimer since_;
    QTimer timer_;
    qint64 last_ = 0, worst_ = 0;
};

// What the process holds now, not its peak.
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

int Burst(TimedApp& app, kova::TMainForm& form, kova::sim::SimPrinter& printer, std::size_t megabytes,
          bool shortLines)
{
    const std::string pattern = shortLines ? std::string("OK\r\n") : std::string("STATUS 00 OK\r\n打印机就绪\0\x02", 29);
    std::string burst;
    burst.reserve(megabytes * 1000000);
    while (burst.size() < megabytes * 1000000)
        burst += pattern;
    burst.resize(megabytes * 1000000);
    // Settle the first paint, then measure from a quiet window.
    QElapsedTimer warm;
    warm.start();
    while (warm.elapsed() < 1000)
        app.processEvents(QEventLoop::AllEvents, 50);
    const double before = ResidentMiB();

    StallProbe probe;
    app.longestEventMs = 0;
    std::thread feeder([&] { printer.send(burst); });
    double peak = before;
    while (form.receiveArea().pane().size() < burst.size() && probe.elapsed() < 600000) {
        app.processEvents(QEventLoop::AllEvents, 20);
        peak = std::max(peak, ResidentMiB());
    }
    const qint64 took = probe.elapsed();
    feeder.join();
    // A moment for the last repaint.
    while (probe.elapsed() < took + 500)
        app.processEvents(QEventLoop::AllEvents, 20);
    probe.stop();
    const double shown = ResidentMiB();
    const bool whole = form.receiveArea().pane().bytesToSave() == burst;
    form.receiveArea().Button9Click();
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 500)
        app.processEvents(QEventLoop::AllEvents, 20);
    const double cleared = ResidentMiB();
    std::printf("burst of %zu MB in %.1f s, all in the pane: %s\n", megabytes, double(took) / 1000.0,
                whole ? "yes" : "NO");
    std::printf("memory: %.1f MiB before, %.1f MiB shown (+%.1f; peak +%.1f; goal +40), %.1f MiB after clearing "
                "(+%.1f; goal +10)\n",
                before, shown, shown - before, peak - before, cleared, cleared - before);
    std::printf("longest user-interface stall: %lld ms (goal: under 100 ms); longest single event: %lld ms\n",
                static_cast<long long>(probe.worst()), static_cast<long long>(app.longestEventMs));
    return whole ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApp app(argc, argv);
    kova::SetUpApplication(app, kova::Language::Chinese);
    const bool burst = argc > 1 && std::string(argv[1]) == "burst";
    const int seconds = argc > 1 && !burst ? std::atoi(argv[1]) : 60;
    constexpr int kRate = 11520;
    if (argc > 2 && std::string(argv[2]) == "idle") {
        StallProbe probe;
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        app.exec();
        std::printf("idle event loop, %d s: longest timer delay %lld ms\n", seconds,
                    static_cast<long long>(probe.worst()));
        return 0;
    }

    kova::sim::SimPrinter printer;
    std::string error;
    if (!printer.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    kova::RecordingPrompt prompt;
    kova::TMainForm form(&prompt);
    form.show();
    kova::SerialSpec spec;
    spec.port = printer.path();
    spec.baud = kova::BaudRate::Bps115200;
    bool opened = false;
    form.session().worker().run([&](kova::PortIO& io) { opened = io.link().open(spec).ok(); });
    if (!opened)
        return 1;
    form.m_commonModeClick();
    if (burst) {
        if (argc > 3 && std::string(argv[3]) == "hex")
            form.receiveArea().Cb_ShowHex1Click(true);
        return Burst(app, form, printer, argc > 2 ? static_cast<std::size_t>(std::atoi(argv[2])) : 10,
                     argc > 3 && std::string(argv[3]) == "short");
    }

    // Printer output: status lines, GBK text, zero bytes; what a chatty printer sends.
    const std::string pattern = std::string("STATUS 00 OK\r\n打印机就绪\0\x02", 29);
    std::string sent;
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        auto& clock = kova::SystemClock::instance();
        const auto start = clock.now();
        std::size_t total = 0;
        while (feeding) {
            const auto due = static_cast<std::size_t>((clock.now() - start) * kRate / 1000);
            std::string chunk;
            while (total < due) {
                chunk += pattern[total % pattern.size()];
                ++total;
            }
            if (!chunk.empty()) {
                printer.send(chunk);
                sent += chunk;
            }
            clock.sleep(10);
        }
    });

    StallProbe probe;
    // The first second holds the window's first paint (fonts loading): not the flood's doing.
    QTimer::singleShot(1000, [&] {
        probe.reset();
        app.longestEventMs = 0;
    });
    QTimer::singleShot(seconds * 1000, [&] { feeding = false; });
    QTimer done;
    qint64 stall = 0, slowest = 0;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!feeding && form.receiveArea().pane().size() >= sent.size()) {
            // Taken before quitting: quitting closes the window, which is no part of the flood.
            stall = probe.worst();
            slowest = app.longestEventMs;
            app.quit();
        }
    });
    done.start(100);
    app.exec();
    feeder.join();

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const bool whole = form.receiveArea().pane().bytes() == sent;
    std::printf("receive flood %d s at %d bytes/s: %zu bytes, all in the pane: %s\n", seconds, kRate,
                sent.size(), whole ? "yes" : "NO");
    std::printf("longest user-interface stall: %lld ms (goal: under 100 ms); longest single event: %lld ms; "
                "peak memory %.1f MiB\n",
                static_cast<long long>(stall), static_cast<long long>(slowest),
                double(ru.ru_maxrss) / 1024.0);
    return whole ? 0 : 1;
}
