// kova ports, send and monitor: the terminal's jobs on the command line.
#include <filesystem>
#include <fstream>
#include <functional>

#include "Interrupt.h"
#include "Kova.h"
#include "platform/AppTexts.h"
#include "link/LinkConnect.h"
#include "terminal/HexFault.h"
#include "terminal/Send.h"
#include "text/Gbk.h"
#include "text/stringoperation.h"
#include "platform/Language.h"

namespace kova::cli {

namespace {

// This caps --wait at 24 × 3600 × 1000 = 86,400,000 ms.
constexpr std::int64_t kMaxWaitMs = 24LL * 3600 * 1000; // a day
// A file is sent in blocks of this size, so memory never depends on its size.
constexpr std::size_t kFileBlock = 64 * 1024;
// These texts are only marked for translation under the "kova" context; translation happens
// wherever they are reported.
constexpr const char* kMsgSendFailed = QT_TRANSLATE_NOOP("kova", "数据发送失败");
constexpr const char* kMsgNothingToSend = QT_TRANSLATE_NOOP("kova", "没有数据发送");
constexpr const char* kMsgIllegalHex = QT_TRANSLATE_NOOP("kova", "有非法字符,不能打印");
constexpr const char* kMsgHexSyntax = QT_TRANSLATE_NOOP("kova", "输入语法错误,请连续输入1~2个字符");

// The bytes the send area would send for this text, or an exit status.
int BytesToSend(const std::string& text, bool hex, std::string& bytes)
{
    // Text is converted from UTF-8 to GBK first, and the converter's error is reported if any
    // character has no GBK form.
    std::string gbk, error;
    if (!Utf8ToGbk(text, gbk, error)) {
        Report(error);
        return kBadInput;
    }
    // Line ends become CR LF before escapes or hex digits are read.
    gbk = LfToCrLf(gbk);
    if (!hex) {
        bytes = NotationToBytes(gbk, gbk.size());
        return kOk;
    }
    std::string compact;
    std::size_t faultAt = 0;
    // A count of -1 means an illegal character, and any other negative count means bad digit
    // grouping. faultAt marks where either was found in the GBK text.
    int n = CheckHexText(gbk, compact, faultAt);
    if (n < 0) {
        Report(WithHexFaultPlace(n == -1 ? kMsgIllegalHex : kMsgHexSyntax, gbk, faultAt));
        return kBadInput;
    }
    bytes = HexToBytes(compact, static_cast<std::size_t>(n));
    return kOk;
}

// The next block of what is sent: false once there is no more.
using Source = std::function<bool(std::string& block)>;

// Sending and listening are split. Blocks go out inside link.run, and any reply is collected
// afterwards by receiveFor for waitMs.
int Send(const LinkOptions& opts, const Source& next, std::int64_t waitMs)
{
    CliLink link(opts);
    if (int st = link.open(); st != kOk)
        return st;
    const int status = link.run([&](PortIO& io) {
        io.FlushReply();
        auto failed = [&io] {
            // The link's own error detail is added only when the port was lost or never opened;
            // otherwise only the bare message is reported.
            Report(io.Lost() || !io.PortOpened() ? Cat({kMsgSendFailed, "\n", io.LastError().describe()})
                                                 : std::string(kMsgSendFailed));
            return kFailed;
        };
        // next refills block each turn. The first block that is not fully sent stops the loop, so
        // later blocks are never requested.
        for (std::string block; next(block);) {
            if (WriteByteWise(io, block) != SendOutcome::Sent)
                return failed();
        }
        // Bytes the kernel took may never reach a printer that went away.
        if (!io.FinishWrites(kSendWriteTimeout))
            return failed();
        // Said on the link's thread, so the reply is printed however soon it comes.
        if (waitMs > 0)
            link.printArrivals();
        return kOk;
    });
    if (status != kOk)
        return status;
    // A wait of 0 skips listening entirely, so the command returns as soon as the writes finish.
    if (waitMs > 0) {
        if (!link.receiveFor(waitMs)) {
            Report(link.link().lastError().describe());
            return kFailed;
        }
    }
    return kOk;
}

} // namespace

void AddTerminalCommands(CLI::App& app, int& status)
{
    // Listing ports always succeeds, even when no port is found.
    app.add_subcommand("ports", "List the printer ports this machine has, kind first")->callback([&status] {
        Link link;
        for (const std::string& p : ListAllPorts(link))
            PrintOut(p + "\n");
        status = kOk;
    });

    struct SendArgs {
        LinkOptions link;
        bool hex = false;
        std::int64_t waitMs = 0;
        std::string text, file;
    };
    // One SendArgs is filled by the parser and then read by the callback, which keeps it alive
    // through its shared_ptr copy.
    auto args = std::make_shared<SendArgs>();
    CLI::App* send = app.add_subcommand("send", "Send command text or a file to the printer");
    args->link.addTo(*send);
    send->add_flag("--hex", args->hex, "TEXT is hex-view text (pairs of hexadecimal digits)");
    send->add_option("--wait", args->waitMs, "Then print what the printer sends within MS milliseconds")
        ->check(CLI::Range(std::int64_t{0}, kMaxWaitMs));
    auto* text = send->add_option("TEXT", args->text, "Command text; escapes like <\\x02> stand for bytes");
    auto* file = send->add_option("--file", args->file, "Send this file's bytes as they are, in blocks")
                     ->check(CLI::ExistingPath);
    // The exclusion is declared in both directions, so giving both TEXT and --file is a parse
    // error.
    text->excludes(file);
    file->excludes(text);
    send->callback([args, &status, text, file] {
        if (file->count()) {
            args->link.filesInUse = {args->file};
            std::ifstream in(args->file, std::ios::binary);
            // A directory may still open as a stream, so it is rejected separately.
            if (std::filesystem::is_directory(args->file) || !in) {
                Report(Arg(Tr(QT_TRANSLATE_NOOP("kova", "%1: 无法读取")), {args->file}));
                status = kBadInput;
                return;
            }
            // The first block is read before the link opens: an empty file sends nothing.
            std::string first(kFileBlock, '\0');
            in.read(first.data(), static_cast<std::streamsize>(first.size()));
            // gcount trims the block to what was actually read. For a 100,000-byte file the blocks
            // are 65,536 and then 34,464 bytes, and the next read returns nothing, which ends the
            // send.
            first.resize(static_cast<std::size_t>(in.gcount()));
            if (first.empty()) {
                Report(kMsgNothingToSend);
                status = kBadInput;
                return;
            }
            bool readFirst = false;
            // The source hands over the pre-read first block once, then keeps reading from the
            // same stream.
            status = Send(args->link, [&](std::string& block) {
                if (!readFirst) {
                    readFirst = true;
                    block = std::move(first);
                    return true;
                }
                // The buffer is regrown before every read because the previous block may be short
                // or moved from.
                block.resize(kFileBlock);
                in.read(block.data(), static_cast<std::streamsize>(block.size()));
                block.resize(static_cast<std::size_t>(in.gcount()));
                return !block.empty();
            }, args->waitMs);
            return;
        }
        std::string bytes;
        // Without TEXT, bytes stays empty and the command falls through to "nothing to send". Text
        // that converts to no bytes does the same.
        if (text->count() && (status = BytesToSend(args->text, args->hex, bytes)) != kOk)
            return;
        if (bytes.empty()) {
            Report(kMsgNothingToSend);
            status = kBadInput;
            return;
        }
        bool sent = false;
        // Plain text is sent as one block: the source yields it once, then reports the end.
        status = Send(args->link, [&](std::string& block) {
            if (sent)
                return false;
            block = bytes;
            sent = true;
            return true;
        }, args->waitMs);
    });

    auto mon = std::make_shared<LinkOptions>();
    CLI::App* monitor = app.add_subcommand("monitor", "Print what the printer sends until interrupted");
    mon->addTo(*monitor);
    monitor->callback([mon, &status] {
        CliLink link(*mon);
        if ((status = link.open()) != kOk)
            return;
        // Arrivals are printed as they come. The -1 wait runs until the interrupt predicate
        // reports a stop.
        link.printArrivals();
        const InterruptStops interrupt;
        if (!link.receiveFor(-1, [&interrupt] { return interrupt.stopped(); })) {
            Report(link.link().lastError().describe());
            status = kFailed;
            return;
        }
        status = kOk;
    });
}

} // namespace kova::cli
