// The link's one I/O thread: jobs have the link to themselves, and what the
// printer says unasked goes to the listeners, whole and in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

#include "SimPrinter.h"
#include "config/ConfigRig.h"
#include "config/Exchange.h"
#include "download/DownLoad.h"
#include "link/FakeSerial.h"
#include "link/LinkWorker.h"
#include "support/TempDir.h"
#include "terminal/QuickCommands.h"
#include "terminal/Send.h"

namespace kova::test {
namespace {

// What the listeners heard, from the worker's thread.
struct Heard final : LinkWorker::Listener {
    // Guards bytes and losses: the worker thread calls received and lost while the test reads
    // them.
    std::mutex mu;
    std::string bytes;
    int losses = 0;
    void received(const std::string& b) override
    {
        std::lock_guard lock(mu);
        bytes += b;
    }
    void lost(const LinkState&) override
    {
        std::lock_guard lock(mu);
        ++losses;
    }
    // Returns a copy, so the test compares a snapshot taken under the lock.
    std::string text()
    {
        std::lock_guard lock(mu);
        return bytes;
    }
};

// Polls done every 2 ms of real time and returns true as soon as it holds; returns false once more
// than ms milliseconds (default 5000) have passed without it.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    for (auto end = SystemClock::instance().now() + ms; !done(); SystemClock::instance().sleep(2))
        if (SystemClock::instance().now() > end)
            return false;
    return true;
}

// A printer on a virtual clock: "\x02Q<d>" is answered "R<d>\r\n" 30 ms
// later, and it says "u<k>;" at the times it is given, but not within 300 ms
// of a command, as the simulated printer: such a remark waits.
class PolitePrinter final : public SerialDriver {
public:
    // remarksAt must be sorted, because updateLocked only looks at the front.
    PolitePrinter(ManualClock& clock, std::vector<std::int64_t> remarksAt)
        : clock_(clock), remarksAt_(remarksAt.begin(), remarksAt.end())
    {
    }
    // Every open succeeds whatever the path, and all ports share this printer's state.
    std::unique_ptr<SerialPort> open(const std::string&, const LineSettings&, OsError&) override
    {
        return std::make_unique<Port>(*this);
    }
    std::string said()
    {
        std::lock_guard lock(mu_);
        return said_;
    }
    bool allSaid()
    {
        std::lock_guard lock(mu_);
        return remarksAt_.empty();
    }

private:
    // Caller holds mu_. Due replies go to input first. A remark is released only once no reply is
    // pending and the quiet time after the last write has passed, so it never falls between a
    // command and its reply.
    void updateLocked()
    {
        const std::int64_t now = clock_.now();
        while (!replies_.empty() && replies_.front().first <= now) {
            input_ += replies_.front().second;
            replies_.pop_front();
        }
        while (!remarksAt_.empty() && remarksAt_.front() <= now && replies_.empty() && now >= quietFrom_) {
            std::string remark(1, 'u'); // built up: GCC 12 at -O3 warns falsely about "u" + temporary
            // Remarks are numbered 1, 2, … in the order said, and said_ keeps them all for
            // comparison with what was heard.
            remark += std::to_string(++remarks_);
            remark += ';';
            input_ += remark;
            said_ += remark;
            remarksAt_.pop_front();
        }
    }
    void writtenLocked(std::string_view bytes)
    {
        // Accumulates across writes, so a command split over several writeSome calls is answered
        // once all three bytes are in.
        command_ += bytes;
        // Every write, not only a whole command, restarts the quiet time.
        quietFrom_ = clock_.now() + sim::kChatterQuietMs;
        while (command_.size() >= 3 && command_.compare(0, 2, "\x02Q") == 0) {
            // The reply is due 30 ms after the write: "\x02Q3" written at 100 is answered "R3\r\n"
            // at 130.
            replies_.emplace_back(clock_.now() + 30, std::string("R") + command_[2] + "\r\n");
            command_.erase(0, 3);
        }
    }

    class Port final : public SerialPort {
    public:
        explicit Port(PolitePrinter& p) : p_(p) {}
        IoStatus writeSome(std::string_view bytes, std::size_t& taken) override
        {
            std::lock_guard lock(p_.mu_);
            p_.writtenLocked(bytes);
            taken = bytes.size();
            return IoStatus::Ok;
        }
        IoStatus readSome(std::size_t max, std::string& out) override
        {
            std::lock_guard lock(p_.mu_);
            p_.updateLocked();
            const std::size_t n = std::min(max, p_.input_.size());
            out += p_.input_.substr(0, n);
            p_.input_.erase(0, n);
            return IoStatus::Ok;
        }
        IoStatus waitWritable(int) override { return IoStatus::Ok; }
        // Time passes only here: each empty check advances the shared clock by 1 ms, which is what
        // lets replies and remarks come due.
        IoStatus waitReadable(int timeoutMs) override
        {
            std::lock_guard lock(p_.mu_);
            for (int waited = 0;; ++waited) {
                p_.updateLocked();
                if (!p_.input_.empty())
                    return IoStatus::Ok;
                if (waited >= timeoutMs)
                    return IoStatus::TimedOut;
                p_.clock_.advance(1);
            }
        }
        // Writes are taken whole at once, so nothing ever waits to go out.
        std::size_t outputQueued() override { return 0; }
        std::size_t inputPending() override
        {
            std::lock_guard lock(p_.mu_);
            p_.updateLocked();
            return p_.input_.size();
        }
        // Clears only input already delivered; replies that came due but were not yet moved by
        // updateLocked survive.
        void discardInput() override
        {
            std::lock_guard lock(p_.mu_);
            p_.input_.clear();
        }
        int handle() const override { return 9; }

    private:
        PolitePrinter& p_;
    };

    ManualClock& clock_;
    std::mutex mu_;
    std::deque<std::int64_t> remarksAt_;
    std::deque<std::pair<std::int64_t, std::string>> replies_;
    std::string command_;
    std::string input_;
    std::string said_;
    std::int64_t quietFrom_ = 0;
    int remarks_ = 0;
};

TEST(LinkWorker, EachByteLandsInExactlyOnePlace)
{
    // Remarks and queries interleaved at random: every reply whole in its
    // job, every remark heard once, in order, and nothing else heard.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Twelve remark times in [0, 400) ms of virtual time, sorted because PolitePrinter
        // releases them front first.
        std::vector<std::int64_t> remarksAt(12);
        for (std::int64_t& at : remarksAt)
            at = static_cast<std::int64_t>(random() % 400);
        std::sort(remarksAt.begin(), remarksAt.end());
        ManualClock clock;
        PolitePrinter printer(clock, remarksAt);
        Link link(printer, clock);
        ASSERT_TRUE(link.open(FakeSpec()).ok());
        Heard heard;
        LinkWorker worker(link);
        worker.subscribe(&heard);
        for (char id = '0'; id < '6'; ++id) {
            // A random real-time pause varies where each job lands relative to the worker's
            // listening.
            SystemClock::instance().sleep(static_cast<std::int64_t>(random() % 40));
            std::string reply;
            // run waits for the job on the worker's thread, and the reply must be exactly the
            // answer, with no remark mixed in.
            worker.run([&](PortIO& io) {
                io.FlushReply();
                ASSERT_TRUE(io.WritePort(std::string("\x02Q") + id, 1000));
                reply = io.ReadReply(100);
            });
            EXPECT_EQ(reply, std::string("R") + id + "\r\n");
        }
        // Every remark must then have been heard by the listener once and in order, with nothing
        // else heard.
        ASSERT_TRUE(WaitFor([&] { return printer.allSaid() && heard.text() == printer.said(); }))
            << heard.text() << " / " << printer.said();
        worker.unsubscribe(&heard);
    }
}

TEST(LinkWorker, JobsRunInOrderAndAStoppedWorkerDropsTheRest)
{
    ManualClock clock;
    FakeLine line{clock};
    FakeSerialDriver driver{line};
    Link link(driver, clock);
    ASSERT_TRUE(link.open(FakeSpec()).ok());
    std::vector<int> order;
    {
        LinkWorker worker(link);
        // post queues the job without waiting for it.
        for (int i = 0; i < 5; ++i)
            worker.post([&order, i](PortIO&) { order.push_back(i); });
        // run returns once its job ran, and jobs run in order, so the five posted before it have
        // run too.
        EXPECT_TRUE(worker.run([](PortIO&) {}));
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
        worker.stop();
        // After stop, run returns false and the job never runs.
        EXPECT_FALSE(worker.run([&order](PortIO&) { order.push_back(9); }));
        EXPECT_EQ(order.size(), 5u);
    }
    // Its last act closed the link.
    EXPECT_FALSE(link.opened());
    EXPECT_EQ(link.ComHandle(), kNoHandle);
}

// Against the simulated printer on a real terminal.
struct SimWorker {
    // The simulated printer starts before the worker hears anything, and the listener stays
    // subscribed for the fixture's whole life.
    explicit SimWorker(sim::SimOptions o = {}) : printer(std::move(o))
    {
        std::string error;
        EXPECT_TRUE(printer.start(error)) << error;
        worker.subscribe(&heard);
    }
    // Unsubscribes before the members go; worker, declared last, is destroyed first, then heard
    // and link, which it refers to.
    ~SimWorker() { worker.unsubscribe(&heard); }
    bool open(bool test, Flow flow = Flow::Hardware)
    {
        SerialSpec spec;
        spec.port = printer.path();
        spec.baud = BaudRate::Bps115200;
        spec.test = test;
        spec.flow = flow;
        bool ok = false;
        // The link is opened inside a job, on the worker's own thread.
        worker.run([&](PortIO& io) { ok = io.link().open(spec).ok(); });
        return ok;
    }
    sim::SimPrinter printer;
    Link link;
    Heard heard;
    LinkWorker worker{link};
};

// "#1\r\n#2\r\n…": whole status lines, each once, counting up without a gap.
::testing::AssertionResult OnlyStatusLines(const std::string& heard, int last)
{
    static const std::regex line("#([0-9]+)\r\n");
    int expected = -1;
    std::size_t at = 0;
    for (std::sregex_iterator it(heard.begin(), heard.end(), line), end; it != end; ++it) {
        // Each match must start where the previous one ended, so any byte before the first line or
        // between two lines fails.
        if (static_cast<std::size_t>(it->position()) != at)
            return ::testing::AssertionFailure() << "not a status line at " << at << ": " << heard;
        const int n = std::stoi((*it)[1]);
        // The first number may be anything and each one after it must be one more: "#4\r\n#5\r\n"
        // passes, but "#4\r\n#6\r\n" fails expecting #5.
        if (expected >= 0 && n != expected)
            return ::testing::AssertionFailure() << "expected #" << expected << ", heard #" << n;
        expected = n + 1;
        at += static_cast<std::size_t>(it->length());
    }
    // A trailing partial line such as "#7\r" fails here.
    if (at != heard.size())
        return ::testing::AssertionFailure() << "not a status line at " << at << ": " << heard;
    // The last line must be the last one said; an empty text ends with expected -1 and fails for
    // any last from 0 up.
    if (expected - 1 != last)
        return ::testing::AssertionFailure() << "heard up to #" << expected - 1 << ", said " << last;
    return ::testing::AssertionSuccess();
}

TEST(LinkWorkerSim, AChatteringPrinterNeverSpoilsAReply)
{
    sim::SimOptions o;
    // A status line every 15 ms, so each stage below runs among chatter.
    o.chatterEveryMs = 15;
    SimWorker w(o);
    ASSERT_TRUE(w.open(true)); // the probe's "Y" among the chatter
    // Waits for chatter between stages, so each stage starts with lines already flowing.
    ASSERT_TRUE(WaitFor([&] { return w.printer.chatterLines() > 3; }));

    RecordingPrompt prompt;
    w.worker.run([&](PortIO& io) {
        QuickContext q{io, prompt, io.clock()};
        EXPECT_EQ(QueryVersion(q), QuickOutcome::Done);
    });
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{"版本号是:Vexa LP-2824 V1.20"});
    ASSERT_TRUE(WaitFor([&] { return w.printer.chatterLines() > 8; }));

    w.printer.LoadModelADefaults();
    EepromState state = InitialEepromState(ModelA());
    ParamValues values = InitialValues(ModelA(), state);
    w.worker.run([&](PortIO& io) {
        ReplyClock clock(io.link());
        ConfigContext c{io, prompt, clock};
        EXPECT_TRUE(ReadPrinter(ModelA(), c, values, state));
    });
    EXPECT_EQ(prompt.messages().back(), "打印机配置信息读取完毕!");
    EXPECT_EQ(Value(ModelA(), values, "TphWidth"), "0340");
    ASSERT_TRUE(WaitFor([&] { return w.printer.chatterLines() > 12; }));

    TempDir dir;
    const std::string file = dir.file("label.prn");
    // 20000 bytes to download while the printer keeps talking; clearReceived keeps earlier bytes
    // out of the comparison.
    WriteBytes(file, std::string(20000, 'L'));
    w.printer.clearReceived();
    w.worker.run([&](PortIO& io) {
        DownloadContext d{io, prompt, io.clock(), {}};
        EXPECT_EQ(DownloadFile(d, file), DownloadOutcome::Done);
    });
    ASSERT_TRUE(w.printer.waitReceived(20000, 5000));
    EXPECT_EQ(w.printer.received(), std::string(20000, 'L'));

    // The last remarks heard too, then no more said.
    const int before = w.printer.chatterLines();
    // Two more lines past the download, so lines said after the jobs must also reach the listener.
    ASSERT_TRUE(WaitFor([&] { return w.printer.chatterLines() > before + 2; }));
    w.printer.setChatter(0);
    // Chatter has stopped, so said is the last line number, and the heard text must end exactly
    // there.
    const int said = w.printer.chatterLines();
    ASSERT_TRUE(WaitFor([&] { return OnlyStatusLines(w.heard.text(), said); }));
    // From the first line heard after the probe on, nothing was lost.
    EXPECT_TRUE(OnlyStatusLines(w.heard.text(), said));
}

TEST(LinkWorkerSim, SendsEveryByte)
{
    SimWorker w;
    ASSERT_TRUE(w.open(false));
    // The length 5 keeps the embedded NUL and the bytes after it.
    const std::string bytes("\x02k\0\xD6\xD0", 5);
    // Starts as Failed, so only the job can make it Sent.
    SendOutcome outcome = SendOutcome::Failed;
    w.worker.run([&](PortIO& io) { outcome = Send_Thread(io, bytes); });
    EXPECT_EQ(outcome, SendOutcome::Sent);
    ASSERT_TRUE(w.printer.waitReceived(5, 3000));
    EXPECT_EQ(w.printer.received(), bytes);
}

TEST(LinkWorkerSim, HearsAFloodWholeAndALossOnce)
{
    SimWorker w;
    ASSERT_TRUE(w.open(false));
    std::string flood;
    // 3000 bytes cycling through 0–255, with 0x11 and 0x13, the XON and XOFF characters, replaced
    // by 'x'.
    for (int i = 0; i < 3000; ++i)
        flood.push_back(static_cast<char>(i % 256 == 0x11 || i % 256 == 0x13 ? 'x' : i % 256));
    w.printer.send(flood);
    ASSERT_TRUE(WaitFor([&] { return w.heard.text().size() >= flood.size(); }));
    // Byte for byte, with nothing lost or repeated.
    EXPECT_TRUE(w.heard.text() == flood);

    w.printer.vanish();
    ASSERT_TRUE(WaitFor([&] {
        // losses has no accessor, so the test takes heard's lock itself.
        std::lock_guard lock(w.heard.mu);
        return w.heard.losses == 1;
    }));
    // The link itself reports the loss, not only the listener.
    EXPECT_EQ(w.link.state().status, LinkStatus::Lost);
}

TEST(LinkWorkerSim, AStalledPrinterFailsTheSendOnce)
{
    SimWorker w;
    ASSERT_TRUE(w.open(false, Flow::Software));
    // The printer holds XOFF, so with software flow the line may not send.
    w.printer.holdXoff(true);
    w.worker.run([](PortIO&) {}); // the XOFF reaches the line before the send
    SystemClock::instance().sleep(50);
    // Starts as Sent, so the Failed result must come from the job.
    SendOutcome outcome = SendOutcome::Sent;
    w.worker.run([&](PortIO& io) { outcome = Send_Thread(io, std::string(50, 'x')); });
    EXPECT_EQ(outcome, SendOutcome::Failed);
}

} // namespace
} // namespace kova::test
