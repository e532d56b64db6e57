/*
 * Keeps twenty pages of send-area text, moves between them, opens a file into the send area and
 * saves the send area's bytes to a file. Each step that checks hex text first clears hexFault, and
 * on a refusal records the offset of the first bad byte and shows the message with its line and
 * column. A page move stores the current text and its view flag, then converts the target page's
 * stored text into the current view. PageFileName lasts only until the next page change.
 */
#include "terminal/Pages.h"

#include <filesystem>
#include <system_error>

#include "platform/AppTexts.h"
#include "platform/TextFiles.h"
#include "terminal/HexFault.h"
#include "text/stringoperation.h"
#include "platform/Language.h"

namespace kova {

namespace {

constexpr const char* kMoveTooLong = QT_TRANSLATE_NOOP("terminal", "输入语法错误,请连续输入1~2个字符");
constexpr const char* kMoveIllegal =
    QT_TRANSLATE_NOOP("terminal", "有非法字符,不能转换,输入字符应在\"0~F\"之间!");
constexpr const char* kSaveTooLong = QT_TRANSLATE_NOOP("terminal", "输入语法错误,不能保存,请连续输入1~2个字符!");
constexpr const char* kSaveAsTooLong = QT_TRANSLATE_NOOP("terminal", "输入语法错误,不能保存,请连续输入1~2个字符");
constexpr const char* kSaveIllegal =
    QT_TRANSLATE_NOOP("terminal", "有非法字符,不能保存,输入字符应在\"0~F\"之间!");

} // namespace

// The send area's bytes, or nullopt after telling why hex-view text has none.
std::optional<std::string> CommandPages::sendBytes(const std::string& sendText, bool hexView, const char* tooLong,
                                                   Prompt& prompt)
{
    hexFault.reset();
    // Text view: the notation text goes to NotationToBytes with no check here, so nothing is
    // refused and hexFault stays empty.
    if (!hexView)
        return NotationToBytes(sendText, sendText.size());
    std::string compact;
    std::size_t faultAt = 0;
    const int length = CheckHexText(sendText, compact, faultAt);
    if (length < 0) {
        hexFault = faultAt;
        // CheckHexText returning -2 picks the caller's too-long message; any other negative result
        // picks the illegal-character one.
        prompt.message(WithHexFaultPlace(length == -2 ? tooLong : kSaveIllegal, sendText, faultAt), kAppTitle);
        return std::nullopt;
    }
    return HexToBytes(compact, static_cast<std::size_t>(length));
}

namespace {

// nullopt when the dialog is cancelled or gives an empty path; otherwise the path is passed
// through ApplyTxtFilter with the chosen filter index.
std::optional<std::string> ChooseSavePath(Prompt& prompt)
{
    const std::optional<FileChoice> choice = prompt.saveFile(kTextFilter);
    if (!choice || choice->path.empty())
        return std::nullopt;
    return ApplyTxtFilter(choice->path, choice->filterIndex);
}

} // namespace

std::string CommandPages::label() const
{
    // CurrentPage counts from 0, so the first page shows as 1 of kPageCount.
    return Arg(Tr(QT_TRANSLATE_NOOP("terminal", "第( %1 )页  共( %2 )页")),
               {std::to_string(CurrentPage + 1), std::to_string(kPageCount)});
}

std::optional<std::string> CommandPages::next(const std::string& sendText, bool hexView, Prompt& prompt)
{
    return move(+1, sendText, hexView, prompt);
}

std::optional<std::string> CommandPages::previous(const std::string& sendText, bool hexView, Prompt& prompt)
{
    return move(-1, sendText, hexView, prompt);
}

std::optional<std::string> CommandPages::move(int step, const std::string& sendText, bool hexView,
                                              Prompt& prompt)
{
    const int target = CurrentPage + step;
    // Stepping past either end only forgets the page's file: previous on page 0 gives target -1
    // and returns nullopt.
    if (target < 0 || target >= kPageCount) {
        PageFileName.clear();
        return std::nullopt;
    }
    hexFault.reset();
    if (hexView) {
        // Only checked: the page keeps the hex text as typed, spacing and all.
        std::string compact;
        std::size_t faultAt = 0;
        const int length = CheckHexText(sendText, compact, faultAt);
        if (length < 0) {
            hexFault = faultAt;
            prompt.message(WithHexFaultPlace(length == -2 ? kMoveTooLong : kMoveIllegal, sendText, faultAt),
                           kAppTitle);
            return std::nullopt;
        }
    }
    // Stored only once the check has passed, so a refused move leaves the page, the current page
    // index and the send area as they were.
    PageText[CurrentPage] = sendText;
    PageIsHex[CurrentPage] = hexView;
    CurrentPage = target;

    std::string& text = PageText[CurrentPage];
    // The new page was stored in the other view, so its text is converted to match the view the
    // send area is in now.
    if (hexView && !PageIsHex[CurrentPage]) {
        text = NotationToHex(text, text.size());
        PageIsHex[CurrentPage] = true;
    } else if (!hexView && PageIsHex[CurrentPage]) {
        std::string compact;
        const int length = CheckHexText(text, compact);
        // Stored text that is not valid hex stays as typed rather than vanishing.
        if (length >= 0)
            text = HexToNotation(compact, static_cast<std::size_t>(length));
        PageIsHex[CurrentPage] = false;
    }
    PageFileName.clear();
    return text;
}

std::optional<std::string> CommandPages::open(bool hexView, Prompt& prompt)
{
    const std::optional<FileChoice> choice = prompt.openFile(kTextFilter);
    if (!choice)
        return std::nullopt;
    std::error_code ec;
    // Ends quietly on an empty path or a file known not to exist; if exists itself fails (ec set),
    // the read is still tried and its error is shown.
    if (choice->path.empty() || (!std::filesystem::exists(choice->path, ec) && !ec))
        return std::nullopt;
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(choice->path, bytes, error)) {
        prompt.message(std::string(QT_TRANSLATE_NOOP("terminal", "打开文件失败")) + "\n" + error, kAppTitle,
                       Icon::Error);
        return std::nullopt;
    }
    lastFile = choice->path;
    return hexView ? BytesToHex(bytes, bytes.size()) : BytesToNotation(bytes, bytes.size());
}

bool CommandPages::save(const std::string& sendText, bool hexView, Prompt& prompt)
{
    const std::optional<std::string> bytes = sendBytes(sendText, hexView, kSaveTooLong, prompt);
    if (!bytes)
        return false;
    std::string path = PageFileName;
    // No file remembered since the last page change, so save asks for one like save as.
    if (path.empty()) {
        const std::optional<std::string> chosen = ChooseSavePath(prompt);
        if (!chosen)
            return false;
        path = *chosen;
    }
    if (!SaveBytesReporting(path, *bytes, prompt))
        return false;
    // Remembered only once written, so the next save after a failure asks again.
    PageFileName = path;
    lastFile = path;
    return true;
}

bool CommandPages::saveAs(const std::string& sendText, bool hexView, Prompt& prompt)
{
    const std::optional<std::string> bytes = sendBytes(sendText, hexView, kSaveAsTooLong, prompt);
    if (!bytes)
        return false;
    // Unlike save, the chosen path is not put in PageFileName; only lastFile records it.
    const std::optional<std::string> path = ChooseSavePath(prompt);
    if (!path || !SaveBytesReporting(*path, *bytes, prompt))
        return false;
    lastFile = *path;
    return true;
}

} // namespace kova
