/*
 * Runs the terminal's send and receive work on threads of their own, each recorded in a Worker on
 * the mutex-guarded workers_ list. Send_Thread lets one send run at a time through sending_ and
 * writes its bytes one by one, handing the button and failure steps to the UI thread.
 * Receive_Thread starts a poller tied to the current generation; the poller ends when
 * ReceiveRunning clears or StopReceiving or Shutdown bumps generation_. reap joins and drops
 * finished workers each time a new one starts, and Shutdown takes the whole list and joins every
 * thread in it.
 */
#include "terminal/Workers.h"

namespace kova {

Workers::Workers(PortIO& link, UiDispatcher& ui, WorkerHost& host, Clock& clock)
    : link_(link), ui_(ui), host_(host), clock_(clock)
{
}

Workers::~Workers()
{
    // Joins every listed thread, so no worker keeps running on the link, dispatcher or host
    // references after this object is gone.
    Shutdown();
}

void Workers::reap()
{
    // Only workers whose lambda has already set done are joined, so the join returns right away;
    // running workers stay on the list.
    std::lock_guard lock(mu_);
    for (auto it = workers_.begin(); it != workers_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Workers::Send_Thread(std::string bytes)
{
    // exchange returns the old value: true means a send is under way and nothing starts; false
    // means the flag is now set, and only the new thread clears it.
    if (sending_.exchange(true))
        return false; // one send at a time: both share the link and SendBuffer
    // Called before taking mu_ because reap locks mu_ itself and std::mutex cannot be locked twice
    // by one thread.
    reap();
    std::lock_guard lock(mu_);
    auto& w = workers_.emplace_back(std::make_unique<Worker>());
    Worker* self = w.get();
    // self stays valid because the unique_ptr keeps the Worker at a fixed address until reap
    // erases it, which happens only after done is set.
    self->thread = std::thread([this, self, bytes = std::move(bytes)]() mutable {
        sendBody(std::move(bytes));
        // sending_ is cleared before done, so a new send may be admitted while this thread is
        // still finishing its last statement.
        sending_ = false;
        self->done = true;
    });
    return true;
}

void Workers::sendBody(std::string bytes)
{
    ui_.runOnUi([this] { host_.setSendEnabled(false); });
    SendRunning = true;
    link_.WriteTimeout = kSendWriteTimeout;
    SendCount = static_cast<int>(bytes.size());
    // The NUL goes after the bytes, but SendCount was taken first, so the loop never writes it:
    // "AB" gives SendCount 2 and a buffer of "AB\0".
    SendBuffer = std::move(bytes) + '\0';
    auto failed = [this] {
        // The port state is read on this thread when the failure happens, before the UI step runs.
        const bool lost = !link_.PortOpened;
        ui_.runOnUi([this, lost] {
            host_.sendFailed();
            if (lost)
                host_.linkLost();
        });
    };
    bool ok = true;
    // The loop ends at the first failed write, and ok stays false for the report below.
    for (int i = 0; i < SendCount && ok; ++i) {
        if (!SendRunning)
            break; // closing: the rest passes unwritten
        // Writing one byte per call means a cleared SendRunning stops the send within one byte.
        ok = link_.WritePort(&SendBuffer[static_cast<std::size_t>(i)], 1);
    }
    // Bytes the kernel took may never reach a printer that went away.
    if (ok && SendRunning && SendCount > 0)
        ok = link_.FinishWrites(kSendWriteTimeout);
    // A stop through SendRunning leaves ok true, so a stopped send is never reported as failed.
    if (!ok)
        failed();
    // The send controls are turned back on in every case: after success, failure or a stop.
    ui_.runOnUi([this] { host_.setSendEnabled(true); });
}

void Workers::Receive_Thread()
{
    // Without the flag no thread is started at all.
    if (!ReceiveRunning)
        return;
    reap();
    // The generation is taken before the thread exists, so a StopReceiving that comes before the
    // poller's first check still ends it.
    const std::uint64_t generation = generation_.load();
    std::lock_guard lock(mu_);
    auto& w = workers_.emplace_back(std::make_unique<Worker>());
    Worker* self = w.get();
    self->receiver = true;
    self->thread = std::thread([this, self, generation] {
        receiveBody(generation);
        self->done = true;
    });
}

void Workers::receiveBody(std::uint64_t generation)
{
    // A newer poller (generation) or a cleared flag ends this one: two pollers
    // would split the printer's reply between them.
    auto wanted = [&] { return ReceiveRunning && generation_.load() == generation; };
    while (wanted()) {
        // Each poll comes after a kReceivePollMs (100 ms) sleep, so a poller notices a stop only
        // when it wakes.
        clock_.sleep(kReceivePollMs);
        // Stopped while asleep: what came is the exchange's now.
        if (!wanted())
            break;
        // Everything pending, nothing purged: a terminal must not lose bytes.
        std::string text = link_.ReadPending();
        if (!text.empty())
            ui_.runOnUi([this, &text] { host_.ShowReceived(text); });
        if (link_.Lost()) {
            // Only the current poller reports the lost link; a poller that has been replaced or
            // stopped just ends.
            if (generation_.load() == generation)
                ui_.runOnUi([this] { host_.linkLost(); });
            return;
        }
    }
}

void Workers::StopReceiving()
{
    ReceiveRunning = false;
    // Bumping the generation also ends old pollers when ReceiveRunning has been set again for a
    // new one.
    ++generation_;
}

bool Workers::WaitReceiversStopped(Clock& waits, std::int64_t timeoutMs)
{
    // The deadline and the sleeps below use the caller's clock, not clock_.
    const std::int64_t end = waits.now() + timeoutMs;
    for (;;) {
        bool running = false;
        {
            std::lock_guard lock(mu_);
            for (const auto& w : workers_)
                running = running || (w->receiver && !w->done);
        }
        if (!running)
            return true;
        if (waits.now() >= end)
            return false;
        // Waits 2 ms between scans through the given clock.
        waits.sleep(2);
    }
}

void Workers::Shutdown()
{
    ReceiveRunning = false;
    SendRunning = false;
    // Both flags go off first so the send loop and the polls end at their next check; the bumped
    // generation covers any poller started later.
    ++generation_;
    std::list<std::unique_ptr<Worker>> all;
    {
        std::lock_guard lock(mu_);
        all.swap(workers_);
    }
    // The threads are joined outside mu_, so reap and WaitReceiversStopped are not blocked during
    // the joins.
    for (auto& w : all)
        w->thread.join();
}

} // namespace kova
