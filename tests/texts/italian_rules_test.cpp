/*
 * Fixes the Italian wording of the sentences that are built from a number, a pair of values or a
 * name. it() fetches the table, and the tests compare what its rules return with the full expected
 * text. The weather rule has a test of its own, because it changes the case of its argument and so
 * can't be checked with the names that must stay as given.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& it()
{
    return strings(Language::it);
}

// The larger numbers guard against a rule that looks at the last digit. Italian has one singular,
// for 1 itself, so 11, 21 and 111 take the plural: "21 stelle", not "21 stella". The sign counts
// too, and -1 gives "-1 stelle".
TEST(ItalianRules, NumbersPickTheirSentence)
{
    const struct {
        Strings::NumberRule rule;
        int number;
        // The whole sentence changes with the number, not just the noun: one train "sta arrivando"
        // and "Arriva", while 0 or 21 "stanno arrivando" and "Arrivano". Swapping a single word in
        // a shared sentence would not be enough.
        QString expected;
    } cases[] = {
        {it().review.stars, 1, u"1 stella"_s},
        {it().review.stars, 0, u"0 stelle"_s},
        {it().review.stars, 2, u"2 stelle"_s},
        {it().review.stars, 11, u"11 stelle"_s},
        {it().review.stars, 21, u"21 stelle"_s},
        {it().review.stars, -1, u"-1 stelle"_s},
        {it().folders.done, 1, u"La tua cartella è pronta per Natale 🎄"_s},
        {it().folders.done, 0, u"0 cartelle sono pronte per Natale 🎄"_s},
        {it().folders.done, 12, u"12 cartelle sono pronte per Natale 🎄"_s},
        {it().friends.waitingTrains, 1, u"Un treno sta arrivando da te. Arriva mentre nevica."_s},
        {it().friends.waitingTrains, 0, u"0 treni stanno arrivando da te. Arrivano mentre nevica."_s},
        {it().friends.waitingTrains, 21, u"21 treni stanno arrivando da te. Arrivano mentre nevica."_s},
        {it().friends.waitingTrains, 111, u"111 treni stanno arrivando da te. Arrivano mentre nevica."_s},
        {it().friends.invitesLeft, 1, u"Ancora 1 invito oggi"_s},
        {it().friends.invitesLeft, 0, u"Ancora 0 inviti oggi"_s},
        {it().friends.invitesLeft, 20, u"Ancora 20 inviti oggi"_s},
        {it().menu.everyMinutes, 1, u"Ogni 1 minuti"_s},
        {it().saver.minutes, 1, u"1 min"_s},
        {it().saver.minutes, 1000, u"1000 min"_s},
        {it().game.youReached, 0, QString()},
        {it().game.youReached, 1, u"Sei arrivato all'era del ghiaccio!"_s},
        {it().game.youReached, 2, u"Sei arrivato all'era dei giocattoli!"_s},
        {it().game.youReached, 3, u"Sei arrivato all'era dei fuochi d'artificio!"_s},
        {it().game.youReached, 4, u"Sei arrivato all'era della magia!"_s},
        {it().game.krampusReached, 0, QString()},
        {it().game.krampusReached, 1, u"Il Re Brontolone è arrivato all'era del ghiaccio!"_s},
        {it().game.krampusReached, 2, u"Il Re Brontolone è arrivato all'era dei giocattoli rotti!"_s},
        {it().game.krampusReached, 3, u"Il Re Brontolone è arrivato all'era dei petardi bagnati e del fumo!"_s},
        {it().game.krampusReached, 4, u"Il Re Brontolone è arrivato all'era della magia!"_s},
    };
    // A failing row doesn't stop the loop, and the number printed with it helps to find the row.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(ItalianRules, PairsOfValues)
{
    EXPECT_EQ(it().onboarding.step(1, 9), u"1 di 9"_s);
    EXPECT_EQ(it().decor.count(12, 30), u"12 di 30 appese"_s);
    // Neither end of the range has wording of its own: nothing hung reads "0 di 30 appese" and a
    // full set "30 di 30 appese", in the same pattern as 12 of 30.
    EXPECT_EQ(it().decor.count(0, 30), u"0 di 30 appese"_s);
    EXPECT_EQ(it().decor.count(30, 30), u"30 di 30 appese"_s);
    EXPECT_EQ(it().home.dayOn(u"Tramonto"_s, u"17:30"_s), u"Attivo. Prossimo: Tramonto alle 17:30"_s);
    // The percent signs belong to the values here and must survive. If the first value were filled
    // in and the result then searched again for the second, its "%2" would be taken for a
    // placeholder and replaced.
    EXPECT_EQ(it().home.dayOn(u"%2"_s, u"%1"_s), u"Attivo. Prossimo: %2 alle %1"_s);
}

TEST(ItalianRules, NamesGoInUnchanged)
{
    const struct {
        Strings::TextRule rule;
        // An empty string means that the name opens or closes the sentence. In allAboard the last
        // part is two adjacent literals, which the compiler joins before _s applies, so the space
        // that ends the first piece is what keeps "prossima" and "volta" apart.
        QString before, after;
    } cases[] = {
        {it().onboarding.onScreen, u"È sul tuo schermo proprio ora. "_s, u""_s},
        {it().home.wishFrom, u"Un desiderio di "_s, u""_s},
        {it().home.wallpapersTitleOn, u"Cliccane uno per metterlo su "_s, u""_s},
        {it().settings.screenshotTooBig, u""_s, u" supera i 5 MB."_s},
        {it().settings.version, u"Versione "_s, u""_s},
        {it().menu.otherWeatherChecked, u"Altro meteo: "_s, u"  ✓"_s},
        {it().friends.wantsToBeFriends, u""_s, u" vuole essere tuo amico"_s},
        {it().friends.sendTo, u"Manda un treno a "_s, u""_s},
        {it().friends.requestLine, u""_s, u" vuole essere tuo amico su Nivola. Accetti?"_s},
        {it().friends.fromName, u"Da "_s, u""_s},
        {it().friends.askCargo, u"Clicca un pupazzo di neve o un albero e lo porto a "_s, u"."_s},
        {it().friends.allAboard, u"Tutti a bordo! "_s,
            u" lo riceve entro 15 minuti se il suo computer è acceso, o appena lo apre. Il treno arriva la prossima "
            u"volta che nevica lì."_s},
        {it().friends.allAboardShort, u"Tutti a bordo! In viaggio verso "_s, u"."_s},
        {it().friends.ownSent, u"Abbiamo mandato un codice di 6 cifre a "_s, u". Scrivilo qui."_s},
        {it().game.waiting, u"In attesa di "_s, u"…"_s},
        {it().game.noAnswer, u""_s, u" non ha risposto"_s},
        {it().game.cantPlay, u""_s, u" non può giocare adesso"_s},
        {it().game.notOnline, u""_s, u" non è online adesso"_s},
        {it().game.invited, u""_s, u" ti invita a giocare ad Glacivar"_s},
        {it().game.left, u""_s, u" ha lasciato la partita"_s},
        {it().game.friendWon, u"Stavolta ha vinto "_s, u""_s},
        {it().game.beat, u"Hai battuto "_s, u". Buon Natale!"_s},
        {it().game.found, u"Giocatore trovato: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // before and after go into the failure message because the loop index isn't there to name
        // the row.
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

TEST(ItalianRules, WithWeatherLowersTheWholeName)
{
    EXPECT_EQ(it().home.withWeather(u"Neve"_s), u"Con neve"_s);
    EXPECT_EQ(it().home.withWeather(u"Stelle cadenti"_s), u"Con stelle cadenti"_s);
    // Capitals are lowered for a loanword as well, with no list of exceptions, and a name already
    // in lower case, as in the next check, passes through unchanged.
    EXPECT_EQ(it().home.withWeather(u"Sakura"_s), u"Con sakura"_s);
    EXPECT_EQ(it().home.withWeather(u"neve fitta"_s), u"Con neve fitta"_s);
    EXPECT_EQ(it().home.withWeather(u""_s), u"Con "_s);
}

} // namespace
} // namespace nivola::texts
