/*
 * Picks the interface language and supplies the names and flags of the pickers. The stored code is
 * tried first, then the system's first language tag, then English, and an incomplete language is
 * never picked by these steps. The result sits in one atomic; a once_flag makes sure the initial
 * choice is computed at most once, whichever of currentLanguage and setCurrentLanguage comes
 * first.
 */
#include "core/language_choice.h"

#include "core/layer.h"
#include "platform/defaults.h"
#include "platform/preferred_languages.h"
#include "texts/complete_languages.h"

#include <atomic>
#include <mutex>

namespace nivola::core {

using namespace Qt::StringLiterals;

namespace {

// region must be two capital letters A to Z, as flag does arithmetic on them.
struct Names {
    const char16_t* native;
    const char* region;
};

// In case order.
constexpr Names languageNames[]{
    {u"English", "US"},
    {u"日本語", "JP"},
    {u"Español", "ES"},
    {u"Deutsch", "DE"},
    {u"Français", "FR"},
    {u"한국어", "KR"},
    {u"Русский", "RU"},
    {u"Português", "PT"},
    {u"Italiano", "IT"},
    {u"Türkçe", "TR"},
    {u"Nederlands", "NL"},
    {u"Polski", "PL"},
    {u"Українська", "UA"},
    {u"简体中文", "CN"},
};
// Rows are found by the enum's value. This catches a missing row but not two swapped ones, so new
// rows must follow the enum's order.
static_assert(std::size(languageNames) == caseCount<Language>());

constexpr char32_t regionalIndicatorA = 0x1F1E6;

std::atomic<Language> g_currentLanguage{Language::en};
std::once_flag g_currentLanguageSet;

} // namespace

QString nativeName(Language language)
{
    return QString::fromUtf16(languageNames[std::size_t(language)].native);
}

QString flag(Language language)
{
    // For "DE", D is 3 past A and E is 4, giving U+1F1E9 and U+1F1EA, which fonts draw together as
    // one flag.
    const char* region = languageNames[std::size_t(language)].region;
    const char32_t symbols[]{
        regionalIndicatorA + char32_t(region[0] - 'A'), regionalIndicatorA + char32_t(region[1] - 'A')};
    return QString::fromUcs4(symbols, 2);
}

Language systemLanguage(const QStringList& preferred)
{
    const QString first = preferred.isEmpty() ? u"en"_s : preferred.constFirst();
    for (Language language : allCases<Language>()) {
        // A plain prefix test, as the choice has always been made: "kok-IN" picks Korean.
        if (first.startsWith(rawValue(language)))
            return isComplete(language) ? language : Language::en;
    }
    return Language::en;
}

Language systemLanguage()
{
    return systemLanguage(preferredLanguages());
}

Language chosenLanguage(const Defaults& defaults, const QStringList& preferred)
{
    if (const auto stored = defaults.text("language")) {
        // An unknown code or an incomplete language counts as no choice and falls through to the
        // system's.
        if (const auto language = caseNamed<Language>(*stored); language && isComplete(*language))
            return *language;
    }
    return systemLanguage(preferred);
}

Language currentLanguage()
{
    // Other threads reading for the first time wait here until the choice is stored.
    std::call_once(
        g_currentLanguageSet, [] { g_currentLanguage = chosenLanguage(Defaults::standard(), preferredLanguages()); });
    return g_currentLanguage;
}

void setCurrentLanguage(Language language)
{
    // A first read after this must not undo the choice.
    std::call_once(g_currentLanguageSet, [] {});
    g_currentLanguage = language;
}

} // namespace nivola::core
