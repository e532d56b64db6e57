/*
 * Draws each icon kind with QPainter onto a 32-by-32 transparent pixmap in a fixed three-colour
 * palette, then scales it to the requested size; every coordinate assumes the 32-pixel grid.
 */
#include "platform/forms/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace kova {

namespace {

const QColor kInk(40, 70, 120);
const QColor kAccent(230, 140, 30);
const QColor kPaper(250, 250, 245);

// One closed seven-point outline: a shaft 8 pixels tall (y 12 to 20) and a head whose tip is at x
// 27 pointing right or x 5 pointing left, the two mirrored about x 16.
void Arrow(QPainter& p, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(6, 12);
        path.lineTo(16, 12);
        path.lineTo(16, 5);
        path.lineTo(27, 16);
        path.lineTo(16, 27);
        path.lineTo(16, 20);
        path.lineTo(6, 20);
    } else {
        path.moveTo(26, 12);
        path.lineTo(16, 12);
        path.lineTo(16, 5);
        path.lineTo(5, 16);
        path.lineTo(16, 27);
        path.lineTo(16, 20);
        path.lineTo(26, 20);
    }
    path.closeSubpath();
    p.setBrush(kInk);
    p.drawPath(path);
}

void Printer(QPainter& p)
{
    p.setBrush(kPaper);
    p.drawRect(9, 3, 14, 9); // paper going in
    p.setBrush(kInk);
    p.drawRoundedRect(3, 11, 26, 12, 3, 3); // body
    p.setBrush(kPaper);
    p.drawRect(8, 20, 16, 9); // label coming out
    p.setPen(QPen(kInk, 1));
    // Four bars at x 10, 13, 16 and 19; stopping before 22 keeps them inside the label, which
    // spans x 8 to 24.
    for (int x = 10; x < 22; x += 3)
        p.drawLine(x, 23, x, 27); // a barcode on the label
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(24, 15), 1.6, 1.6);
}

} // namespace

QPixmap DrawIcon(IconKind kind, int size)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A darker ink outline is the default pen for every shape; branches that want no outline or a
    // thicker stroke replace it.
    p.setPen(QPen(kInk.darker(130), 1.5));
    switch (kind) {
    case IconKind::Previous: Arrow(p, false); break;
    case IconKind::Next: Arrow(p, true); break;
    case IconKind::Open:
        p.setBrush(kAccent.lighter(130));
        p.drawRect(3, 8, 24, 18);
        p.setBrush(kAccent);
        p.drawPolygon(QPolygonF({QPointF(3, 26), QPointF(8, 14), QPointF(30, 14), QPointF(26, 26)}));
        break;
    case IconKind::Save:
        p.setBrush(kInk);
        p.drawRoundedRect(4, 4, 24, 24, 2, 2);
        p.setBrush(kPaper);
        p.drawRect(9, 4, 14, 9);
        p.drawRect(8, 18, 16, 10);
        break;
    case IconKind::Port:
        p.setBrush(kInk);
        p.drawRoundedRect(4, 9, 24, 14, 4, 4); // a DB9 shell
        p.setBrush(kAccent);
        p.setPen(Qt::NoPen);
        // Two rows of pins, five then four, 3.7 pixels apart, the lower row shifted by about half
        // a step.
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(8.5 + i * 3.7, 14), 1.3, 1.3);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(10.3 + i * 3.7, 18.5), 1.3, 1.3);
        break;
    case IconKind::Send:
        p.setBrush(kAccent);
        p.drawPolygon(QPolygonF({QPointF(3, 15), QPointF(29, 4), QPointF(21, 28), QPointF(15, 19)}));
        p.drawLine(QPointF(15, 19), QPointF(29, 4));
        break;
    case IconKind::Device: {
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
        p.setPen(QPen(kInk, 4));
        // Eight teeth, one every 45 degrees, each a 4-pixel stroke from radius 11 to 14 drawn in a
        // frame moved to the centre and rotated; save and restore undo that transform before the
        // next tooth.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(16, 16);
            p.rotate(i * 45);
            p.drawLine(0, 11, 0, 14);
            p.restore();
        }
        break;
    }
    case IconKind::Download:
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(20, 3), QPointF(20, 13), QPointF(26, 13),
                                 QPointF(16, 23), QPointF(6, 13), QPointF(12, 13)}));
        p.setBrush(kAccent);
        p.drawRect(5, 25, 22, 4);
        break;
    case IconKind::HidePane:
    case IconKind::ShowPane:
        p.setBrush(kPaper);
        p.drawRect(4, 4, 24, 24);
        // Both kinds share a page with lines in its top half; ShowPane fills the bottom strip with
        // the accent colour and adds lines there, HidePane leaves it blank.
        p.setBrush(kind == IconKind::ShowPane ? kAccent : kPaper);
        p.drawRect(4, 17, 24, 11);
        p.setPen(QPen(kInk, 1.5));
        for (int y = 8; y < 15; y += 3)
            p.drawLine(7, y, 24, y);
        if (kind == IconKind::ShowPane)
            for (int y = 20; y < 27; y += 3)
                p.drawLine(7, y, 20, y);
        break;
    case IconKind::Printer: Printer(p); break;
    }
    p.end();
    // At size 32 the drawing is returned as is; any other size is a smooth rescale of the 32-pixel
    // drawing, not a redraw.
    return size == 32 ? pm : pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace kova
