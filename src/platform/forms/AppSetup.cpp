#include "platform/forms/AppSetup.h"

#include <QApplication>
#include <QDir>
#include <malloc.h>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/AppTexts.h"

namespace kova {
namespace {

QTranslator* gQtTexts = nullptr;
QTranslator* gOurTexts = nullptr;

void Remove(QTranslator*& translator)
{
    if (translator == nullptr)
        return;
    QApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

} // namespace

void SetUpApplication(QApplication& app)
{
    SetUpApplication(app, LanguageFromEnvironment());
}

void SetUpApplication(QApplication& app, Language language)
{
    // Big buffers (a long receive session, a firmware file) always get pages
    // of their own, so that clearing or closing them gives the memory back;
    // glibc would otherwise raise the bar after the first and keep them in its heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    SetLanguage(language);
    Remove(gQtTexts);
    Remove(gOurTexts);
    if (language == Language::English) {
        // The build tree's catalogue first, so that a fresh build shows its own texts.
        gOurTexts = new QTranslator(&app);
        const QString installed = QDir(QCoreApplication::applicationDirPath())
                                      .filePath(QStringLiteral(KOVA_INSTALLED_TRANSLATIONS));
        if (gOurTexts->load(QStringLiteral("kova_en"), QStringLiteral(KOVA_BUILD_TRANSLATIONS)) ||
            gOurTexts->load(QStringLiteral("kova_en"), installed))
            QApplication::installTranslator(gOurTexts);
    } else {
        // File dialogs and standard buttons speak the interface's Chinese.
        gQtTexts = new QTranslator(&app);
        if (gQtTexts->load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(gQtTexts);
    }
    // No display name: Qt would append it to every dialog's title.
    QApplication::setApplicationName(Tq(kAppTitle));
}

QString Tq(const char* zh)
{
    if (CurrentLanguage() != Language::English)
        return QString::fromUtf8(zh);
    const QString source = QString::fromUtf8(zh);
    for (const char* context : kTextContexts) {
        const QString text = QCoreApplication::translate(context, zh);
        if (text != source)
            return text;
    }
    // Without the catalogue file (not built, not installed) the engine's table still knows.
    return QString::fromUtf8(Tr(zh));
}

QString Tq(std::string_view zh)
{
    return Tq(std::string(zh).c_str());
}

} // namespace kova
