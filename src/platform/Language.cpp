/*
 * Chooses the interface language and looks up English texts in a compiled-in table sorted by the
 * Chinese text. The language is one atomic setting read by each Tr call, so it can be set once at
 * start and read from any thread. TrLines and Arg build on Tr for multi-line messages and numbered
 * placeholders.
 */
#include "platform/Language.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>

namespace kova {
namespace {

struct Entry {
    std::string_view zh;
    std::string_view en;
};

// Generated from translations/kova_en.ts by tools/gen_translations.py, sorted by zh.
constexpr Entry kEntries[] = {
#include "TranslationTable.inc"
};

// Chinese until SetLanguage is called.
std::atomic<Language> gLanguage{Language::Chinese};

} // namespace

Language LanguageFromEnvironment(const std::function<const char*(const char*)>& getEnv)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getEnv(name);
        if (value == nullptr || *value == '\0')
            continue;
        // Only the first two characters count: "en_US.UTF-8" gives English, while LANGUAGE="fr:en"
        // gives Chinese, since only the first variable set decides.
        return std::string_view(value).substr(0, 2) == "en" ? Language::English : Language::Chinese;
    }
    return Language::Chinese;
}

Language LanguageFromEnvironment()
{
    return LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

void SetLanguage(Language language)
{
    gLanguage.store(language);
}

Language CurrentLanguage()
{
    return gLanguage.load();
}

const char* English(std::string_view zh)
{
    // Binary search needs kEntries sorted by the same byte order that string_view's operator<
    // uses.
    const auto* it = std::lower_bound(std::begin(kEntries), std::end(kEntries), zh,
                                      [](const Entry& e, std::string_view key) { return e.zh < key; });
    if (it == std::end(kEntries) || it->zh != zh)
        return nullptr;
    return it->en.data();
}

const char* Tr(const char* zh)
{
    if (CurrentLanguage() != Language::English || zh == nullptr)
        return zh;
    const char* en = English(zh);
    return en != nullptr ? en : zh;
}

std::string Tr(std::string_view zh)
{
    if (CurrentLanguage() != Language::English)
        return std::string(zh);
    const char* en = English(zh);
    return std::string(en != nullptr ? std::string_view(en) : zh);
}

std::string TrLines(std::string_view text)
{
    // The whole text is tried first; only when the catalogue lacks it is each line looked up
    // alone, so "A\n/some/path" becomes Tr("A") + "\n" + "/some/path".
    if (CurrentLanguage() != Language::English || English(text) != nullptr)
        return Tr(text);
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        out += Tr(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

std::string Arg(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // "%1" selects args[0]; "%0", a non-digit, or a number beyond args is copied as written,
        // so Arg("%1 of %2", {"3"}) gives "3 of %2". Inserted text is not scanned again.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace kova
