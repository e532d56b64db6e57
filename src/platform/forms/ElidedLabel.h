#pragma once
// A status text that never pushes its neighbours out: too long for its
// place, it is cut with "…" (a device path in the middle, so both its ends
// stay) and shows whole as its tooltip. text() is always the whole text.
#include <QLabel>

namespace kova {

class ElidedLabel : public QLabel {
public:
    ElidedLabel(Qt::TextElideMode mode, int widest, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
    int widest_;
};

} // namespace kova
