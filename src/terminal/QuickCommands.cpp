/*
 * Runs each one-click printer command as a fixed sequence. It checks that the link is open and
 * tells the user when it is not, drops any stale reply, then writes the command bytes with a
 * timeout. For the queries it also reads a reply for a short wait and shows it. Each function
 * returns a QuickOutcome, and its messages go through the context's prompt under the command's
 * caption, so the same code serves the window's buttons and the command line.
 */
#include "terminal/QuickCommands.h"

#include "platform/AppTexts.h"
#include "text/Gbk.h"
#include "platform/Language.h"

namespace kova {

namespace {

constexpr const char* kMsgResetDone = QT_TRANSLATE_NOOP("terminal", "打印机复位成功,请关闭打印机重新进行连接!");
constexpr const char* kMsgSendFailedBang = QT_TRANSLATE_NOOP("terminal", "数据发送失败!");
constexpr const char* kMsgSendFailed = QT_TRANSLATE_NOOP("terminal", "发送数据失败");
constexpr const char* kAskClearFonts =
    QT_TRANSLATE_NOOP("terminal", "你确定清空所有字库吗?如果清空,打印机将不能工作,除非重新下载打印机内部字体!");
constexpr const char* kNoticeClearFonts =
    QT_TRANSLATE_NOOP("terminal", "清空字库大约需要10分钟的时间,在这段时间中,请不要进行任何操作!");
constexpr int kReplyWaitMs = 100;
constexpr int kUsbResetPauseMs = 2000;

// Every command starts here; with the port closed the user is told, and the command writes
// nothing.
bool Open(QuickContext& q, const char* caption)
{
    if (q.link.PortOpened())
        return true;
    q.prompt.message(kMsgOpenPortFirstText, caption);
    return false;
}

// Whether no reply is said (the version: never an empty one) or passed over.
enum class Silence { Said, PassedOver };

// pattern shows the reply as %1; without one the reply shows as it came.
QuickOutcome Query(QuickContext& q, std::string_view bytes, std::uint32_t timeoutMs, const char* caption,
                   const char* writeFailed, const char* pattern, Silence silence)
{
    if (!Open(q, caption))
        return QuickOutcome::NotOpen;
    // Flushed first so that bytes left over from earlier traffic are not read as this command's
    // reply.
    q.link.FlushReply();
    QuickOutcome outcome = QuickOutcome::Done;
    if (!q.link.WritePort(bytes, timeoutMs)) {
        q.prompt.message(writeFailed, caption);
        outcome = QuickOutcome::WriteFailed;
    } else {
        const std::string reply = ReadableReply(q.link.ReadReply(q.clock, kReplyWaitMs));
        // A reply shows as Information so the command line prints it as a result; an empty reply
        // is told only under Silence::Said, yet is NoReply in both cases.
        if (!reply.empty())
            q.prompt.message(pattern != nullptr ? Arg(Tr(pattern), {reply}) : reply, caption, Icon::Information);
        else if (silence == Silence::Said)
            q.prompt.message(kNoReplyText, caption);
        if (reply.empty())
            outcome = QuickOutcome::NoReply;
    }
    return outcome;
}

} // namespace

ResetResult ResetPrinter(QuickContext& q)
{
    ResetResult result;
    PortIO& link = q.link;
    if (!Open(q, kCaptionReset)) {
        result.outcome = QuickOutcome::NotOpen;
    } else {
        link.FlushReply();
        if (!link.WritePort("\x01#", 2000)) {
            q.prompt.message(kMsgSendFailedBang, kCaptionReset);
            result.outcome = QuickOutcome::WriteFailed;
            return result;
        }
    }
    // Over USB the printer drops off the bus as it resets: the link is closed.
    if (link.link().closeUsbForReset()) {
        // After the USB link is closed, waits kUsbResetPauseMs on the context's clock before
        // telling the user to reconnect; usbClosed lets the window reset its status bar.
        q.clock.sleep(kUsbResetPauseMs);
        q.prompt.message(kMsgResetDone, kCaptionReset, Icon::Information);
        result.usbClosed = true;
    }
    return result;
}

QuickOutcome PrintSelfTest(QuickContext& q)
{
    if (!Open(q, kCaptionSelfTest))
        return QuickOutcome::NotOpen;
    q.link.FlushReply();
    if (!q.link.WritePort("\x02Z", 2000)) {
        q.prompt.message(kMsgSendFailed, kCaptionSelfTest);
        return QuickOutcome::WriteFailed;
    }
    return QuickOutcome::Done;
}

QuickOutcome QueryVersion(QuickContext& q)
{
    // Of the three queries, only this one tells the user when no reply came.
    return Query(q, "\x02v", 3000, kCaptionVersion, kMsgSendFailed, QT_TRANSLATE_NOOP("terminal", "版本号是:%1"),
                 Silence::Said);
}

QuickOutcome QueryFonts(QuickContext& q)
{
    return Query(q, "\x02WF", 2000, kCaptionFonts, kMsgSendFailedBang, nullptr, Silence::PassedOver);
}

QuickOutcome QueryBitmaps(QuickContext& q)
{
    return Query(q, "\x02WG", 2000, kCaptionBitmaps, kMsgSendFailed, nullptr, Silence::PassedOver);
}

QuickOutcome ClearFonts(QuickContext& q)
{
    if (!Open(q, kCaptionClearFonts))
        return QuickOutcome::NotOpen;
    // Asks before anything is written: a refusal returns Cancelled with the link untouched, and
    // the warning shows before the write starts.
    if (!q.prompt.confirm(kAskClearFonts, kCaptionClearFonts, Icon::Question, Choices::OkCancelSafe))
        return QuickOutcome::Cancelled;
    q.prompt.message(kNoticeClearFonts, kCaptionClearFonts, Icon::Warning);
    q.link.FlushReply();
    if (!q.link.WritePort("\x02Q", 3000)) {
        q.prompt.message(kMsgSendFailed, kCaptionClearFonts);
        return QuickOutcome::WriteFailed;
    }
    return QuickOutcome::Done;
}

std::string ControlInsertion(unsigned char byte, bool hexView)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // High nibble first, then low: byte 0x1B gives "1B", so "1B " in hex view and "<\x1B>" in text
    // view.
    const std::string digits{kDigits[byte >> 4], kDigits[byte & 0x0F]};
    return hexView ? digits + " " : "<\\x" + digits + ">";
}

} // namespace kova
