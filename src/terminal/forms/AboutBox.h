#pragma once
#include <QDialog>

namespace kova {

// The about box: a picture, the title, the version and OK.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

} // namespace kova
