#pragma once
// The receive area's text box: draws only the rows in sight from the pane's
// bytes, with a caret and a selection a person can make and copy by mouse or
// keyboard. Read-only: the printer writes it, never the keyboard.
#include <QAbstractScrollArea>

#include "terminal/ReceivePane.h"

namespace kova {

class TReceiveView : public QAbstractScrollArea {
    Q_OBJECT
public:
    TReceiveView(ReceivePane& pane, QWidget* parent);

    // Selection [anchor, caret) in bytes; equal when nothing is selected.
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    void select(std::size_t anchor, std::size_t caret);
    bool atEnd() const { return caret_ == anchor_ && caret_ == pane_.size(); }
    // The pane changed: lay out again and show the caret if asked.
    void changed(bool showCaret);
    // All that is shown, as text (for copying and for tests).
    QString text() const;
    QString selectedText() const;
    void copy() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int lineHeight() const;
    int visibleRows() const;
    void relayout();
    void ensureCaretVisible();
    QString rowText(std::size_t row, std::size_t from, std::size_t to) const;
    int xOf(std::size_t offset) const;
    std::size_t offsetAt(const QPoint& point) const;
    std::size_t offsetAtX(std::size_t row, int x) const;
    void moveCaret(std::size_t to, bool extend);

    ReceivePane& pane_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    int wantedX_ = -1; // kept while moving up and down
};

} // namespace kova
