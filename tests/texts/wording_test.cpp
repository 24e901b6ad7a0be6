#include "texts/complete_languages.h"
#include "texts/help_strings.h"
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/string_fields.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// Every plain text and help text of a language, rules left out.
QStringList allTexts(Language language)
{
    QStringList texts = test::plainTexts(strings(language)).values();
    forEachHelpField(helpStrings(language), [&](QLatin1StringView, const QString& text) { texts.append(text); });
    return texts;
}

// Where a language's grammar asks for a form of its own: a count of one, an article agreeing with
// the hour, a verb agreeing with a counted noun, the endings of a name ending in a vowel.
TEST(Wording, FormsFollowEachLanguagesGrammar)
{
    using enum Language;
    const struct {
        Language language;
        QString text;
        QString expected;
    } cases[] = {
        {en, strings(en).friends.invitesLeft(1), u"1 invite left today"_s},
        {fr, strings(fr).friends.invitesLeft(1), u"Encore 1 invitation aujourd'hui"_s},
        {de, strings(de).friends.invitesLeft(1), u"Heute noch 1 Einladung"_s},
        {it, strings(it).friends.invitesLeft(1), u"Ancora 1 invito oggi"_s},
        {es, strings(es).friends.invitesLeft(1), u"Te queda 1 invitación hoy"_s},
        {pt, strings(pt).friends.invitesLeft(1), u"Ainda tens 1 convite hoje"_s},
        {en, strings(en).friends.invitesLeft(2), u"2 invites left today"_s},
        {ru, strings(ru).folders.done(5), u"5 папок готово к Рождеству 🎄"_s},
        {ru, strings(ru).folders.done(0), u"0 папок готово к Рождеству 🎄"_s},
        {uk, strings(uk).folders.done(5), u"5 папок готово до Різдва 🎄"_s},
        {ru, strings(ru).review.stars(0), u"0 звёзд"_s},
        {ru, strings(ru).review.stars(21), u"21 звезда"_s},
        {ru, strings(ru).review.stars(11), u"11 звёзд"_s},
        {es, strings(es).home.dayOn(u"Noche"_s, u"1:00"_s), u"Activado. Lo siguiente: Noche a la 1:00"_s},
        {es, strings(es).home.dayOn(u"Noche"_s, u"01:30"_s), u"Activado. Lo siguiente: Noche a la 01:30"_s},
        {es, strings(es).home.dayOn(u"Noche"_s, u"1:00 PM"_s), u"Activado. Lo siguiente: Noche a la 1:00 PM"_s},
        {es, strings(es).home.dayOn(u"Noche"_s, u"11:00"_s), u"Activado. Lo siguiente: Noche a las 11:00"_s},
        {es, strings(es).home.dayOn(u"Noche"_s, u"21:00"_s), u"Activado. Lo siguiente: Noche a las 21:00"_s},
        {es, strings(es).home.dayOn(u"Noche"_s, u""_s), u"Activado. Lo siguiente: Noche a las "_s},
        {pt, strings(pt).home.dayOn(u"Noite"_s, u"1h"_s), u"Ligado. A seguir: Noite à 1h"_s},
        {pt, strings(pt).home.dayOn(u"Noite"_s, u"1:00"_s), u"Ligado. A seguir: Noite à 1:00"_s},
        {pt, strings(pt).home.dayOn(u"Noite"_s, u"0:30"_s), u"Ligado. A seguir: Noite às 0:30"_s},
        {pt, strings(pt).home.dayOn(u"Noite"_s, u"13:00"_s), u"Ligado. A seguir: Noite às 13:00"_s},
        {pt, strings(pt).home.dayOn(u"Noite"_s, u"100:00"_s), u"Ligado. A seguir: Noite às 100:00"_s},
        {tr, strings(tr).onboarding.welcomeTitle, u"Merhaba, Nivola'ya hoş geldin"_s},
        {tr, strings(tr).settings.quitNivola, u"Nivola'dan çık"_s},
        {tr, strings(tr).friends.requestLine(u"Ada"_s), u"Ada, Nivola'da arkadaş olmak istiyor. Evet der misin?"_s},
        {ko, strings(ko).news.thanksElf, u"고마워요, 요정님!"_s},
        {nl, strings(nl).news.lakeTitle, u"Het Meer is terug"_s},
    };
    for (const auto& [language, text, expected] : cases)
        EXPECT_EQ(text, expected) << rawValue(language).toStdString();
}

// "Nivola" ends in a vowel, so every case ending Turkish puts after its apostrophe is the one a
// vowel takes, in the data file's texts and the rules alike.
TEST(Wording, TurkishEndsTheProgramsNameAsAVowelAsks)
{
    static const QRegularExpression ending(u"Nivola'(\\w*)"_s, QRegularExpression::UseUnicodePropertiesOption);
    const QSet<QString> vowelEndings{u"ya"_s, u"yı"_s, u"nın"_s, u"da"_s, u"daki"_s, u"dan"_s};
    QStringList texts = allTexts(Language::tr);
    texts.append(strings(Language::tr).friends.requestLine(u"Ada"_s));
    int found = 0;
    for (const QString& text : texts) {
        for (const QRegularExpressionMatch& match : ending.globalMatch(text)) {
            ++found;
            EXPECT_TRUE(vowelEndings.contains(match.captured(1))) << text.toStdString();
        }
    }
    EXPECT_GT(found, 20);
}

// Every language keeps the weather promise whole, and names what a Linux desktop has: the
// screen saver's button opens the desktop's own settings, and Chinese calls the dock by a word of
// no one system.
TEST(Wording, EveryTableSaysWhatTheDesktopAndTheWeatherLookupReallyDo)
{
    static const QRegularExpression area(u"25 ?(km|км|公里)"_s);
    using enum Language;
    const struct {
        Language language;
        QString openSettingsNames; // the word for the desktop or system that the table uses elsewhere
    } cases[] = {
        {en, u"desktop"_s},
        {ja, u"デスクトップ"_s},
        {es, u"escritorio"_s},
        {de, u"Desktop"_s},
        {fr, u"bureau"_s},
        {ko, u"데스크탑"_s},
        {ru, u"системы"_s},
        {pt, u"secretária"_s},
        {it, u"desktop"_s},
        {tr, u"Masaüstü"_s},
        {nl, u"bureaublad"_s},
        {pl, u"systemu"_s},
        {uk, u"системи"_s},
        {zh, u"桌面"_s},
    };
    ASSERT_EQ(std::size(cases), completeLanguages.size());
    for (const auto& [language, desktop] : cases) {
        const Strings& table = strings(language);
        EXPECT_TRUE(area.match(table.settings.trustWeatherDetail).hasMatch()) << rawValue(language).toStdString();
        EXPECT_TRUE(table.saver.openSettings.contains(desktop)) << table.saver.openSettings.toStdString();
    }
    for (const QString& text : allTexts(zh))
        EXPECT_FALSE(text.contains(u"程序坞"_s)) << text.toStdString();
}

} // namespace
} // namespace nivola::texts
