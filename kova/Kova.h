#pragma once
// Shared by kova's subcommands: exit statuses, link options, output sinks.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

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
    // Opens the link as the port settings dialog does; on failure prints the
    // message and returns the exit status, else kOk.
    int open(PortIO& link) const;

private:
    mutable std::unique_ptr<ReceiveSink> sink_;
    mutable std::shared_ptr<TrafficFile> logFile_;
    mutable std::unique_ptr<TrafficLog> traffic_;
};

// Text to standard output or error in one write under one lock, so that
// printers served in parallel never tear each other's lines.
void PrintOut(std::string_view text);
void PrintErr(std::string_view text);

// Prints the system's message first, then any detail lines, on stderr.
void Report(const std::string& message);

// Writes received bytes to stdout as they are, or as the receive pane's hex view.
void PrintReceived(const std::string& bytes, bool hex);

// Reads as the receive thread does until deadlineMs passes (forever when < 0)
// or stop is set; false when the link was lost.
bool Receive(PortIO& link, std::int64_t forMs, bool hex, const volatile int* stop = nullptr);

void AddTerminalCommands(CLI::App& app, int& status);
void AddDeviceTestCommands(CLI::App& app, int& status);
void AddQuickCommands(CLI::App& app, int& status);
void AddDownloadCommand(CLI::App& app, int& status);
void AddConfigCommands(CLI::App& app, int& status);

} // namespace kova::cli
