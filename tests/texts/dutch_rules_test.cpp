/*
 * Checks the sentences that the Dutch table builds from numbers, pairs of values and names, each
 * against the exact text. Cases of one shape sit in a local array that pairs a rule with its input
 * and its result, and a loop runs them; the few special ones are written out. The tests read the
 * table through nl() and share no other state. Lowering an effect's name has a test to itself,
 * because there the name does not go in unchanged.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& nl()
{
    return strings(Language::nl);
}

TEST(DutchRules, NumbersPickTheirSentence)
{
    // invitesLeft has three forms: 0 says "Geen", 1 is singular, and the rest take the plural, -1
    // included, so the first form is for exactly 0. For waitingTrains the pronoun changes along
    // with the verb, "Hij komt" for one and "Ze komen" for more. everyMinutes keeps "minuten" even
    // for 1.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {nl().friends.invitesLeft, 1, u"Nog 1 uitnodiging vandaag"_s},
        {nl().friends.invitesLeft, 0, u"Geen uitnodigingen meer vandaag"_s},
        {nl().friends.invitesLeft, 2, u"Nog 2 uitnodigingen vandaag"_s},
        {nl().friends.invitesLeft, -1, u"Nog -1 uitnodigingen vandaag"_s},
        {nl().friends.invitesLeft, 12345, u"Nog 12345 uitnodigingen vandaag"_s},
        {nl().friends.waitingTrains, 1, u"Er is een trein naar je onderweg. Hij komt als het sneeuwt."_s},
        {nl().friends.waitingTrains, 0, u"Er zijn 0 treinen naar je onderweg. Ze komen als het sneeuwt."_s},
        {nl().friends.waitingTrains, 2, u"Er zijn 2 treinen naar je onderweg. Ze komen als het sneeuwt."_s},
        {nl().folders.done, 1, u"Je map is klaar voor kerst 🎄"_s},
        {nl().folders.done, 0, u"0 mappen zijn klaar voor kerst 🎄"_s},
        {nl().folders.done, 2, u"2 mappen zijn klaar voor kerst 🎄"_s},
        {nl().review.stars, 1, u"1 ster"_s},
        {nl().review.stars, 0, u"0 sterren"_s},
        {nl().review.stars, 5, u"5 sterren"_s},
        {nl().menu.everyMinutes, 1, u"Elke 1 minuten"_s},
        {nl().menu.everyMinutes, 15, u"Elke 15 minuten"_s},
        {nl().saver.minutes, 1, u"1 min"_s},
        {nl().saver.minutes, 30, u"30 min"_s},
        {nl().game.youReached, 0, QString()},
        {nl().game.youReached, 1, u"Je hebt de IJstijd bereikt!"_s},
        {nl().game.youReached, 2, u"Je hebt de Speelgoedtijd bereikt!"_s},
        {nl().game.youReached, 3, u"Je hebt de Vuurwerktijd bereikt!"_s},
        {nl().game.youReached, 4, u"Je hebt de Magietijd bereikt!"_s},
        {nl().game.krampusReached, 0, QString()},
        {nl().game.krampusReached, 1, u"Koning Humbug heeft de IJstijd bereikt!"_s},
        {nl().game.krampusReached, 2, u"Koning Humbug heeft de tijd van het kapotte speelgoed bereikt!"_s},
        {nl().game.krampusReached, 3, u"Koning Humbug heeft de tijd van blindgangers en rook bereikt!"_s},
        {nl().game.krampusReached, 4, u"Koning Humbug heeft de Magietijd bereikt!"_s},
    };
    // The number is printed because several cases use the same rule and differ only in it.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(DutchRules, PairsOfValues)
{
    // The rule only words its two numbers: a step past the last one is neither cut down to 5 nor
    // turned into an empty text.
    EXPECT_EQ(nl().onboarding.step(7, 5), u"7 van 5"_s);
    EXPECT_EQ(nl().decor.count(12, 30), u"12 van 30 geplaatst"_s);
    EXPECT_EQ(nl().home.dayOn(u"Schemering"_s, u"17:30"_s), u"Aan. Hierna: Schemering om 17:30"_s);
    // Names that look like placeholders show that both values go in at once. Filling "%1 om %2"
    // with one arg() after the other would turn it into "%2 om %2" first and then into "%1 om %1".
    EXPECT_EQ(nl().home.dayOn(u"%2"_s, u"%1"_s), u"Aan. Hierna: %2 om %1"_s);
}

TEST(DutchRules, NamesGoInUnchanged)
{
    // Dutch often closes the sentence after the name, as in "Deze keer heeft Ada gewonnen", so the
    // words on both sides have to be given. Spaces next to the name are part of them.
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {nl().onboarding.onScreen, u"Je ziet het nu live op je scherm. "_s, u""_s},
        {nl().home.wishFrom, u"Een wens van "_s, u""_s},
        {nl().home.wallpapersTitleOn, u"Klik op een achtergrond om hem op "_s, u" te zetten"_s},
        {nl().settings.screenshotTooBig, u""_s, u" is groter dan 5 MB."_s},
        {nl().settings.version, u"Versie "_s, u""_s},
        {nl().menu.otherWeatherChecked, u"Ander weer: "_s, u"  ✓"_s},
        {nl().friends.wantsToBeFriends, u""_s, u" wil vrienden worden"_s},
        {nl().friends.sendTo, u"Stuur een trein naar "_s, u""_s},
        {nl().friends.requestLine, u""_s, u" wil vrienden worden op Nivola. Ja zeggen?"_s},
        {nl().friends.fromName, u"Van "_s, u""_s},
        {nl().friends.askCargo, u"Klik op een sneeuwpop of boom en ik breng hem naar "_s, u"."_s},
        {nl().friends.allAboard, u"Instappen! "_s,
            u" krijgt het binnen 15 minuten als de computer aanstaat, anders zodra Nivola daar opengaat. De trein "
            u"komt de volgende keer dat het daar sneeuwt."_s},
        {nl().friends.allAboardShort, u"Instappen! Onderweg naar "_s, u"."_s},
        {nl().friends.ownSent, u"We hebben een 6-cijferige code naar "_s, u" gestuurd. Typ hem hier."_s},
        {nl().game.waiting, u"Wachten op "_s, u"…"_s},
        {nl().game.noAnswer, u""_s, u" heeft niet geantwoord"_s},
        {nl().game.cantPlay, u""_s, u" kan nu niet spelen"_s},
        {nl().game.notOnline, u""_s, u" is nu niet online"_s},
        {nl().game.invited, u""_s, u" nodigt je uit voor Glacivar"_s},
        {nl().game.left, u""_s, u" heeft het spel verlaten"_s},
        {nl().game.friendWon, u"Deze keer heeft "_s, u" gewonnen"_s},
        {nl().game.beat, u"Je hebt "_s, u" verslagen. Fijne kerst!"_s},
        {nl().game.found, u"Speler gevonden: "_s, u""_s},
    };
    // Each rule meets each of the odd names, and both halves of the sentence are printed on
    // failure to tell which rule it was.
    for (const auto& [rule, before, after] : cases) {
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

TEST(DutchRules, WithWeatherLowersTheWholeName)
{
    // Both words are lowered, not just the first letter, and a name in capitals comes out fully
    // small. An empty name leaves "Met " with its space, as the rule adds no special case for it.
    EXPECT_EQ(nl().home.withWeather(u"Zware Sneeuw"_s), u"Met zware sneeuw"_s);
    EXPECT_EQ(nl().home.withWeather(u"IJSREGEN"_s), u"Met ijsregen"_s);
    EXPECT_EQ(nl().home.withWeather(u""_s), u"Met "_s);
}

} // namespace
} // namespace nivola::texts
