/*
 * Ctrl-C and SIGTERM are handled by one detached thread that waits in sigwait. The signals are
 * blocked in every thread that inherits the mask from CatchInterrupts. While any InterruptStops
 * lives, the first signal only sets the flag that stopped() reads. Otherwise, or on a later
 * signal, the thread flushes every registered traffic log and exits with 128 plus the signal
 * number. gMu guards the stopper count and the log set that this thread and the callers share.
 */
#include "Interrupt.h"

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "link/TrafficLog.h"

namespace kova::cli {

namespace {

std::mutex gMu;
std::set<TrafficLog*> gLogs;
int gStoppers = 0;
std::atomic<bool> gStopped{false};

sigset_t Interrupts()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void Wait()
{
    const sigset_t set = Interrupts();
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0)
            continue;
        std::lock_guard lock(gMu);
        // The exchange lets only the first signal under a live stopper be absorbed; a second finds
        // gStopped already true and falls through to the exit.
        if (gStoppers > 0 && !gStopped.exchange(true))
            continue;
        for (TrafficLog* log : gLogs)
            log->flush();
        // As the default action would report it to the shell.
        std::_Exit(128 + sig);
    }
}

} // namespace

void CatchInterrupts()
{
    const sigset_t set = Interrupts();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(Wait).detach();
}

InterruptStops::InterruptStops()
{
    std::lock_guard lock(gMu);
    ++gStoppers;
}

InterruptStops::~InterruptStops()
{
    std::lock_guard lock(gMu);
    --gStoppers;
}

bool InterruptStops::stopped() const
{
    return gStopped.load();
}

void FlushOnInterrupt(TrafficLog* log)
{
    std::lock_guard lock(gMu);
    gLogs.insert(log);
}

void ForgetOnInterrupt(TrafficLog* log)
{
    std::lock_guard lock(gMu);
    gLogs.erase(log);
}

} // namespace kova::cli
