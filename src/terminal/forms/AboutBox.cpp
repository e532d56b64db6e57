/*
 * Builds the modal about dialog: the printer icon drawn at 64 px beside the product title in a
 * bold font 1.3 times the usual size and a version line, with a default OK button that accepts the
 * dialog.
 */
#include "terminal/forms/AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/forms/Mnemonics.h"
#include "platform/AppTexts.h"
#include "platform/forms/AppSetup.h"
#include "platform/forms/Icons.h"
#include "platform/Language.h"

namespace kova {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutBox");
    setWindowTitle(Tq(QT_TRANSLATE_NOOP("terminal", "关于")));
    // Removes the title bar's help button and keeps every other flag.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* picture = new QLabel(this);
    picture->setObjectName("ProgramIcon");
    picture->setPixmap(DrawIcon(IconKind::Printer, 64));
    auto* title = new QLabel(Tq(kAppTitle), this);
    title->setObjectName("ProductName");
    QFont big = title->font();
    // The size is scaled from the label's current point size, so it follows whatever font the
    // application uses.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    title->setFont(big);
    auto* version = new QLabel(Tq(QT_TRANSLATE_NOOP("terminal", "版本: 3.24")), this);
    version->setObjectName("Version");
    auto* ok = new QPushButton(Tq(QT_TRANSLATE_NOOP("terminal", "确定")), this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    // Runs after every widget exists, so the mnemonics cover all of the dialog's buttons.
    AddMnemonics(this);
    // The size is fixed at the layout's hint, grown to at least 320 by 150.
    setFixedSize(sizeHint().expandedTo(QSize(320, 150)));
}

} // namespace kova
