/*
 * Fixes the Polish wording of texts that are worked out from a value: counts, pairs of values,
 * names and weather effects. Each test takes rules from the shared Polish table through pl(),
 * calls them and compares the whole sentence, so both the choice of form and the wording are
 * covered. Most cases are rows of a local table run by a single loop; a new case usually needs
 * only a new row. The expected texts are written out here rather than read from the language file,
 * so a change of wording has to be made in both places.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// A reference to the shared table, not a copy; the rows below can call it repeatedly without
// building anything again.
const Strings& pl()
{
    return strings(Language::pl);
}

// Polish has three forms. The singular is for 1 alone; the second is for numbers ending in 2 to 4,
// except 12 to 14; the third is for the rest. So 22 and 104 take zaproszenia, while 12, 112 and
// also 21 take zaproszeń. Zero and the negative numbers tried here take the third form.
TEST(PolishRules, CountsTakeTheirPluralClass)
{
    // The verb changes with the noun: zostały with 2, zostało with 5. folders.done and
    // waitingTrains leave the number out at 1, as their singular is a sentence of its own.
    // everyMinutes has one form, so 2 still reads minut. At stage 0 the game rules return an empty
    // text, and QString() compares equal to any empty string, null or not.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {pl().friends.invitesLeft, 1, u"Na dziś zostało 1 zaproszenie"_s},
        {pl().friends.invitesLeft, 2, u"Na dziś zostały 2 zaproszenia"_s},
        {pl().friends.invitesLeft, 4, u"Na dziś zostały 4 zaproszenia"_s},
        {pl().friends.invitesLeft, 22, u"Na dziś zostały 22 zaproszenia"_s},
        {pl().friends.invitesLeft, 104, u"Na dziś zostały 104 zaproszenia"_s},
        {pl().friends.invitesLeft, 122, u"Na dziś zostały 122 zaproszenia"_s},
        {pl().friends.invitesLeft, 0, u"Na dziś zostało 0 zaproszeń"_s},
        {pl().friends.invitesLeft, 5, u"Na dziś zostało 5 zaproszeń"_s},
        {pl().friends.invitesLeft, 11, u"Na dziś zostało 11 zaproszeń"_s},
        {pl().friends.invitesLeft, 12, u"Na dziś zostało 12 zaproszeń"_s},
        {pl().friends.invitesLeft, 14, u"Na dziś zostało 14 zaproszeń"_s},
        {pl().friends.invitesLeft, 21, u"Na dziś zostało 21 zaproszeń"_s},
        {pl().friends.invitesLeft, 25, u"Na dziś zostało 25 zaproszeń"_s},
        {pl().friends.invitesLeft, 111, u"Na dziś zostało 111 zaproszeń"_s},
        {pl().friends.invitesLeft, 112, u"Na dziś zostało 112 zaproszeń"_s},
        {pl().friends.invitesLeft, -1, u"Na dziś zostało -1 zaproszeń"_s},
        {pl().friends.waitingTrains, 1, u"Jedzie do ciebie pociąg. Przyjedzie, kiedy będzie padał śnieg."_s},
        {pl().friends.waitingTrains, 2, u"Jadą do ciebie 2 pociągi. Przyjadą, kiedy będzie padał śnieg."_s},
        {pl().friends.waitingTrains, 0, u"Jedzie do ciebie 0 pociągów. Przyjadą, kiedy będzie padał śnieg."_s},
        {pl().friends.waitingTrains, 5, u"Jedzie do ciebie 5 pociągów. Przyjadą, kiedy będzie padał śnieg."_s},
        {pl().folders.done, 1, u"Twój folder jest gotowy na święta 🎄"_s},
        {pl().folders.done, 3, u"3 foldery są gotowe na święta 🎄"_s},
        {pl().folders.done, 13, u"13 folderów jest gotowych na święta 🎄"_s},
        {pl().folders.done, 23, u"23 foldery są gotowe na święta 🎄"_s},
        {pl().review.stars, 1, u"1 gwiazdka"_s},
        {pl().review.stars, 3, u"3 gwiazdki"_s},
        {pl().review.stars, 5, u"5 gwiazdek"_s},
        {pl().review.stars, 0, u"0 gwiazdek"_s},
        {pl().review.stars, -2, u"-2 gwiazdek"_s},
        {pl().review.stars, 1000, u"1000 gwiazdek"_s},
        {pl().review.stars, 1002, u"1002 gwiazdki"_s},
        {pl().menu.everyMinutes, 2, u"Co 2 minut"_s},
        {pl().menu.everyMinutes, 5, u"Co 5 minut"_s},
        {pl().saver.minutes, 1, u"1 min"_s},
        {pl().game.youReached, 0, QString()},
        {pl().game.youReached, 1, u"Witaj w epoce lodu!"_s},
        {pl().game.youReached, 4, u"Witaj w epoce magii!"_s},
        {pl().game.krampusReached, 0, QString()},
        {pl().game.krampusReached, 2, u"Król Zrzęda dotarł do epoki zepsutych zabawek!"_s},
        {pl().game.krampusReached, 3, u"Król Zrzęda dotarł do epoki niewypałów i dymu!"_s},
        {pl().game.krampusReached, 4, u"Król Zrzęda dotarł do epoki magii!"_s},
    };
    // The message gives the number; the rule behind a failed row shows in the expected sentence.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(PolishRules, PairsOfValues)
{
    // Both arguments are ints, so unequal values are used: swapping current and total would change
    // the text.
    EXPECT_EQ(pl().onboarding.step(1, 10), u"1 z 10"_s);
    EXPECT_EQ(pl().decor.count(0, 30), u"Na ekranie: 0 z 30"_s);
    // The name keeps its capital in mid-sentence; dayOn does not lower it as withWeather does.
    EXPECT_EQ(pl().home.dayOn(u"Zmierzch"_s, u"17:30"_s), u"Włączone. Następnie: Zmierzch o 17:30"_s);
}

TEST(PolishRules, NamesGoInUnchanged)
{
    // Each sentence is split where the name goes; an empty half means that the sentence starts or
    // ends with the name. Blanks and punctuation next to the name belong to the halves, so a lost
    // blank fails the row. Adjacent literals are joined first, and the _s at the end covers the
    // whole text.
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {pl().onboarding.onScreen, u"Już jest na twoim ekranie. "_s, u""_s},
        {pl().home.wishFrom, u"Życzenie od: "_s, u""_s},
        {pl().home.wallpapersTitleOn, u"Kliknij, żeby ustawić na: "_s, u""_s},
        {pl().settings.screenshotTooBig, u""_s, u" ma ponad 5 MB."_s},
        {pl().settings.version, u"Wersja "_s, u""_s},
        {pl().menu.otherWeatherChecked, u"Inna pogoda: "_s, u"  ✓"_s},
        {pl().friends.wantsToBeFriends, u""_s, u" zaprasza cię do znajomych"_s},
        {pl().friends.sendTo, u"Wyślij pociąg: "_s, u""_s},
        {pl().friends.requestLine, u""_s, u" zaprasza cię do znajomych w Nivola. Zgadzasz się?"_s},
        {pl().friends.fromName, u"Od: "_s, u""_s},
        {pl().friends.askCargo, u"Kliknij bałwana albo choinkę, a zawiozę prezent. "_s, u" już czeka."_s},
        {pl().friends.allAboard, u"Odjazd! "_s,
            u" dostanie to w ciągu 15 minut, jeśli ma włączony komputer, albo gdy tylko go otworzy. Pociąg dojedzie, "
            u"gdy następnym razem spadnie tam śnieg."_s},
        {pl().friends.allAboardShort, u"Odjazd! "_s, u" wkrótce to dostanie."_s},
        {pl().friends.ownSent, u"Wysłaliśmy 6-cyfrowy kod na "_s, u". Wpisz go tutaj."_s},
        {pl().game.waiting, u""_s, u": czekamy na odpowiedź…"_s},
        {pl().game.noAnswer, u""_s, u" nie odpowiada"_s},
        {pl().game.cantPlay, u""_s, u" nie może teraz grać"_s},
        {pl().game.notOnline, u""_s, u" nie jest teraz online"_s},
        {pl().game.invited, u""_s, u" zaprasza cię do gry w Glacivar"_s},
        {pl().game.left, u""_s, u" nie jest już w grze"_s},
        {pl().game.friendWon, u"Tym razem wygrywa "_s, u""_s},
        {pl().game.found, u"Znaleziono gracza: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // Every odd name is tried with every rule, since each sentence in the language file has
        // its own place for the name.
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
    // This sentence has no place for the name, so it cannot be a row above: whatever name is
    // passed, the text stays the same.
    for (const QString& name : test::oddNames)
        EXPECT_EQ(pl().game.beat(name), u"Ta runda dla ciebie! Wesołych Świąt!"_s);
}

// Six effect names have a phrase of their own, found by exact match including capitals. Any other
// input gets the label "Z efektem: " and the name in lower case. So Śnieg gives "Ze śniegiem", but
// ŚNIEG and śnieg both miss and give "Z efektem: śnieg". An empty name leaves the label with its
// closing blank.
TEST(PolishRules, WithWeatherDeclinesTheEffectNames)
{
    const struct {
        QString effect, expected;
    } cases[] = {
        {u"Śnieg"_s, u"Ze śniegiem"_s},
        {u"Deszcz"_s, u"Z deszczem"_s},
        {u"Sakura"_s, u"Z sakurą"_s},
        {u"Liście"_s, u"Z liśćmi"_s},
        {u"Świetliki"_s, u"Ze świetlikami"_s},
        {u"Spadające gwiazdy"_s, u"Ze spadającymi gwiazdami"_s},
        {u"Burza"_s, u"Z efektem: burza"_s},
        {u"ŚNIEG"_s, u"Z efektem: śnieg"_s},
        {u"śnieg"_s, u"Z efektem: śnieg"_s},
        {u""_s, u"Z efektem: "_s},
    };
    for (const auto& [effect, expected] : cases)
        EXPECT_EQ(pl().home.withWeather(effect), expected) << effect.toStdString();
    // The phrase table's keys are the table's own effect names, so none of them falls back.
    const Strings::Weather& weather = pl().weather;
    // Names come from the table, not from literals: renaming an effect without its phrase fails
    // here, even while the rows above still pass.
    for (const QString& name :
        {weather.snow, weather.rain, weather.sakura, weather.leaves, weather.fireflies, weather.starfall})
        EXPECT_FALSE(pl().home.withWeather(name).startsWith(u"Z efektem"_s)) << name.toStdString();
}

} // namespace
} // namespace nivola::texts
