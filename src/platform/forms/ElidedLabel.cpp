/*
 * Paints the text itself, cut with the chosen elide mode to the width the label actually got,
 * while both size hints ask for at most widest_ pixels so a long text never widens the layout.
 */
#include "platform/forms/ElidedLabel.h"

#include <QPainter>

namespace kova {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, int widest, QWidget* parent)
    : QLabel(parent), mode_(mode), widest_(widest)
{
}

QSize ElidedLabel::sizeHint() const
{
    const QSize whole = QLabel::sizeHint();
    return {std::min(whole.width(), widest_), whole.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {std::min(minimumWidth(), sizeHint().width()), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), mode_, area.width());
    // The tooltip carries the whole text only while it is cut; a text that fits clears it again.
    setToolTip(shown == text() ? QString() : text());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

} // namespace kova
