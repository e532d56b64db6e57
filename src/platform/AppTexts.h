#pragma once
// Texts the whole program shares.

#include <initializer_list>
#include <string>
#include <string_view>
#include "platform/Language.h"

namespace kova {

// Joins message parts. Unlike "literal" + temporary, which GCC 12 at -O3
// wrongly warns about (-Wrestrict).
inline std::string Cat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

inline constexpr const char* kAppTitle = QT_TRANSLATE_NOOP("platform", "Vexa条码打印机调测软件");
inline constexpr const char* kHelpFile = "ZarEdiDaze.chm";
inline constexpr const char* kTextFilter =
    QT_TRANSLATE_NOOP("platform", "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");
inline constexpr const char* kMsgOpenPortFirstText = QT_TRANSLATE_NOOP("platform", "端口没有打开,请先打开端口!");
// A printer that was asked and said nothing: no change is made, none reported.
inline constexpr const char* kNoReplyText = QT_TRANSLATE_NOOP("platform", "打印机没有回应");
inline constexpr const char* kNotRegularFile = QT_TRANSLATE_NOOP("platform", "不是普通文件");

} // namespace kova
