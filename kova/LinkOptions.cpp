/*
 * LinkOptions and CliLink turn the command line into a printer link for one command. LinkOptions
 * registers and checks the link options with CLI11, opens the --log file once, and builds the
 * LinkSpec. CliLink opens that spec on its worker thread, hooks the traffic log into the link and
 * into interrupt flushing, and sends bytes that arrive unasked to stderr or stdout. The options
 * must be parsed before CliLink::open, and open must succeed before run or receiveFor do anything
 * useful. Every write to stdout and stderr goes whole under one mutex.
 */
#include <cerrno>
#include <filesystem>
#include <mutex>

#include <unistd.h>

#include "platform/Language.h"
#include "Interrupt.h"
#include "Kova.h"
#include "link/LinkConnect.h"
#include "text/stringoperation.h"

namespace kova::cli {

void LinkOptions::addTo(CLI::App& cmd)
{
    auto* serial =
        cmd.add_option("--port", port, "Serial port: a device path, or COMn meaning /dev/ttyS{n-1}");
    auto* lpt = cmd.add_option("--parallel", parallel, "Parallel port: LPT1 or LPT2")
                    ->check(CLI::IsMember({"LPT1", "LPT2"}));
    auto* usbOpt = cmd.add_option("--usb", usb,
                                  "USB printer: api:N (the maker's interface, RIVUD-N) or class:N "
                                  "(the N-th printer of $KOVA_USBLP_DIR, default /dev/usb)")
                       ->check([](const std::string& s) {
                           // For api, exactly one digit 1 to 8 is allowed; for class, one to three
                           // digits after "class:". Example: "class:12" passes, while "class:" and
                           // "class:1234" fail on length.
                           const bool api =
                               s.rfind("api:", 0) == 0 && s.size() == 5 && s[4] >= '1' && s[4] <= '8';
                           const bool cls = s.rfind("class:", 0) == 0 && s.size() > 6 && s.size() < 10 &&
                                            s.find_first_not_of("0123456789", 6) == std::string::npos;
                           return api || cls ? std::string() : "expected api:1 … api:8 or class:N";
                       });
    // The three kinds of port exclude one another at parse time, so spec() never has to choose
    // between two that were both given.
    serial->excludes(lpt)->excludes(usbOpt);
    lpt->excludes(usbOpt);
    cmd.add_option("--baud", baud, "2400, 4800, 9600, 19200, 38400, 56000, 57600 or 115200")
        ->check([](const std::string& s) {
            try {
                // stoi throws on text that is not a number or is out of range, and both cases are
                // reported as "not a number". BaudFromRate gives nothing for any rate outside the
                // eight.
                return BaudFromRate(std::stoi(s))
                           ? std::string()
                           : s + " is not one of the eight rates (2400, 4800, 9600, 19200, "
                                 "38400, 56000, 57600, 115200)";
            } catch (const std::exception&) {
                return std::string("not a number");
            }
        });
    cmd.add_option("--data-bits", dataBits, "7 or 8")->check(CLI::IsMember({7, 8}));
    cmd.add_option("--stop-bits", stopBits, "1 or 2")->check(CLI::IsMember({1, 2}));
    cmd.add_option("--parity", parity, "none, odd or even")->check(CLI::IsMember({"none", "odd", "even"}));
    cmd.add_option("--flow", flow, "hardware or software")->check(CLI::IsMember({"hardware", "software"}));
    cmd.add_flag("--test", test, "Probe the printer with STX k after opening");
    cmd.add_flag("--verbose", verbose, "Show stale input moved aside before a command");
    cmd.add_flag("--hex-out", hexOut, "Show received bytes as the receive pane's hex view");
    cmd.add_option("--log", logPath, "Append the link's traffic, both ways and time-stamped, to FILE")
        ->type_name("FILE");
}

LinkOptions::~LinkOptions()
{
    // The last holder of a log file says whether every line reached it.
    if (logFile_ && logFile_.use_count() == 1 && !logFile_->error().empty())
        Report(std::string(kTrafficLogFailText) + "\n" + logFile_->error());
}

void LinkOptions::copyTo(LinkOptions& to) const
{
    // This assignment copies only the LinkChoices part; the target keeps its own logTag and
    // filesInUse. The open log file is shared, not reopened.
    static_cast<LinkChoices&>(to) = *this;
    to.logFile_ = logFile_;
}

namespace {

// One file under two names (a link, "./", a hard link), or one path for a file yet to come.
bool SameFile(const std::string& a, const std::string& b)
{
    // equivalent fails when either path does not exist yet. The weakly canonical comparison then
    // still catches a --log path naming a file the command is about to create.
    std::error_code ec, eca, ecb;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    const auto fa = std::filesystem::weakly_canonical(a, eca);
    const auto fb = std::filesystem::weakly_canonical(b, ecb);
    return !eca && !ecb && fa == fb;
}

} // namespace

int LinkOptions::openLog() const
{
    // There is no log without --log, and an already open log is kept, so a second call (from open,
    // or after copyTo) does nothing.
    if (logPath.empty() || logFile_)
        return kOk;
    for (const std::string& file : filesInUse) {
        if (!file.empty() && SameFile(logPath, file)) {
            Report(Arg(Tr(QT_TRANSLATE_NOOP("kova", "--log 不能写入命令要读写的文件: %1")), {file}));
            return kBadInput;
        }
    }
    auto file = std::make_shared<TrafficFile>();
    std::string error;
    if (!file->open(logPath, error)) {
        Report(std::string(kTrafficLogFailText) + "\n" + error);
        return kBadInput;
    }
    logFile_ = std::move(file);
    return kOk;
}

std::optional<LinkSpec> LinkOptions::spec() const
{
    // Precedence is parallel, then USB, then serial. "api:3" gives a UsbApiSpec named "RIVUD-3";
    // "class:2" gives a UsbClassSpec with index 1 and name "2".
    if (!parallel.empty())
        return ParallelSpec{parallel};
    if (usb.rfind("api:", 0) == 0)
        return UsbApiSpec{"RIVUD-" + usb.substr(4)};
    if (!usb.empty()) {
        // This relies on the --usb check having left only one to three digits after "class:".
        const int n = std::stoi(usb.substr(6));
        return UsbClassSpec{n - 1, std::to_string(n)};
    }
    if (port.empty()) {
        Report(Tr(QT_TRANSLATE_NOOP("kova", "请给出一个端口: --port, --parallel 或 --usb")));
        return std::nullopt;
    }
    SerialSpec s;
    s.port = port;
    // The 38400 fallback applies only to a rate BaudFromRate rejects, which the --baud check
    // already refuses at parse.
    s.baud = BaudFromRate(baud).value_or(BaudRate::Bps38400);
    s.dataBits = dataBits == 7 ? DataBits::Seven : DataBits::Eight;
    s.stopBits = stopBits == 2 ? StopBits::Two : StopBits::One;
    s.parity = parity == "odd" ? Parity::Odd : parity == "even" ? Parity::Even : Parity::None;
    s.flow = flow == "hardware" ? Flow::Hardware : Flow::Software;
    s.test = test;
    return s;
}

// worker_ is built from link_, so link_ must be declared before it; traffic_ is declared before
// link_ so that it is destroyed after the link.
CliLink::CliLink(const LinkOptions& options) : options_(options), worker_(link_)
{
    worker_.subscribe(this);
}

// The listener is dropped and the worker stopped before any member goes away. The log leaves the
// interrupt set before traffic_ is destroyed, so the signal thread never flushes a dead log.
CliLink::~CliLink()
{
    worker_.unsubscribe(this);
    worker_.stop();
    if (traffic_)
        ForgetOnInterrupt(traffic_.get());
}

int CliLink::open()
{
    const std::optional<LinkSpec> spec = options_.spec();
    if (!spec)
        return kBadInput;
    // The spec is checked first, so a missing port never creates or truncates nothing in the log
    // file.
    if (int st = options_.openLog(); st != kOk)
        return st;
    if (std::shared_ptr<TrafficFile> file = options_.logFile()) {
        // The log is attached before the link is opened, so the opening exchange is already
        // recorded.
        traffic_ = std::make_unique<TrafficLog>(link_.clock());
        traffic_->setSink([file, tag = options_.logTag](const TrafficLine& line) {
            file->write(tag + FormatTrafficLine(line) + "\n");
        });
        link_.SetTrafficLog(traffic_.get());
        FlushOnInterrupt(traffic_.get());
    }
    ConnectResult r;
    worker_.run([&](PortIO& io) { r = io.link().open(*spec); });
    if (r.ok())
        return kOk;
    // The port dialog keeps its own English words; here they read in the interface's language.
    std::string message = r.message;
    if (const std::string_view english = kMsgUsbApiNotOpen; message.starts_with(english))
        message.replace(0, english.size(), Tr(QT_TRANSLATE_NOOP("kova", "无法打开USB端口!")));
    Report(message);
    // Failures on parallel and USB links are always kNoLink; on a serial link, a bad name gives
    // kBadInput and a failed STX k probe gives kFailed.
    if (!std::holds_alternative<SerialSpec>(*spec))
        return kNoLink;
    switch (r.outcome) {
    case ConnectOutcome::BadName: return kBadInput;
    case ConnectOutcome::TestFailed: return kFailed;
    default: return kNoLink;
    }
}

int CliLink::run(const std::function<int(PortIO&)>& body)
{
    // status stays kFailed if the worker never runs the body.
    int status = kFailed;
    worker_.run([&](PortIO& io) { status = body(io); });
    return status;
}

void CliLink::received(const std::string& bytes)
{
    // With printArrivals set, bytes are results on stdout; otherwise they are shown on stderr only
    // with --verbose, and dropped without it.
    if (print_)
        PrintReceived(bytes, options_.hexOut);
    else if (options_.verbose)
        PrintErr("kova: " +
                 Arg(Tr(QT_TRANSLATE_NOOP("kova", "先前的输入: %1")),
                     {options_.hexOut ? BytesToHexView(bytes, bytes.size()) : bytes}) +
                 "\n");
}

bool CliLink::receiveFor(std::int64_t forMs, const std::function<bool()>& stop)
{
    Clock& clock = SystemClock::instance();
    // When forMs is negative, end is never consulted; the loop then ends only on stop() or on a
    // lost link.
    const std::int64_t end = clock.now() + forMs;
    for (;;) {
        if (!link_.opened())
            return false;
        if ((stop && stop()) || (forMs >= 0 && clock.now() >= end))
            break;
        // The wait is cut into steps of at most 20 ms, shorter at the deadline, so stop() and a
        // lost link are noticed within one step.
        clock.sleep(forMs >= 0 ? std::min<std::int64_t>(20, end - clock.now()) : 20);
    }
    // A job takes the link only after handing on what has come.
    worker_.run([](PortIO&) {});
    return link_.opened();
}

namespace {

std::mutex outputMutex;

void WriteWhole(int fd, std::string_view text)
{
    std::lock_guard lock(outputMutex);
    // Partial writes are continued from where they stopped, and an interrupted write is retried.
    // Any other failure or a zero-byte write drops the rest of the text.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a closed pipe: nobody reads any more
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

void PrintOut(std::string_view text)
{
    WriteWhole(STDOUT_FILENO, text);
}

void PrintErr(std::string_view text)
{
    WriteWhole(STDERR_FILENO, text);
}

void Report(const std::string& message)
{
    std::string text = "kova: ";
    // Every line after the first is indented two spaces under the "kova: " prefix. Example: "A\nB"
    // becomes "kova: A\n  B\n".
    for (char c : TrLines(message)) {
        text += c;
        if (c == '\n')
            text += "  ";
    }
    PrintErr(text + "\n");
}

void PrintReceived(const std::string& bytes, bool hex)
{
    // Received bytes are shown as they came, escapes and all: never decoded.
    PrintOut(hex ? BytesToHexView(bytes, bytes.size()) : bytes);
}

} // namespace kova::cli
