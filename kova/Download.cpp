// kova download: the download button and the upgrade entry, run by the same
// engine transfer, with the bar drawn on standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "CliPrompt.h"
#include "Interrupt.h"
#include "Kova.h"
#include "platform/AppTexts.h"
#include "platform/TextFiles.h"
#include "download/DownLoad.h"
#include "platform/Language.h"

namespace kova::cli {

namespace {

// The bar as a line on standard error: redrawn in place on a terminal, else a
// plain line every ten percent so logs stay short.
class Meter {
public:
    // terminal selects between redrawing one line in place and printing a log line every ten
    // percent.
    Meter(Clock& clock, bool terminal) : clock_(clock), terminal_(terminal) {}

    void update(int bar, std::uint64_t sent, std::uint64_t size)
    {
        // A bar lower than the last one is ignored, so the reset to 0 after the end draws nothing.
        if (bar < lastBar_)
            return; // the bar's reset once the transfer is over
        lastBar_ = bar;
        const std::int64_t now = clock_.now();
        // The first update sets the start time that line() measures speed from.
        if (start_ < 0)
            start_ = now;
        if (terminal_) {
            // Redraws are limited to one per 100 clock ms. The first draw and 100 percent are
            // always drawn.
            if (open_ && bar != 100 && now - lastDraw_ < 100)
                return;
            lastDraw_ = now;
            // "\r" returns to the start of the line, and ESC [K clears what a longer earlier line
            // left behind.
            PrintErr(Cat({"\r", line(bar, sent, size, now), "\x1b[K"}));
            open_ = true;
        } else if (bar - shownBar_ >= 10 || (bar == 100 && shownBar_ != 100)) {
            shownBar_ = bar;
            PrintErr(Cat({"kova: ", line(bar, sent, size, now), "\n"}));
        }
    }

    // Keeps messages off the line being redrawn.
    void endLine()
    {
        if (open_)
            PrintErr("\n");
        open_ = false;
    }

private:
    // Rate is the bytes sent over the seconds since the start, and the time left is the remaining
    // bytes over that rate, rounded. Example: 512 KiB sent in 4 s gives 128.0 KiB/s, and a 1 MiB
    // file shows "0:04" left. With no time elapsed yet, the rate is 0 and "--:--" is shown.
    std::string line(int bar, std::uint64_t sent, std::uint64_t size, std::int64_t now) const
    {
        const double seconds = static_cast<double>(now - start_) / 1000.0;
        const double rate = seconds > 0 ? static_cast<double>(sent) / seconds : 0;
        char left[32] = "--:--";
        if (rate > 0) {
            const auto s = static_cast<long long>(static_cast<double>(size - sent) / rate + 0.5);
            std::snprintf(left, sizeof left, "%lld:%02lld", s / 60, s % 60);
        }
        char text[160];
        std::snprintf(text, sizeof text, "%3d%%  %llu/%llu bytes  %.1f KiB/s  %s left", bar,
                      static_cast<unsigned long long>(sent), static_cast<unsigned long long>(size),
                      rate / 1024.0, left);
        return text;
    }

    Clock& clock_;
    bool terminal_;
    std::int64_t start_ = -1;
    std::int64_t lastDraw_ = 0;
    int lastBar_ = -1;
    int shownBar_ = 0;
    bool open_ = false;
};

// Wraps the command-line prompt so that every message or question first ends the bar's open line;
// file dialogs pass straight through.
class MeterPrompt final : public Prompt {
public:
    MeterPrompt(Prompt& inner, Meter& meter) : inner_(inner), meter_(meter) {}

    void message(const std::string& text, const std::string& caption, Icon icon) override
    {
        meter_.endLine();
        inner_.message(text, caption, icon);
    }
    bool confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices) override
    {
        meter_.endLine();
        return inner_.confirm(text, caption, icon, choices);
    }
    std::optional<FileChoice> openFile(const std::string& filter) override { return inner_.openFile(filter); }
    std::optional<FileChoice> saveFile(const std::string& filter) override { return inner_.saveFile(filter); }

private:
    Prompt& inner_;
    Meter& meter_;
};

// A file the download would refuse goes to it without the upgrade command,
// which would leave the printer waiting for firmware that never comes.
bool WorthUpgrading(const std::string& path)
{
    std::string error;
    const int fd = OpenRegularFile(path, error);
    struct stat st {};
    // ok only when the file opens and fstat reports a size above zero.
    const bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

struct DownloadArgs {
    LinkOptions link;
    std::string file;
    bool upgrade = false;
    bool yes = false;
};

// The upgrade's outcomes map onto exit statuses: Sent is 0, NotOpen is kNoLink, Cancelled is
// kBadInput, and any other outcome is kFailed.
int StatusOf(UpgradeOutcome outcome)
{
    switch (outcome) {
    case UpgradeOutcome::Sent: return kOk;
    case UpgradeOutcome::NotOpen: return kNoLink;
    case UpgradeOutcome::Cancelled: return kBadInput;
    default: return kFailed;
    }
}

int StatusOf(DownloadOutcome outcome)
{
    switch (outcome) {
    case DownloadOutcome::Done: return kOk;
    case DownloadOutcome::NotOpen: return kNoLink;
    case DownloadOutcome::EmptyFile:
    case DownloadOutcome::OpenFailed: return kBadInput;
    default: return kFailed;
    }
}

// Checks the file first, then opens the link with the file named as in use. On the link's thread
// it optionally sends the upgrade command, then transfers the file with the meter drawing and
// Ctrl-C able to stop.
int Download(DownloadArgs& a)
{
    // A file the download refuses is refused before the printer is contacted.
    std::string error;
    const int fd = OpenRegularFile(a.file, error);
    if (fd < 0) {
        Report(QT_TRANSLATE_NOOP("kova", "打开文件失败") "\n" + error);
        return kBadInput;
    }
    ::close(fd);
    // This must come before link.open, whose openLog rejects a --log path naming this file.
    a.link.filesInUse = {a.file};
    CliLink link(a.link);
    if (int st = link.open(); st != kOk)
        return st;
    CliPrompt cli(a.yes);
    // The meter uses the link's clock; redrawing in place is chosen only when stderr is a
    // terminal.
    Meter meter(link.link().clock(), ::isatty(STDERR_FILENO) == 1);
    MeterPrompt prompt(cli, meter);
    return link.run([&](PortIO& io) {
        int status = kOk;
        // For a file WorthUpgrading rejects, the upgrade command is skipped but the download still
        // runs and reports its own refusal. A failed upgrade command skips the transfer.
        if (a.upgrade && WorthUpgrading(a.file))
            status = StatusOf(SendUpgradeCommand(io, prompt));
        if (status == kOk) {
            // Ctrl-C stops the transfer between two writes, as the dialog's Esc does.
            const InterruptStops interrupt;
            DownloadContext d{
                io, prompt, io.clock(),
                [&meter](int bar, std::uint64_t sent, std::uint64_t size) { meter.update(bar, sent, size); },
                [&interrupt] { return interrupt.stopped(); }, a.upgrade};
            status = StatusOf(DownloadFile(d, a.file));
            // This ends the open bar line so that later output starts on a fresh line.
            meter.endLine();
        }
        return status;
    });
}

} // namespace

void AddDownloadCommand(CLI::App& app, int& status)
{
    // The arguments are shared with the callback because CLI11 writes into their fields during the
    // parse, after this function has returned.
    auto args = std::make_shared<DownloadArgs>();
    CLI::App* cmd =
        app.add_subcommand("download", "Send a file to the printer with progress, as the download "
                                       "button does; --upgrade makes it the printer's new firmware");
    args->link.addTo(*cmd);
    cmd->add_option("FILE", args->file, "The file, sent as it is")->required()->check(CLI::ExistingPath);
    cmd->add_flag("--upgrade", args->upgrade,
                  "Send the upgrade command (STX ! AA 55 A5 5A CR) first; asks first");
    cmd->add_flag("--yes", args->yes, "Do not ask before upgrading");
    cmd->callback([args, &status] { status = Download(*args); });
}

} // namespace kova::cli
