/*
 * Implements the prompt with modal Qt message boxes and file dialogs parented to owner_,
 * translating captions and texts first; a file filter arrives as one bar-separated string of
 * alternating names and patterns. Also opens the help page with the desktop's handler.
 */
#include "platform/forms/QtPrompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "platform/AppTexts.h"
#include "platform/forms/AppSetup.h"
#include "platform/HelpFile.h"
#include "platform/Language.h"

namespace kova {

namespace {

QMessageBox::Icon QtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    // Any other icon value shows a box with no icon.
    default: return QMessageBox::NoIcon;
    }
}

std::optional<FileChoice> Choose(QWidget* owner, const std::string& filter, bool save)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    const QStringList filters = QtPrompt::QtFilters(filter);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileChoice choice;
    choice.path = dialog.selectedFiles().front().toStdString();
    // filterIndex is the chosen filter's place among the name-pattern pairs built by QtFilters, or
    // -1 if the dialog reports a name not in that list.
    choice.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return choice;
}

} // namespace

void QtPrompt::message(const std::string& text, const std::string& caption, Icon icon)
{
    QMessageBox box(QtIcon(icon), QString::fromStdString(TrLines(caption)),
                    QString::fromStdString(TrLines(text)), QMessageBox::Ok, owner_);
    box.exec();
}

bool QtPrompt::confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices)
{
    const bool yesNo = choices == Choices::YesNo;
    const QMessageBox::StandardButton yes = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    const QMessageBox::StandardButton no = yesNo ? QMessageBox::No : QMessageBox::Cancel;
    QMessageBox box(QtIcon(icon), QString::fromStdString(TrLines(caption)),
                    QString::fromStdString(TrLines(text)), yes | no, owner_);
    // OkCancelSafe makes Cancel the default, so Enter does not confirm; the other choices default
    // to Yes or Ok, and Esc always answers No or Cancel.
    box.setDefaultButton(choices == Choices::OkCancelSafe ? no : yes);
    box.setEscapeButton(no);
    // Only the yes-side button returns true; Esc and the other button both give false.
    return box.exec() == yes;
}

std::optional<FileChoice> QtPrompt::openFile(const std::string& filter)
{
    return Choose(owner_, filter, false);
}
std::optional<FileChoice> QtPrompt::saveFile(const std::string& filter)
{
    return Choose(owner_, filter, true);
}

QStringList QtPrompt::QtFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(Tr(filter)).split('|');
    QStringList out;
    // Pairs are read two at a time: "Text (*.txt)|*.txt|All|*" yields "Text (*.txt)" and "All
    // (*)", and a last name without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the name's parentheses; keep the name as the system spells it.
        QString name = parts[i];
        if (!name.contains('('))
            name += " (" + parts[i + 1] + ")";
        out << name;
    }
    return out;
}

void OpenHelpFile()
{
    const HelpPlaces places{QCoreApplication::applicationDirPath().toStdString(), kHelpFile, KOVA_BUILD_DIR,
                            KOVA_SOURCE_HELP, KOVA_INSTALLED_HELP};
    // FindHelpFile gets QFileInfo::exists as its test; whatever path it returns is checked again
    // before opening and shown in either warning.
    const QString path = QString::fromStdString(FindHelpFile(
        places, [](const std::string& p) { return QFileInfo::exists(QString::fromStdString(p)); }));
    if (!QFileInfo::exists(path)) {
        QMessageBox::warning(QApplication::activeWindow(), Tq(kAppTitle),
                             Tq(QT_TRANSLATE_NOOP("platform", "找不到帮助文件:")) + "\n" + path);
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        // No handler for the page, as on a bare desktop: say where it is.
        QMessageBox::warning(QApplication::activeWindow(), Tq(kAppTitle),
                             Tq(QT_TRANSLATE_NOOP("platform", "无法打开帮助文件,请用浏览器打开:")) + "\n" + path);
    }
}

} // namespace kova
