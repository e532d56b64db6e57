/*
 * Builds the device-test commands and runs each exchange over a PortIO link. The helpers at the
 * top format commands, check and render replies, and assemble the test label. The five exchange
 * functions combine them: Ask does one write and one read, and Unanswered is a version question
 * that a command changing the printer must pass first. Each returns a DeviceTestOutcome after its
 * result has been reported, through the Prompt or, for authentication and the queries, through
 * show, so callers may ignore the value.
 */
#include "platform/Language.h"
#include "devicetest/DeviceTest.h"

#include <algorithm>
#include <optional>

#include "platform/AppTexts.h"
#include "text/Gbk.h"
#include "text/stringoperation.h"

namespace kova {

namespace {

// Each write may take up to two seconds, and ReadReply is given 100 ms, so a printer that answers
// later counts as not answering.
constexpr std::uint32_t kWriteTimeoutMs = 2000;
constexpr int kReplyWaitMs = 100;

// The label up to its copies line; "\x02" stands apart so no letter joins the escape.
constexpr const char* kLabelHead[] = {
    "\x02"
    "f150",
    "\x02"
    "Kw0600",
    "\x02"
    "L",
    "z",
    "g00",
    "1911I03015003701999.12.15.20",
    "1911I040045023000044",
    "1911I05010000900001.80",
    "1911B0000500070本埠平信", // printer bytes
    "1911B0000500340克", // printer bytes
    "z",
    "#C0",
    "g20",
    "#H-30",
    "1911I0602550075727775767A77777A070602707C737302",
    "#R",
};

// Write, wait, read once; false (and the message shown) when the write failed.
bool Ask(DeviceTestContext& d, std::string_view command, const char* caption, std::string& reply)
{
    if (!d.link.WritePort(command, kWriteTimeoutMs)) {
        d.prompt.message(kDtSendFailed, caption);
        return false;
    }
    // A single read: an empty or short reply is judged by the caller, not here.
    reply = d.link.ReadReply(d.link.clock(), kReplyWaitMs);
    return true;
}

// A command that changes the printer first hears it answer: no answer, no
// change, and no word of success. Nothing when it answered, else the outcome
// with its message shown.
std::optional<DeviceTestOutcome> Unanswered(DeviceTestContext& d, const char* caption)
{
    // Clearing the amount and writing the device number go ahead only after this version question
    // is answered. When sent is false the question itself did not go out; when it went out but got
    // no answer, the problem text the answer carries is shown.
    const VersionAnswer answer = d.link.AskVersion(d.link.clock());
    if (!answer.sent) {
        d.prompt.message(kDtSendFailed, caption);
        return DeviceTestOutcome::SendFailed;
    }
    if (!answer.answered()) {
        d.prompt.message(answer.problem, caption);
        return DeviceTestOutcome::NoReply;
    }
    return std::nullopt;
}

// Pads to four digits, matching the field's four-character limit: "7" becomes "0007" and "42"
// becomes "0042". An empty or longer text is passed on unchanged.
std::string PaddedCopies(const std::string& copies)
{
    switch (copies.size()) {
    case 1: return "000" + copies;
    case 2: return "00" + copies;
    case 3: return "0" + copies;
    default: return copies;
    }
}

} // namespace

// The index becomes two uppercase hexadecimal digits between head and tail: 10 gives "0A" and 23
// gives "17". Only its low eight bits are used, so 256 would repeat index 0.
std::string ClearMoneyCommand(int index)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string command(kCmdClearMoneyHead);
    command += kDigits[(index >> 4) & 0xF];
    command += kDigits[index & 0xF];
    command += kCmdClearMoneyTail;
    return command;
}

std::string WriteDeviceCommand(std::string_view digits)
{
    return std::string(kCmdWriteDeviceHead) + std::string(digits);
}

// The length is counted in GBK bytes, not characters. Twelve ASCII digits pass, but a Chinese
// character takes two bytes, so eleven digits plus one such character make thirteen and fail. On
// failure bytes is left empty.
bool DeviceNumberBytes(const std::string& fieldText, std::string& bytes)
{
    std::string error;
    if (!Utf8ToGbk(fieldText, bytes, error) || bytes.size() != kDeviceNumberLength) {
        bytes.clear();
        return false;
    }
    return true;
}

// Bytes 0x4B and 0x0A give " 4B 0A". The cast to unsigned char keeps high bytes from indexing the
// table with a negative value.
std::string FormatAuthReply(std::string_view reply)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : reply) {
        const auto b = static_cast<unsigned char>(c);
        text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

// Only the first kAuthResponseLength bytes are compared: trailing bytes do not change the result,
// and a shorter reply never matches.
bool AuthReplyMatches(std::string_view reply)
{
    return reply.size() >= kAuthResponseLength && reply.substr(0, kAuthResponseLength) == kAuthResponse;
}

// Each fixed head line is converted to GBK and ended with CRLF. Then come "Q" with the padded
// count and a closing "E" line, and the whole text goes through NotationToBytes. The appended zero
// byte is sent by PrintTestLabel like any other byte.
std::string BuildTestLabel(const std::string& copiesText)
{
    std::string text, line, error;
    for (const char* utf8 : kLabelHead) {
        Utf8ToGbk(utf8, line, error); // fixed texts, all of them in GBK
        text += line + "\r\n";
    }
    std::string copies;
    if (!Utf8ToGbk(copiesText, copies, error))
        copies = copiesText; // the key filter lets only digits in
    text += "Q";
    text += PaddedCopies(copies) + "\r\nE\r\n";
    std::string bytes = NotationToBytes(text, text.size());
    bytes.push_back('\0');
    return bytes;
}

bool DeviceTestKeyPasses(char32_t key)
{
    return key == U'\b' || (key >= U'0' && key <= U'9');
}

// The nine-character limit keeps std::stoi within int range. Example with range 1..9999: edit "42"
// and delta 1 give 43; edit "abc" or "0" falls back to position, so position 5 with delta -1 gives
// 4; edit "9999" with delta 1 stays at 9999.
int UpDownStep(const std::string& editText, int position, int delta, int min, int max)
{
    int from = position;
    const bool number = !editText.empty() && editText.size() <= 9 &&
                        editText.find_first_not_of("0123456789") == std::string::npos;
    if (number) {
        const int typed = std::stoi(editText);
        if (typed >= min && typed <= max)
            from = typed;
    }
    return std::clamp(from + delta, min, max);
}

DeviceTestOutcome Authenticate(DeviceTestContext& d, const ShowText& show)
{
    std::string reply;
    if (!Ask(d, kCmdAuthenticate, kDtCaptionAuth, reply))
        return DeviceTestOutcome::SendFailed;
    // A reply shorter than the expected response counts as no reply rather than a failed check,
    // and nothing is written to the field.
    if (reply.size() < kAuthResponseLength) {
        d.prompt.message(kDtNoAuthReply, kDtCaptionAuth);
        return DeviceTestOutcome::NoReply;
    }
    // The formatted reply is shown whether the check passed or failed.
    const bool passed = AuthReplyMatches(reply);
    show(Arg(Tr(passed ? kDtAuthPassed : kDtAuthFailed), {FormatAuthReply(reply)}));
    return passed ? DeviceTestOutcome::Done : DeviceTestOutcome::AuthFailed;
}

DeviceTestOutcome RunQuery(DeviceTestContext& d, DeviceQuery which, const ShowText& show)
{
    // Money is the default; DeviceNumber and Firmware replace both the command and the caption.
    std::string_view command = kCmdQueryMoney;
    const char* caption = kDtCaptionQueryMoney;
    if (which == DeviceQuery::DeviceNumber) {
        command = kCmdReadDevice;
        caption = kDtCaptionReadDevice;
    } else if (which == DeviceQuery::Firmware) {
        command = kCmdFirmware;
        caption = kDtCaptionFirmware;
    }
    std::string reply;
    if (!Ask(d, command, caption, reply))
        return DeviceTestOutcome::SendFailed;
    // An empty reply is the only failure checked here. Its message uses the application title
    // rather than the query's caption.
    if (reply.empty()) {
        d.prompt.message(kDtNoReply, kAppTitle);
        return DeviceTestOutcome::NoReply;
    }
    show(ReadableReply(reply));
    return DeviceTestOutcome::Done;
}

DeviceTestOutcome ClearMoney(DeviceTestContext& d)
{
    if (const auto outcome = Unanswered(d, kDtCaptionClearMoney))
        return *outcome;
    // The commands go out in index order with no reply read between them. A failed write stops the
    // loop, and the commands before it have already been sent.
    for (int i = 0; i < kClearMoneyCommands; ++i) {
        if (!d.link.WritePort(ClearMoneyCommand(i), kWriteTimeoutMs)) {
            d.prompt.message(kDtSendFailed, kDtCaptionClearMoney);
            return DeviceTestOutcome::SendFailed;
        }
    }
    d.prompt.message(kDtMoneyCleared, kAppTitle);
    return DeviceTestOutcome::Done;
}

DeviceTestOutcome WriteDeviceNumber(DeviceTestContext& d, const std::string& fieldText)
{
    std::string digits;
    // The input is checked before the link is used, so a malformed number sends nothing, not even
    // the version question.
    if (!DeviceNumberBytes(fieldText, digits)) {
        d.prompt.message(kDtBadDeviceNumber, kDtCaptionWriteDevice);
        return DeviceTestOutcome::BadInput;
    }
    if (const auto outcome = Unanswered(d, kDtCaptionWriteDevice))
        return *outcome;
    const bool sent = d.link.WritePort(WriteDeviceCommand(digits), kWriteTimeoutMs);
    d.prompt.message(sent ? kDtDeviceWritten : kDtSendFailed, kDtCaptionWriteDevice);
    return sent ? DeviceTestOutcome::Done : DeviceTestOutcome::SendFailed;
}

DeviceTestOutcome PrintTestLabel(DeviceTestContext& d, const std::string& copiesText)
{
    // One byte per write: a stalled printer stops the label at the byte it refused.
    for (char b : BuildTestLabel(copiesText)) {
        // The zero byte that closes the label is the last single-byte write.
        if (!d.link.WritePort(&b, 1, kWriteTimeoutMs)) {
            d.prompt.message(kDtSendFailed, kDtCaptionPrint);
            return DeviceTestOutcome::SendFailed;
        }
    }
    return DeviceTestOutcome::Done;
}

} // namespace kova
