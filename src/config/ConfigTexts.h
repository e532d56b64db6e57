#pragma once
// The configuration dialogs' own texts, in one place.
#include <string_view>
#include "platform/Language.h"

namespace kova {

inline constexpr std::string_view kConfigCaption = QT_TRANSLATE_NOOP("config", "设备配置");
inline constexpr std::string_view kPortNotOpenText = QT_TRANSLATE_NOOP("config", "端口没有打开,请先打开端口!");
inline constexpr std::string_view kReadDoneText = QT_TRANSLATE_NOOP("config", "打印机配置信息读取完毕!");
inline constexpr std::string_view kReadFailText = QT_TRANSLATE_NOOP("config", "读打印机信息失败!");
inline constexpr std::string_view kUpdateFailText = QT_TRANSLATE_NOOP("config", "更新打印机配置失败!");
inline constexpr std::string_view kUpdateDoneText =
    QT_TRANSLATE_NOOP("config", "更新完毕,请在打印机进退纸动作后复位打印机使配置生效!");
inline constexpr std::string_view kUpdateDoneTextB =
    QT_TRANSLATE_NOOP("config", "更新完毕,请复位打印机使配置生效!");
inline constexpr std::string_view kNotAWordText = QT_TRANSLATE_NOOP("config", "回复不是四位十六进制数: %1");
inline constexpr std::string_view kFileSaveFailText = QT_TRANSLATE_NOOP("config", "保存文件失败");
inline constexpr std::string_view kFileReadFailText = QT_TRANSLATE_NOOP("config", "读取文件失败");
inline constexpr std::string_view kNoModelParamsText = QT_TRANSLATE_NOOP("config", "文件中没有此型号的参数");
inline constexpr std::string_view kSameParamsText = QT_TRANSLATE_NOOP("config", "对话框与文件中的参数相同");
// %1 the parameter's name.
inline constexpr std::string_view kNotHexValueText = QT_TRANSLATE_NOOP("config", "“%1”的值只能是十六进制数字!");
// %1 the parameter's name, %2 the values it takes.
inline constexpr std::string_view kOutOfRangeText = QT_TRANSLATE_NOOP("config", "“%1”的值超出范围: %2");
// %1 a parameter file's section, %2 its value there; %3 the values it takes.
inline constexpr std::string_view kFileNotHexText = QT_TRANSLATE_NOOP("config", "\"%1\" 的值 \"%2\" 不是有效的十六进制数");
inline constexpr std::string_view kFileNotDecimalText =
    QT_TRANSLATE_NOOP("config", "\"%1\" 的值 \"%2\" 不是有效的十进制数");
inline constexpr std::string_view kFileOutOfRangeText =
    QT_TRANSLATE_NOOP("config", "\"%1\" 的值 \"%2\" 超出范围: %3");
// %1 a parameter file's section, %2 its flag word there, %3 the word its options would make of it.
inline constexpr std::string_view kFileFlagBitsText =
    QT_TRANSLATE_NOOP("config", "\"%1\" 的值 \"%2\" 有不属于任何选项的位, 写入的将是 %3");
// %1 the key in the parameter file.
inline constexpr std::string_view kFileKeyText = QT_TRANSLATE_NOOP("config", "键: %1");

inline constexpr std::string_view kIniFilter = "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*";
inline constexpr std::string_view kIniFilterB =
    QT_TRANSLATE_NOOP("config", "Ini文件(*.ini)|*.ini|所有文件(*.*)|*.*");

} // namespace kova
