#pragma once
// Shared by kova's subcommands: exit statuses, link options, output sinks.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "link/Link.h"
#include "link/LinkWorker.h"
#include "link/PortIO.h"
#include "link/SerialConnect.h"

namespace kova::cli {

enum Exit : int { kOk = 0, kFailed = 1, kBadInput = 2, kNoLink = 3 };

// The link as the command line chose it: plain values, copied whole.
struct LinkChoices {
    std::string port;
    std::string parallel; // LPT1 or LPT2
    std::string usb;      // api:N or class:N
    int baud = 38400;
    int dataBits = 8;
    int stopBits = 1;
    std::string parity = "none";
    std::string flow = "hardware";
    bool test = false;
    bool verbose = false;
    bool hexOut = false;
    std::string logPath;
};

struct LinkOptions : LinkChoices {
    // Put before each log line when several links share one log file.
    std::string logTag;
    // The files the command reads or writes: --log may name none of them.
    std::vector<std::string> filesInUse;

    LinkOptions() = default;
    ~LinkOptions();
    LinkOptions(const LinkOptions&) = delete;
    LinkOptions& operator=(const LinkOptions&) = delete;

    void addTo(CLI::App& cmd);
    // The same link choices and the same log file.
    void copyTo(LinkOptions& to) const;
    // Opens the --log file, if any and not open yet; else prints why and
    // returns the exit status. open() does it too.
    int openLog() const;
    // The link these options name; nothing, with the reason printed, when
    // they name none.
    std::optional<LinkSpec> spec() const;
    // Where the traffic goes: null without --log.
    std::shared_ptr<TrafficFile> logFile() const { return logFile_; }

private:
    mutable std::shared_ptr<TrafficFile> logFile_;
};

// The printer link of one command: the link, the one thread that does its
// I/O, its traffic log, and what becomes of bytes that come unasked (shown
// on standard error with --verbose, or printed as results once asked for).
class CliLink final : private LinkWorker::Listener {
public:
    explicit CliLink(const LinkOptions& options);
    ~CliLink() override;
    CliLink(const CliLink&) = delete;
    CliLink& operator=(const CliLink&) = delete;

    // Opens the link as the port settings dialog does; on failure prints the
    // message and returns the exit status, else kOk.
    int open();
    // body on the link's thread; its result.
    int run(const std::function<int(PortIO&)>& body);
    // From now on (on the link's thread) what comes unasked is a result on
    // standard output.
    void printArrivals() { print_ = true; }
    // Waits forMs (forever when < 0) or until stop() says so, while what
    // comes is printed; false when the link was lost.
    bool receiveFor(std::int64_t forMs, const std::function<bool()>& stop = {});
    Link& link() { return link_; }

private:
    void received(const std::string& bytes) override;
    void lost(const LinkState&) override {}

    const LinkOptions& options_;
    std::unique_ptr<TrafficLog> traffic_; // outlives the link
    Link link_;
    std::atomic<bool> print_{false};
    LinkWorker worker_;
};

// Text to standard output or error in one write under one lock, so that
// printers served in parallel never tear each other's lines.
void PrintOut(std::string_view text);
void PrintErr(std::string_view text);

// Prints the system's message first, then any detail lines, on stderr.
void Report(const std::string& message);

// Writes received bytes to stdout as they are, or as the receive pane's hex view.
void PrintReceived(const std::string& bytes, bool hex);


void AddTerminalCommands(CLI::App& app, int& status);
void AddDeviceTestCommands(CLI::App& app, int& status);
void AddQuickCommands(CLI::App& app, int& status);
void AddDownloadCommand(CLI::App& app, int& status);
void AddConfigCommands(CLI::App& app, int& status);

} // namespace kova::cli
