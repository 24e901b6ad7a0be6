/*
 * Checks how one of the program's languages is picked: from the system's ordered list, from a code
 * stored in the defaults, and from both together, where a usable stored code wins. Most
 * expectations pass through offered(), so a row holds whether or not the language it names is
 * complete. The other tests walk the name and flag tables, and the titles that follow the
 * process-wide current language.
 */
#include "core/language_choice.h"
#include "core/layer.h"
#include "core/saved_mirrors.h"
#include "core/titles.h"
#include "platform/defaults.h"
#include "support/qt_printers.h"
#include "texts/complete_languages.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;

// What the program takes when `language` is asked for: the language once complete, else English.
Language offered(Language language)
{
    return isComplete(language) ? language : Language::en;
}

TEST(LanguageChoice, TheSystemsFirstLanguagePicksByPrefix)
{
    struct Row {
        QStringList preferred;
        // The language whose code begins the first entry, before completeness is considered.
        // English also stands for an empty list and for no match.
        Language matched = Language::en;
    };
    const Row rows[]{
        {{u"pt-BR"_s}, Language::pt},
        {{u"zh-Hant-TW"_s}, Language::zh},
        {{u"zh-TW"_s}, Language::zh},
        {{u"en-GB"_s}, Language::en},
        {{u"uk-UA"_s}, Language::uk},
        {{u"de"_s, u"fr"_s}, Language::de},
        // Only the first counts.
        {{u"nb-NO"_s, u"de-DE"_s}, Language::en},
        {{}, Language::en},
        // A plain prefix: Konkani begins with Korean's code.
        {{u"kok-IN"_s}, Language::ko},
        {{u"C"_s}, Language::en},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(qPrintable(row.preferred.join(u',')));
        EXPECT_EQ(systemLanguage(row.preferred), offered(row.matched));
    }
}

TEST(LanguageChoice, OnlyCompleteLanguagesAreTaken)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    // Both routes are tried for each language, complete or not. The region "XX" shows that only
    // the code in front counts, and the empty system list means a stored but incomplete language
    // can only end in English.
    for (Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        EXPECT_EQ(systemLanguage({rawValue(language) + u"-XX"_s}), offered(language));
        defaults.setText("language", rawValue(language));
        EXPECT_EQ(chosenLanguage(defaults, {}), offered(language));
    }
    EXPECT_TRUE(isComplete(Language::en));
    EXPECT_TRUE(std::ranges::is_sorted(completeLanguages)) << "in case order, as the pickers list them";
}

TEST(LanguageChoice, TheStoredChoiceWinsOnlyWhenItIsACode)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    const QStringList portuguese{u"pt-PT"_s};
    EXPECT_EQ(chosenLanguage(defaults, portuguese), offered(Language::pt)) << "nothing stored";

    // A stored code must match exactly, unlike the system's entries: "DE" fails by its case and
    // "de-DE" by its region, so both fall through to the system's "pt-PT".
    for (const QString& stored : {u"DE"_s, u"de-DE"_s, u""_s, u"xx"_s}) {
        defaults.setText("language", stored);
        EXPECT_EQ(chosenLanguage(defaults, portuguese), offered(Language::pt)) << qPrintable(stored);
        EXPECT_EQ(defaults.text("language"), stored) << "an unknown code is left as it is";
    }
    // The same key now holds a number, which counts as no choice at all.
    defaults.setInteger("language", 3);
    EXPECT_EQ(chosenLanguage(defaults, portuguese), offered(Language::pt)) << "not a text";
    defaults.setText("language", u"nl"_s);
    EXPECT_EQ(chosenLanguage(defaults, portuguese), offered(Language::nl));
}

TEST(LanguageChoice, EveryLanguageHasItsNameAndFlag)
{
    QSet<QString> names, flags;
    for (Language language : allCases<Language>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        EXPECT_FALSE(nativeName(language).isEmpty());
        // Each regional-indicator symbol takes two UTF-16 units, so a flag is four QChars long.
        // Converting to UCS-4 joins the pairs and makes the count two.
        const QList<uint> symbols = flag(language).toUcs4();
        ASSERT_EQ(symbols.size(), 2);
        for (uint symbol : symbols)
            EXPECT_TRUE(symbol >= 0x1F1E6 && symbol <= 0x1F1FF) << "a regional-indicator symbol";
        names.insert(nativeName(language));
        flags.insert(flag(language));
    }
    // A set drops duplicates, so a full count proves that no two languages share a name, and the
    // next line the same for flags.
    EXPECT_EQ(names.size(), qsizetype(allCases<Language>().size()));
    EXPECT_EQ(flags.size(), qsizetype(allCases<Language>().size()));
    EXPECT_EQ(flag(Language::pt), u"🇵🇹"_s) << "Portugal's flag";
    EXPECT_EQ(flag(Language::uk), u"🇺🇦"_s);
    EXPECT_EQ(flag(Language::en), u"🇺🇸"_s);
}

TEST(LanguageChoice, TitlesFollowTheCurrentLanguagesTable)
{
    // Taken before the first change, so that the language in force earlier is what comes back.
    const test::SavedMirrors saved;
    setCurrentLanguage(Language::en);
    EXPECT_EQ(currentLanguage(), Language::en);
    EXPECT_EQ(title(Wind::gentleLeft), u"Breeze to the left"_s);
    EXPECT_EQ(title(Wind::none), u"No wind"_s);
    EXPECT_EQ(title(ScreenWeather::sakura), u"Sakura"_s);
    EXPECT_EQ(detail(ScreenWeather::snow), u"Piles up on your windows and the dock or taskbar"_s);
    EXPECT_EQ(title(Visitor::plough), u"The snowplough"_s);
    setCurrentLanguage(Language::ja);
    EXPECT_EQ(currentLanguage(), Language::ja);
}

} // namespace
} // namespace nivola::core
