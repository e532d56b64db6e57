#include "platform/forms/AppSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/AppTexts.h"

namespace kova {

void SetUpApplication(QApplication& app)
{
    // No display name: Qt would append it to every dialog's title.
    QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    // File dialogs and standard buttons speak the interface's Chinese.
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
}

} // namespace kova
