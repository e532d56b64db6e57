#pragma once
// The configuration dialogs' own texts, in one place.
#include <string_view>

namespace kova {

inline constexpr std::string_view kConfigCaption = "设备配置";
inline constexpr std::string_view kPortNotOpenText = "端口没有打开,请先打开端口!";
inline constexpr std::string_view kReadDoneText = "打印机配置信息读取完毕!";
inline constexpr std::string_view kReadFailText = "读打印机信息失败!";
inline constexpr std::string_view kUpdateFailText = "更新打印机配置失败!";
inline constexpr std::string_view kUpdateDoneText = "更新完毕,请在打印机进退纸动作后复位打印机使配置生效!";
inline constexpr std::string_view kUpdateDoneTextB = "更新完毕,请复位打印机使配置生效!";
// Why a word read failed, on the line below its address.
inline constexpr std::string_view kNoReplyText = "打印机没有回应";
inline constexpr std::string_view kNotAWordText = "回复不是四位十六进制数:";
inline constexpr std::string_view kFileSaveFailText = "保存文件失败";
inline constexpr std::string_view kFileReadFailText = "读取文件失败";
inline constexpr std::string_view kNoModelParamsText = "文件中没有此型号的参数";
inline constexpr std::string_view kSameParamsText = "对话框与文件中的参数相同";
// "“<parameter>”的值只能是十六进制数字!"
inline constexpr std::string_view kNotHexValueText = "的值只能是十六进制数字!";
// "“<parameter>”的值超出范围: <range>"
inline constexpr std::string_view kOutOfRangeText = "的值超出范围: ";
// "\"<section>\" 的值 \"<value>\" 不是有效的十六进制数"
inline constexpr std::string_view kFileValueText = " 的值 ";
inline constexpr std::string_view kFileNotHexText = " 不是有效的十六进制数";
inline constexpr std::string_view kFileNotDecimalText = " 不是有效的十进制数";
inline constexpr std::string_view kFileOutOfRangeText = " 超出范围: ";
inline constexpr std::string_view kFileKeyText = "键: ";

inline constexpr std::string_view kIniFilter = "Ini Files(*.ini)|*.ini|All Files(*.*)|*.*";
inline constexpr std::string_view kIniFilterB = "Ini文件(*.ini)|*.ini|所有文件(*.*)|*.*";

} // namespace kova
