/*
 * Turns a byte offset into GBK hex text into a 1-based line and column, so a refusal message can
 * say where the first bad character is.
 */
#include "terminal/HexFault.h"

#include "platform/Language.h"
#include "text/Gbk.h"

namespace kova {

TextPlace PlaceOf(std::string_view gbk, std::size_t offset)
{
    TextPlace place;
    for (std::size_t i = 0; i < offset && i < gbk.size();) {
        if (gbk[i] == '\n') {
            ++place.line;
            place.column = 1;
            ++i;
        } else if (gbk[i] == '\r' && i + 1 < gbk.size() && gbk[i + 1] == '\n') {
            ++i; // the LF ends the line
        } else {
            ++place.column;
            i += GbkCharLength(gbk, i);
        }
    }
    return place;
}

std::string WithHexFaultPlace(std::string_view message, std::string_view gbk, std::size_t faultAt)
{
    const TextPlace place = PlaceOf(gbk, faultAt);
    std::string text = Tr(message);
    text += '\n';
    //: Where the first bad character of hex text is.
    text += Arg(Tr(QT_TRANSLATE_NOOP("terminal", "第 %1 行, 第 %2 列")),
                {std::to_string(place.line), std::to_string(place.column)});
    return text;
}

} // namespace kova
