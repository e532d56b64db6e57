#pragma once
// Model A's dialog talking to the printer: the whole parameter memory read
// into the controls, and the controls written back as one framed update.
#include <functional>
#include <string_view>

#include "config/ConfigModel.h"
#include "link/PortIO.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace kova {

inline constexpr std::string_view kConfigCaption = "设备配置";
inline constexpr std::string_view kPortNotOpenText = "端口没有打开,请先打开端口!";
inline constexpr std::string_view kReadDoneText = "打印机配置信息读取完毕!";
inline constexpr std::string_view kReadFailText = "读打印机信息失败!";
inline constexpr std::string_view kUpdateFailText = "更新打印机配置失败!";
inline constexpr std::string_view kUpdateDoneText = "更新完毕,请在打印机进退纸动作后复位打印机使配置生效!";
inline constexpr int kReadCountA = 74;
inline constexpr std::int64_t kUpdateSettleMs = 3000;

struct ConfigContext {
    PortIO& link;
    Prompt& prompt;
    Clock& clock; // the reply waits and the pause after an update
    std::function<void(int done, int total)> progress = {};
};

// Reads all words into the model. False, with its message shown, when the
// port is closed, a read fails or a reply is not the number it must be.
bool ReadPrinterA(ConfigContext& c, ConfigModel& model, EepromState& state);

// Writes the controls back between the check frames. Values are checked
// before anything is sent; false, with its message shown, on any failure.
bool UpdatePrinterA(ConfigContext& c, ConfigModel& model, EepromState& state);

} // namespace kova
