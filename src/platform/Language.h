#pragma once
// The interface language: Chinese (the texts as written in the sources) or
// English (from translations/kova_en.ts, compiled in as a table). Qt-free, so
// that kova and the engine's messages use the same catalogue as the window.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for lupdate; the same definition as Qt's, so either may come first.
// The scope is the subsystem (the folder) the text belongs to.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace kova {

enum class Language { Chinese, English };

// The catalogue's contexts, one per subsystem. A text reads the same in each
// context it appears in, so the compiled-in table is keyed by the text alone.
inline constexpr const char* kTextContexts[] = {"config", "devicetest", "download", "link",
                                                "platform", "terminal", "text", "kova"};

// As gettext chooses: LANGUAGE first (its first entry), then LC_ALL,
// LC_MESSAGES, LANG; the first one set and not empty decides. English when it
// starts with "en", Chinese for everything else, "C" included.
Language LanguageFromEnvironment(const std::function<const char*(const char*)>& getEnv);
Language LanguageFromEnvironment();

// Decided once at start; tests set it explicitly.
void SetLanguage(Language language);
Language CurrentLanguage();

// The English text of a marked Chinese text when English is on; else (and
// for a text the catalogue does not hold) the text itself.
const char* Tr(const char* zh);
std::string Tr(std::string_view zh);
// Tr of the whole text, else of each line: a message's first line and its
// detail lines are marked apart, the detail (a path, a system's reason) may be unmarked.
std::string TrLines(std::string_view text);
// The English text whatever the current language; nullptr when the catalogue lacks it.
const char* English(std::string_view zh);

// Replaces %1..%9 in a translated sentence.
std::string Arg(std::string_view pattern, std::initializer_list<std::string_view> args);

} // namespace kova
