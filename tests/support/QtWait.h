#pragma once
// For form tests: the event loop runs until a condition holds, so what a
// job of the link's worker sends back reaches the form.
#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QWidget>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "link/Link.h"
#include "link/LinkWorker.h"
#include "link/SerialConnect.h"

namespace kova::test {

// False when timeoutMs passed first.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    return true;
}

// Opens a link on its worker, as the port settings dialog does.
inline bool OpenOn(LinkWorker& worker, const LinkSpec& spec)
{
    ConnectResult r;
    worker.run([&](PortIO& io) { r = io.link().open(spec); });
    return r.ok();
}

// Closes every modal window that opens from now on, noting its name.
class ModalCloser : public QObject {
public:
    QStringList opened;
    ModalCloser() { startTimer(10); }

protected:
    void timerEvent(QTimerEvent*) override
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            modal->close();
        }
    }
};

// A link and its worker, opened on a path (the simulator's terminal).
struct WorkerLink {
    explicit WorkerLink(SerialDriver& driver = PosixSerialDriver::instance(), Clock& clock = SystemClock::instance(),
                        LinkLibraries libraries = {})
        : link(driver, clock, libraries)
    {
    }
    bool open(const LinkSpec& spec) { return OpenOn(worker, spec); }
    bool openSerial(const std::string& path, BaudRate baud = BaudRate::Bps115200)
    {
        SerialSpec spec;
        spec.port = path;
        spec.baud = baud;
        return open(spec);
    }
    Link link;
    LinkWorker worker{link};
};

} // namespace kova::test
