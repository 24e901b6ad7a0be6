/*
 * Looks for English left behind in three translations. Each language's file is first loaded over
 * an English copy to see that it reports no problem, then the language's finished table is
 * compared with the English one, key by key.
 */
#include "texts/language.h"
#include "texts/strings.h"
#include "texts/texts_file.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

// The French, German and Italian tables are whole: their data files load without a problem and
// every text is the language's own, but for the names and loans it really writes as English does.
TEST(WrittenLanguages, EveryTextIsTheLanguagesOwn)
{
    // Keys are written as plainTexts builds them, with a slash before a dictionary key. They only
    // excuse a match with English and do not demand one, so a key that is no longer needed goes
    // unnoticed.
    const struct {
        Language language = Language::en;
        QStringList sameAsEnglish;
    } languages[] = {
        {Language::fr,
            {u"home.howTo"_s, u"home.on"_s, u"home.resolutions/auto"_s, u"home.resolutions/normal"_s,
                u"weather.sakura"_s, u"news.languages"_s, u"decor.names/koala"_s, u"snowman.names/viking"_s,
                u"snowman.names/cool"_s, u"snowman.names/cape"_s, u"snowman.names/bandana"_s, u"game.normal"_s,
                u"game.impossible"_s}},
        {Language::de,
            {u"home.winter"_s, u"home.resolutions/auto"_s, u"home.resolutions/normal"_s, u"menu.wind"_s,
                u"weather.sakura"_s, u"news.languages"_s, u"tree.bonsai"_s, u"gift.hoHoHo"_s, u"friends.online"_s,
                u"decor.names/koala"_s, u"snowman.names/cool"_s, u"game.normal"_s}},
        {Language::it,
            {u"home.on"_s, u"home.resolutions/auto"_s, u"home.resolutions/ultrawide"_s, u"weather.sakura"_s,
                u"news.languages"_s, u"tree.bonsai"_s, u"friends.online"_s, u"decor.names/koala"_s,
                u"snowman.names/bandana"_s}},
    };
    const QMap<QString, QString> english = test::plainTexts(strings(Language::en));
    for (const auto& [language, sameAsEnglish] : languages) {
        const std::string code = rawValue(language).toStdString();
        // A fresh copy for each language, used only to collect problems; the texts compared below
        // come from strings(language).
        Strings table = strings(Language::en);
        EXPECT_EQ(loadTexts(table, textsFile(language)), QStringList()) << code;

        QStringList stillEnglish;
        const QMap<QString, QString> texts = test::plainTexts(strings(language));
        for (auto text = texts.begin(); text != texts.end(); ++text) {
            // Gathers the keys first, so a single failure lists all the texts still in English.
            if (text.value() == english.value(text.key()) && !sameAsEnglish.contains(text.key()))
                stillEnglish.append(text.key());
        }
        EXPECT_EQ(stillEnglish, QStringList()) << code;
    }
}

} // namespace
} // namespace nivola
