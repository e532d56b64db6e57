#pragma once
// The device test: authentication, amount, device number, firmware version
// and the fixed test label, as exchanges over the link. The dialog binds them
// to its buttons and kova runs them from the command line.
#include <functional>
#include <string>
#include <string_view>

#include "link/PortIO.h"
#include "platform/Prompt.h"
#include "platform/Language.h"

namespace kova {

inline constexpr std::string_view kCmdAuthenticate = "\x02#D7410XVRLSNWA";
inline constexpr std::string_view kCmdQueryMoney = "\x02#Z";
inline constexpr std::string_view kCmdReadDevice = "\x02#N";
inline constexpr std::string_view kCmdFirmware = "\x02#V";
// A clear command is this, two hexadecimal digits, then kCmdClearMoneyTail.
inline constexpr std::string_view kCmdClearMoneyHead = "\x02#T00";
inline constexpr std::string_view kCmdClearMoneyTail = "0000";
// The write command is this followed by the 12 digits.
inline constexpr std::string_view kCmdWriteDeviceHead = "\x02#MNQZ";

inline constexpr int kClearMoneyCommands = 24;
inline constexpr std::size_t kDeviceNumberLength = 12;
inline constexpr std::size_t kAuthResponseLength = 8;
// What an authentic printer answers first; the rest of its reply is shown only.
inline constexpr std::string_view kAuthResponse = "KOVA-OK!";

// The copies field's up-down control.
inline constexpr int kCopiesMin = 1;
inline constexpr int kCopiesMax = 9999;
inline constexpr int kCopiesStart = 1;

inline constexpr const char* kDtCaptionDialog = QT_TRANSLATE_NOOP("devicetest", "设备测试");
inline constexpr const char* kDtCaptionAuth = QT_TRANSLATE_NOOP("devicetest", "设备认证");
inline constexpr const char* kDtCaptionQueryMoney = QT_TRANSLATE_NOOP("devicetest", "查询金额");
inline constexpr const char* kDtCaptionClearMoney = QT_TRANSLATE_NOOP("devicetest", "清空金额");
inline constexpr const char* kDtCaptionReadDevice = QT_TRANSLATE_NOOP("devicetest", "读设备号");
inline constexpr const char* kDtCaptionWriteDevice = QT_TRANSLATE_NOOP("devicetest", "写设备号");
inline constexpr const char* kDtCaptionFirmware = QT_TRANSLATE_NOOP("devicetest", "查询版本号");
inline constexpr const char* kDtCaptionPrint = QT_TRANSLATE_NOOP("devicetest", "打印");

inline constexpr const char* kDtSendFailed = QT_TRANSLATE_NOOP("devicetest", "发送数据失败");
inline constexpr const char* kDtNoReply = QT_TRANSLATE_NOOP("devicetest", "没有收到数据!");
inline constexpr const char* kDtNoAuthReply = QT_TRANSLATE_NOOP("devicetest", "没有收到数据");
inline constexpr const char* kDtBadDeviceNumber = QT_TRANSLATE_NOOP("devicetest", "输入的设备号格式不正确");
inline constexpr const char* kDtDeviceWritten = QT_TRANSLATE_NOOP("devicetest", "写设备号成功");
inline constexpr const char* kDtMoneyCleared = QT_TRANSLATE_NOOP("devicetest", "清空金额成功!");
// %1 the reply's bytes, each as " HH".
inline constexpr const char* kDtAuthPassed = QT_TRANSLATE_NOOP("devicetest", "认证成功,返回值为: %1");
inline constexpr const char* kDtAuthFailed = QT_TRANSLATE_NOOP("devicetest", "认证失败,返回值为: %1");

struct DeviceTestContext {
    PortIO& link;
    Prompt& prompt;
};

enum class DeviceTestOutcome { Done, SendFailed, NoReply, BadInput, AuthFailed };

enum class DeviceQuery { Money, DeviceNumber, Firmware };

// Receives the text for the dialog's field (UTF-8).
using ShowText = std::function<void(const std::string& text)>;

// Clear command `index`, 0 to 23.
std::string ClearMoneyCommand(int index);
std::string WriteDeviceCommand(std::string_view digits);
// Field text as the printer gets it (GBK); false when it is not 12 characters.
bool DeviceNumberBytes(const std::string& fieldText, std::string& bytes);

// " HH" for every byte.
std::string FormatAuthReply(std::string_view reply);
bool AuthReplyMatches(std::string_view reply);

// The label's bytes for the copies field's text, the closing zero byte included.
std::string BuildTestLabel(const std::string& copiesText);

// Backspace and the decimal digits pass the key filters of the dialog's edits.
bool DeviceTestKeyPasses(char32_t key);
// Where an up-down control moves by delta: from its edit's number when that
// is one in range, else from its own position; clamped, never wrapped.
int UpDownStep(const std::string& editText, int position, int delta, int min, int max);

// The exchanges, with the dialog's messages.
DeviceTestOutcome Authenticate(DeviceTestContext& d, const ShowText& show);
DeviceTestOutcome RunQuery(DeviceTestContext& d, DeviceQuery which, const ShowText& show);
DeviceTestOutcome ClearMoney(DeviceTestContext& d);
DeviceTestOutcome WriteDeviceNumber(DeviceTestContext& d, const std::string& fieldText);
DeviceTestOutcome PrintTestLabel(DeviceTestContext& d, const std::string& copiesText);

} // namespace kova
