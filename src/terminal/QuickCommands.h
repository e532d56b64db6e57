#pragma once
// The one-click printer commands, as sequences over the link: the window
// binds them to its buttons and kova runs them from the command line.
#include <string>

#include "link/PortIO.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/Language.h"

namespace kova {

// Where a sequence shows its messages and waits. Replies and other results
// come with Icon::Information, so that kova can print them as results.
struct QuickContext {
    PortIO& link;
    Prompt& prompt;
    Clock& clock;
};

enum class QuickOutcome { Done, NotOpen, WriteFailed, NoReply, Cancelled };

struct ResetResult {
    QuickOutcome outcome = QuickOutcome::Done;
    bool usbClosed = false; // the status bar goes back to "端口名称:"
};

//: Resets the printer (a command sent to it).
inline constexpr const char* kCaptionReset = QT_TRANSLATE_NOOP("terminal", "复位");
inline constexpr const char* kCaptionSelfTest = QT_TRANSLATE_NOOP("terminal", "打印自检页");
inline constexpr const char* kCaptionVersion = QT_TRANSLATE_NOOP("terminal", "查询版本号");
inline constexpr const char* kCaptionFonts = QT_TRANSLATE_NOOP("terminal", "查询字库");
inline constexpr const char* kCaptionBitmaps = QT_TRANSLATE_NOOP("terminal", "查询位图");
inline constexpr const char* kCaptionClearFonts = QT_TRANSLATE_NOOP("terminal", "清空字库");
inline constexpr const char* kPanelAfterUsbReset = QT_TRANSLATE_NOOP("terminal", "端口名称:");

ResetResult ResetPrinter(QuickContext& q);
QuickOutcome PrintSelfTest(QuickContext& q);
QuickOutcome QueryVersion(QuickContext& q);
QuickOutcome QueryFonts(QuickContext& q);
QuickOutcome QueryBitmaps(QuickContext& q);
QuickOutcome ClearFonts(QuickContext& q);

// The text a control-character button inserts: "01 " in hex view, "<\x01>" in text view.
std::string ControlInsertion(unsigned char byte, bool hexView);

} // namespace kova
