/*
 * Paints the ReceivePane's rows itself instead of holding a text document. The pane owns the bytes
 * and their wrapping: relayout tells it how many fixed-pitch columns fit, and rowOf, rowStart,
 * rowTextEnd, unitLength, unitBefore and shownText map between byte offsets, rows and shown text.
 * Caret and anchor are byte offsets into the pane; each path that moves them clamps them to the
 * pane's size and then scrolls with ensureCaretVisible. The owner must call changed after altering
 * the pane, so the offsets are clamped and the scroll range fits the new row count.
 */
#include "terminal/forms/ReceiveView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace kova {

namespace {

// Pixels left around the text on the left, right and top.
constexpr int kMargin = 4;

} // namespace

TReceiveView::TReceiveView(ReceivePane& pane, QWidget* parent) : QAbstractScrollArea(parent), pane_(pane)
{
    // Fixed pitch, so that rows wrap where they are drawn and hex columns line up.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // The scroll bar counts rows, not pixels: its value is the first row drawn.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

int TReceiveView::lineHeight() const
{
    return fontMetrics().lineSpacing();
}

int TReceiveView::visibleRows() const
{
    // At least one row even in a tiny viewport; e.g. 200 px high with 15 px lines gives (200 - 4)
    // / 15 = 13 rows.
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

void TReceiveView::relayout()
{
    const int columnWidth = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // Columns are the width inside both margins over the width of a digit, e.g. a 716 px viewport
    // with 7 px glyphs gives 708 / 7 = 101 columns.
    pane_.setColumns(static_cast<std::size_t>(std::max(1, (viewport()->width() - 2 * kMargin) / columnWidth)));
    QScrollBar* bar = verticalScrollBar();
    // The range stops where the last row is at the bottom; fewer rows than fit gives a range of 0
    // to 0.
    bar->setRange(0, std::max(0, static_cast<int>(pane_.rows()) - visibleRows()));
    bar->setPageStep(visibleRows());
    bar->setSingleStep(1);
}

void TReceiveView::changed(bool showCaret)
{
    // The pane may have shrunk, e.g. after clearing, so old offsets are cut to its size.
    caret_ = std::min(caret_, pane_.size());
    anchor_ = std::min(anchor_, pane_.size());
    relayout();
    if (showCaret)
        ensureCaretVisible();
    viewport()->update();
}

void TReceiveView::select(std::size_t anchor, std::size_t caret)
{
    anchor_ = std::min(anchor, pane_.size());
    caret_ = std::min(caret, pane_.size());
    ensureCaretVisible();
    viewport()->update();
}

void TReceiveView::ensureCaretVisible()
{
    const int row = static_cast<int>(pane_.rowOf(caret_));
    QScrollBar* bar = verticalScrollBar();
    // Scrolls as little as possible: with 10 rows in sight at value 5, a caret on row 20 sets the
    // value to 11, leaving row 20 the last row shown.
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + visibleRows())
        bar->setValue(row - visibleRows() + 1);
}

QString TReceiveView::rowText(std::size_t row, std::size_t from, std::size_t to) const
{
    // The range is cut to this row's text, so a range running over several rows yields only this
    // row's part.
    from = std::max(from, pane_.rowStart(row));
    to = std::min(to, pane_.rowTextEnd(row));
    if (from >= to)
        return QString();
    return QString::fromStdString(pane_.shownText(from, to));
}

int TReceiveView::xOf(std::size_t offset) const
{
    const std::size_t row = pane_.rowOf(offset);
    // The caret's x is the drawn width of its row's text before it.
    return kMargin + fontMetrics().horizontalAdvance(rowText(row, pane_.rowStart(row), offset));
}

// Walks the row unit by unit and stops once x falls in the left half of the next unit, so a click
// lands on the nearest boundary; with 7 px units, x = 15 passes the first (4 to 11) and the second
// (threshold 14) and stops before the third (threshold 21), giving the offset after two units.
std::size_t TReceiveView::offsetAtX(std::size_t row, int x) const
{
    std::size_t at = pane_.rowStart(row);
    const std::size_t end = pane_.rowTextEnd(row);
    int left = kMargin;
    while (at < end) {
        const std::size_t next = at + pane_.unitLength(at);
        const int width = fontMetrics().horizontalAdvance(rowText(row, at, next));
        if (x < left + width / 2)
            break;
        left += width;
        at = next;
    }
    return at;
}

std::size_t TReceiveView::offsetAt(const QPoint& point) const
{
    // A point above the top margin counts as the first row in sight; one below the last row maps
    // to the end of the pane.
    const int row = verticalScrollBar()->value() + std::max(0, point.y() - kMargin) / lineHeight();
    if (row >= static_cast<int>(pane_.rows()))
        return pane_.size();
    return offsetAtX(static_cast<std::size_t>(row), point.x());
}

void TReceiveView::moveCaret(std::size_t to, bool extend)
{
    caret_ = std::min(to, pane_.size());
    // Without extend the selection collapses onto the caret.
    if (!extend)
        anchor_ = caret_;
    ensureCaretVisible();
    viewport()->update();
}

QString TReceiveView::text() const
{
    return QString::fromStdString(pane_.shownText(0, pane_.size()));
}

QString TReceiveView::selectedText() const
{
    // The selection may run backwards, so its ends are ordered first.
    return QString::fromStdString(pane_.shownText(std::min(anchor_, caret_), std::max(anchor_, caret_)));
}

void TReceiveView::copy() const
{
    // An empty selection leaves the clipboard as it was.
    if (anchor_ != caret_)
        QApplication::clipboard()->setText(selectedText());
}

bool TReceiveView::event(QEvent* event)
{
    // Copy and Select All are the box's own while it has the focus, not the menu's.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Accepting the override keeps the window's shortcut from firing, so the key reaches
            // keyPressEvent here.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TReceiveView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const std::size_t first = static_cast<std::size_t>(verticalScrollBar()->value());
    // One extra row is drawn for the part-row at the bottom, but never past the last row.
    const std::size_t last = std::min(pane_.rows(), first + static_cast<std::size_t>(visibleRows()) + 1);
    const std::size_t selFrom = std::min(anchor_, caret_);
    const std::size_t selTo = std::max(anchor_, caret_);
    const QFontMetrics metrics = fontMetrics();
    for (std::size_t row = first; row < last; ++row) {
        const int y = kMargin + static_cast<int>(row - first) * lineHeight();
        const std::size_t start = pane_.rowStart(row);
        const std::size_t end = pane_.rowTextEnd(row);
        // Before, inside and after the selection, each in its own colours.
        const std::size_t cuts[] = {start, std::clamp(selFrom, start, end), std::clamp(selTo, start, end), end};
        int x = kMargin;
        for (int part = 0; part < 3; ++part) {
            const QString piece = rowText(row, cuts[part], cuts[part + 1]);
            if (piece.isEmpty())
                continue;
            const int width = metrics.horizontalAdvance(piece);
            if (part == 1) {
                painter.fillRect(x, y, width, lineHeight(), pal.brush(QPalette::Highlight));
                painter.setPen(pal.color(QPalette::HighlightedText));
            } else {
                painter.setPen(pal.color(QPalette::Text));
            }
            painter.drawText(x, y + metrics.ascent(), piece);
            x += width;
        }
        // The caret is a 1 px bar drawn only while the box has focus, which is why focus changes
        // repaint.
        if (hasFocus() && pane_.rowOf(caret_) == row)
            painter.fillRect(xOf(caret_), y, 1, lineHeight(), pal.brush(QPalette::Text));
    }
}

void TReceiveView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Checked before relayout moves the maximum, so a view that sat at the bottom stays there
    // after a resize.
    const bool follow = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    relayout();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TReceiveView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        anchor_ = 0;
        moveCaret(pane_.size(), true);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::size_t row = pane_.rowOf(caret_);
    // wantedX_ keeps the starting column across several up and down moves, so passing a short row
    // does not pull the caret left for good; these cases return before it is reset below.
    auto vertical = [&](long rows) {
        if (wantedX_ < 0)
            wantedX_ = xOf(caret_);
        const long target = std::clamp<long>(static_cast<long>(row) + rows, 0, static_cast<long>(pane_.rows()) - 1);
        const int keep = wantedX_;
        moveCaret(offsetAtX(static_cast<std::size_t>(target), keep), extend);
        wantedX_ = keep;
    };
    switch (event->key()) {
    case Qt::Key_Left: moveCaret(pane_.unitBefore(caret_), extend); break;
    case Qt::Key_Right: moveCaret(caret_ + pane_.unitLength(caret_), extend); break;
    case Qt::Key_Up: vertical(-1); return;
    case Qt::Key_Down: vertical(1); return;
    case Qt::Key_PageUp: vertical(-visibleRows()); return;
    case Qt::Key_PageDown: vertical(visibleRows()); return;
    // Home and End go to the row's ends, or with Ctrl to the pane's ends.
    case Qt::Key_Home: moveCaret(ctrl ? 0 : pane_.rowStart(row), extend); break;
    case Qt::Key_End: moveCaret(ctrl ? pane_.size() : pane_.rowTextEnd(row), extend); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // Any sideways move forgets the column kept for vertical moves.
    wantedX_ = -1;
}

void TReceiveView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    wantedX_ = -1;
    moveCaret(offsetAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TReceiveView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    QScrollBar* bar = verticalScrollBar();
    // Dragging above or below the box scrolls one row for each move event.
    if (event->position().y() < 0)
        bar->setValue(bar->value() - 1);
    else if (event->position().y() > viewport()->height())
        bar->setValue(bar->value() + 1);
    moveCaret(offsetAt(event->position().toPoint()), true);
}

void TReceiveView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Repaints so the caret appears or disappears with the focus.
    viewport()->update();
}

void TReceiveView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace kova
