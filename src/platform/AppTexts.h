#pragma once
// Texts the whole program shares.

namespace kova {

inline constexpr const char* kAppTitle = "Vexa条码打印机调测软件";
inline constexpr const char* kHelpFile = "ZarEdiDaze.chm";
inline constexpr const char* kTextFilter = "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*";
inline constexpr const char* kMsgOpenPortFirstText = "端口没有打开,请先打开端口!";
inline constexpr const char* kNotRegularFile = "不是普通文件";

} // namespace kova
