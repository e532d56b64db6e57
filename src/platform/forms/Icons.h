#pragma once
#include <QIcon>
#include <QPixmap>

namespace kova {

// The program's own icons, drawn rather than shipped: simple shapes that read
// well at 32 pixels.
enum class IconKind { Previous, Next, Open, Save, Port, Send, Device, Download, HidePane, ShowPane, Printer };

QPixmap DrawIcon(IconKind kind, int size = 32);
inline QIcon MakeIcon(IconKind kind)
{
    return QIcon(DrawIcon(kind));
}

} // namespace kova
