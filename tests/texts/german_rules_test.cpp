/*
 * Holds the German sentences to their exact wording. de() gives the tests the table, and they call
 * its rules with counts, pairs of values and names, then compare the whole result. Two of the
 * tests run through a local table of rules and expected words, so covering one more rule of those
 * kinds takes a single new row.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& de()
{
    return strings(Language::de);
}

// The singular belongs to exactly 1: -1 and 0 both take "Züge". Large numbers are printed without
// a thousands separator, so 12000 must not become 12.000, even though German writing commonly
// groups digits that way.
TEST(GermanRules, NumbersPickTheirSentence)
{
    const struct {
        Strings::NumberRule rule;
        int number;
        // For age 0 the expected text is QString(), a null string. Qt treats null and empty
        // strings as equal, so a rule that returns an empty text passes as well.
        QString expected;
    } cases[] = {
        {de().friends.waitingTrains, 1, u"Ein Zug ist zu dir unterwegs. Er kommt, während es schneit."_s},
        {de().friends.waitingTrains, 0, u"0 Züge sind zu dir unterwegs. Sie kommen, während es schneit."_s},
        {de().friends.waitingTrains, 2, u"2 Züge sind zu dir unterwegs. Sie kommen, während es schneit."_s},
        {de().friends.waitingTrains, 12000, u"12000 Züge sind zu dir unterwegs. Sie kommen, während es schneit."_s},
        {de().friends.waitingTrains, -1, u"-1 Züge sind zu dir unterwegs. Sie kommen, während es schneit."_s},
        {de().folders.done, 1, u"Dein Ordner ist bereit für Weihnachten 🎄"_s},
        {de().folders.done, 0, u"0 Ordner sind bereit für Weihnachten 🎄"_s},
        {de().folders.done, 3, u"3 Ordner sind bereit für Weihnachten 🎄"_s},
        {de().review.stars, 1, u"1 Stern"_s},
        {de().review.stars, 0, u"0 Sterne"_s},
        {de().review.stars, 5, u"5 Sterne"_s},
        {de().friends.invitesLeft, 1, u"Heute noch 1 Einladung"_s},
        {de().menu.everyMinutes, 1, u"Alle 1 Minuten"_s},
        {de().saver.minutes, 1, u"1 Min."_s},
        {de().game.youReached, 0, QString()},
        {de().game.youReached, 1, u"Du hast die Eiszeit erreicht!"_s},
        {de().game.youReached, 2, u"Du hast die Spielzeugzeit erreicht!"_s},
        {de().game.youReached, 3, u"Du hast die Feuerwerkszeit erreicht!"_s},
        {de().game.youReached, 4, u"Du hast die Magiezeit erreicht!"_s},
        {de().game.krampusReached, 0, QString()},
        {de().game.krampusReached, 1, u"König Humbug hat die Eiszeit erreicht!"_s},
        {de().game.krampusReached, 2, u"König Humbug hat die Zeit der kaputten Spielsachen erreicht!"_s},
        {de().game.krampusReached, 3, u"König Humbug hat die Zeit der Blindgänger und des Qualms erreicht!"_s},
        {de().game.krampusReached, 4, u"König Humbug hat die Magiezeit erreicht!"_s},
    };
    // EXPECT_EQ records a mismatch and lets the loop go on, so one run shows the failing rows
    // together. The number tells rows of the same rule apart.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(GermanRules, PairsOfValues)
{
    EXPECT_EQ(de().onboarding.step(1, 1), u"1 von 1"_s);
    EXPECT_EQ(de().decor.count(1, 1), u"1 von 1"_s);
    // Pins the order of the arguments: swapped, this would read "30 von 12", while the 1 and 1
    // above would look the same either way.
    EXPECT_EQ(de().decor.count(12, 30), u"12 von 30"_s);
    EXPECT_EQ(de().home.dayOn(u"Abenddämmerung"_s, u"17:30"_s), u"An. Als Nächstes: Abenddämmerung um 17:30"_s);
    // Empty values leave the words around them as they are, so two spaces remain before "um" and
    // one after it.
    EXPECT_EQ(de().home.dayOn(u""_s, u""_s), u"An. Als Nächstes:  um "_s);
}

TEST(GermanRules, NamesGoInUnchanged)
{
    const struct {
        Strings::TextRule rule;
        // German often puts the verb last, so a name can land in mid-sentence: friendWon needs
        // "Diesmal hat " before it and " gewonnen" after it. withWeather is in this table because
        // German nouns keep their capital, and the weather's name goes in without being lowered.
        QString before, after;
    } cases[] = {
        {de().onboarding.onScreen, u"Läuft gerade auf deinem Bildschirm. "_s, u""_s},
        {de().home.wishFrom, u"Ein Wunsch von "_s, u""_s},
        {de().home.wallpapersTitleOn, u"Klick auf eins, um es auf "_s, u" festzulegen"_s},
        {de().home.withWeather, u"Mit "_s, u""_s},
        {de().settings.screenshotTooBig, u""_s, u" ist größer als 5 MB."_s},
        {de().settings.version, u"Version "_s, u""_s},
        {de().menu.otherWeatherChecked, u"Anderes Wetter: "_s, u"  ✓"_s},
        {de().friends.wantsToBeFriends, u""_s, u" möchte mit dir befreundet sein"_s},
        {de().friends.sendTo, u"Einen Zug an "_s, u" schicken"_s},
        {de().friends.requestLine, u""_s, u" möchte in Nivola mit dir befreundet sein. Ja sagen?"_s},
        {de().friends.fromName, u"Von "_s, u""_s},
        {de().friends.askCargo, u"Klick einen Schneemann oder einen Baum an, und ich bringe ihn zu "_s, u"."_s},
        {de().friends.allAboard, u"Alle einsteigen! "_s,
            u" bekommt es innerhalb von 15 Minuten, wenn der Computer an ist, sonst sobald Nivola dort geöffnet wird. "
            u"Der Zug kommt, wenn es dort das nächste Mal schneit."_s},
        {de().friends.allAboardShort, u"Alle einsteigen! Unterwegs zu "_s, u"."_s},
        {de().friends.ownSent, u"Wir haben einen 6-stelligen Code an "_s, u" geschickt. Gib ihn hier ein."_s},
        {de().game.waiting, u"Warte auf "_s, u"…"_s},
        {de().game.noAnswer, u""_s, u" hat nicht geantwortet"_s},
        {de().game.cantPlay, u""_s, u" kann gerade nicht spielen"_s},
        {de().game.notOnline, u""_s, u" ist gerade nicht online"_s},
        {de().game.invited, u""_s, u" lädt dich zu Glacivar ein"_s},
        {de().game.left, u""_s, u" hat das Spiel verlassen"_s},
        {de().game.friendWon, u"Diesmal hat "_s, u" gewonnen"_s},
        {de().game.beat, u"Du hast "_s, u" besiegt. Frohe Weihnachten!"_s},
        {de().game.found, u"Spieler gefunden: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // The expected text is built from the same name the rule receives, so a rule that trims it
        // or changes its case fails for names where that shows.
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

} // namespace
} // namespace nivola::texts
