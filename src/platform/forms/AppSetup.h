#pragma once
// What the program sets up once, before its first window: its name, its
// language and the language of Qt's own texts (file dialogs, standard buttons).
#include <QString>

#include "platform/Language.h"

class QApplication;

namespace kova {

// The language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
void SetUpApplication(QApplication& app);
// The same with a given language; tests call it, and may call it again to switch.
void SetUpApplication(QApplication& app, Language language);

// A marked text in the interface language: the window's catalogue (kova_en.qm)
// when English is on, else the text itself.
QString Tq(const char* zh);
QString Tq(std::string_view zh);

} // namespace kova
