#pragma once
// The one thread that does a link's I/O. Everyone else hands it jobs; while
// no job runs it listens and tells its listeners what arrives. A job has
// the link to itself from its start to its end, so its reply can't be taken
// for unsolicited input, nor unsolicited input for its reply.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/Link.h"
#include "link/PortIO.h"

namespace kova {

// How long the idle thread waits for input before it looks for jobs again.
inline constexpr int kListenSliceMs = 20;
// Before a job the line must have been quiet this long (at most
// kSettleBoundMs in all), so that a remark the printer began just before the
// job's command is heard as a remark, not taken into the reply.
inline constexpr int kSettleQuietMs = 10;
inline constexpr int kSettleBoundMs = 100;

class LinkWorker {
public:
    using Job = std::function<void(PortIO&)>;

    // Hears on the worker's thread; must not block (post, don't wait).
    class Listener {
    public:
        virtual ~Listener() = default;
        // Bytes nobody asked for: between jobs, or moved aside by FlushReply.
        virtual void received(const std::string& bytes) = 0;
        // The open link went away (unplugged, closed, hung up).
        virtual void lost(const LinkState& state) = 0;
    };

    explicit LinkWorker(Link& link);
    ~LinkWorker();
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;

    // Queues a job; jobs run one after another, in order.
    void post(Job job);
    // Runs a job and returns once it has ended; false when it never ran (the
    // worker stopped first). Never from a job, never from a thread the
    // listeners or jobs wait for.
    bool run(Job job);
    // A job queued or running.
    bool busy() const;

    void subscribe(Listener* listener);
    // Once it returns, the listener hears nothing more.
    void unsubscribe(Listener* listener);

    // Asks the job under way to end at its next safe point (jobs that can be
    // stopped look at it between blocks); later jobs are dropped.
    void requestStop() { stopping_ = true; }
    bool stopRequested() const { return stopping_.load(); }
    // requestStop, then waits for the thread to end; its last act closes the link.
    void stop();

    Link& link() { return link_; }

private:
    void loop();
    void listen();
    void settle(PortIO& io);
    void publish(const std::string& bytes);
    void noticeLoss();

    Link& link_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    bool running_ = false;
    std::atomic<bool> stopping_{false};
    std::mutex listenersMu_;
    std::vector<Listener*> listeners_;
    bool wasOpen_ = false; // the worker thread's own
    std::thread thread_;
};

} // namespace kova
