#include "link/LinkWorker.h"

#include <algorithm>
#include <future>

namespace kova {

namespace {
// Links that can't wait for input are looked at this often.
constexpr int kPollSliceMs = 50;
} // namespace

LinkWorker::LinkWorker(Link& link) : link_(link), thread_([this] { loop(); }) {}

LinkWorker::~LinkWorker()
{
    stop();
}

void LinkWorker::post(Job job)
{
    {
        std::lock_guard lock(mu_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    cv_.notify_all();
}

bool LinkWorker::run(Job job)
{
    // Only the job holds the promise: a job dropped unrun breaks it.
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    post([ran = std::move(ran), job = std::move(job)](PortIO& io) {
        job(io);
        ran->set_value();
    });
    try {
        done.get();
        return true;
    } catch (const std::future_error&) {
        return false; // dropped unrun: the promise went with the job
    }
}

bool LinkWorker::busy() const
{
    std::lock_guard lock(mu_);
    return running_ || !jobs_.empty();
}

void LinkWorker::subscribe(Listener* listener)
{
    std::lock_guard lock(listenersMu_);
    listeners_.push_back(listener);
}

void LinkWorker::unsubscribe(Listener* listener)
{
    std::lock_guard lock(listenersMu_);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void LinkWorker::stop()
{
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mu_);
    jobs_.clear();
}

void LinkWorker::publish(const std::string& bytes)
{
    if (bytes.empty())
        return;
    std::lock_guard lock(listenersMu_);
    for (Listener* l : listeners_)
        l->received(bytes);
}

void LinkWorker::noticeLoss()
{
    const bool open = link_.opened();
    if (wasOpen_ && !open && link_.lost()) {
        const LinkState state = link_.state();
        std::lock_guard lock(listenersMu_);
        for (Listener* l : listeners_)
            l->lost(state);
    }
    wasOpen_ = open;
}

void LinkWorker::loop()
{
    PortIO io(link_, [this](const std::string& stale) { publish(stale); });
    std::unique_lock lock(mu_);
    while (!stopping_) {
        if (jobs_.empty()) {
            lock.unlock();
            listen();
            lock.lock();
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        settle(io);
        job(io);
        job = nullptr; // a waiter hears of a dropped job only once its promise goes
        noticeLoss();
        lock.lock();
        running_ = false;
        cv_.notify_all();
    }
    running_ = false;
    lock.unlock();
    // The thread that did the link's I/O closes it, as the program does at exit.
    link_.close();
}

// What came before the job is nobody's reply.
void LinkWorker::settle(PortIO& io)
{
    if (!link_.opened() || link_.kind() == kPortParallel)
        return;
    publish(io.ReadPending());
    if (link_.kind() != kPortSerial)
        return;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleBoundMs);
    while (link_.opened() && std::chrono::steady_clock::now() < bound && link_.waitInput(kSettleQuietMs))
        publish(io.ReadPending());
}

void LinkWorker::listen()
{
    if (TrafficLog* log = link_.trafficLog())
        log->flushIdle();
    const int kind = link_.kind();
    if (link_.opened() && kind == kPortSerial) {
        const auto start = std::chrono::steady_clock::now();
        if (link_.waitInput(kListenSliceMs)) {
            publish(link_.read(static_cast<std::size_t>(-1)));
            noticeLoss();
            return;
        }
        noticeLoss();
        // A port that answers at once (a fake's clock) still gets its slice
        // of real time, so the idle thread never spins.
        const auto left = std::chrono::milliseconds(kListenSliceMs) - (std::chrono::steady_clock::now() - start);
        std::unique_lock lock(mu_);
        cv_.wait_for(lock, left, [this] { return stopping_ || !jobs_.empty(); });
        return;
    }
    if (link_.opened() && (kind == kPortUsbApi || kind == kPortUsbClass)) {
        publish(link_.read(static_cast<std::size_t>(-1)));
        noticeLoss();
    } else {
        noticeLoss();
    }
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, std::chrono::milliseconds(kPollSliceMs), [this] { return stopping_ || !jobs_.empty(); });
}

} // namespace kova
