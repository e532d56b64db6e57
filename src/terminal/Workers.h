#pragma once
// The terminal's two workers: the send thread writes the send area one byte
// at a time; the receive thread polls the link and hands what came to the
// window. Their window steps run on the user-interface thread.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "link/PortIO.h"
#include "platform/UiDispatcher.h"

namespace kova {

// What the workers need of the window; every call runs on the UI thread.
class WorkerHost {
public:
    virtual ~WorkerHost() = default;
    virtual void setSendEnabled(bool enabled) = 0; // Tb_Send and m_send
    virtual void sendFailed() = 0; // "数据发送失败"
    virtual void ShowReceived(const std::string& chunk) = 0;
    virtual void linkLost() = 0; // the device went away
};

inline constexpr std::uint32_t kSendWriteTimeout = 1000;
inline constexpr int kReceivePollMs = 100;

class Workers {
public:
    Workers(PortIO& link, UiDispatcher& ui, WorkerHost& host, Clock& clock = SystemClock::instance());
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    std::atomic<bool> SendRunning{false};
    std::atomic<bool> ReceiveRunning{false};
    // Written and read by the send thread only, between its hand-overs.
    std::string SendBuffer;
    int SendCount = 0;

    // Starts sending the bytes unless a send is running; the caller has
    // checked PortOpened.
    bool Send_Thread(std::string bytes);
    bool sending() const { return sending_.load(); }
    // Starts a poller; ReceiveRunning must be set first, as the window does.
    void Receive_Thread();
    // Ends every poller after its current step; a new one may start at once.
    void StopReceiving();
    // After StopReceiving: true once no poller runs any more, so that an
    // exchange can write and read the link alone. waits keeps the calling
    // thread's hand-overs going (a poller may be handing a chunk over to it).
    bool WaitReceiversStopped(Clock& waits, std::int64_t timeoutMs = 2000);
    // For closing: flags off, then waits for every worker (the dispatcher must
    // already refuse hand-overs, or a worker could wait on the closing window).
    void Shutdown();

private:
    void sendBody(std::string bytes);
    void receiveBody(std::uint64_t generation);
    void reap();

    PortIO& link_;
    UiDispatcher& ui_;
    WorkerHost& host_;
    Clock& clock_;
    std::atomic<bool> sending_{false};
    std::atomic<std::uint64_t> generation_{0};
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
        bool receiver = false;
    };
    std::mutex mu_;
    std::list<std::unique_ptr<Worker>> workers_;
};

} // namespace kova
