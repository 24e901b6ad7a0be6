/*
 * Fixes the Spanish wording of texts that depend on a number, two values, a name or a weather
 * effect. Rules are read from the shared table through es() and called directly, and the whole
 * returned sentence is compared, including its opening and closing marks. Number and name rules
 * are listed as rows and run by a loop; the remaining tests are single calls. A wording changed in
 * the Spanish file has to be changed here too, since the expected sentences are separate copies.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// Refers to the one shared Spanish table, so rules taken from it in different rows belong to the
// same object.
const Strings& es()
{
    return strings(Language::es);
}

// Spanish has two forms, and the singular belongs to exactly 1. The rows for 0, 21 and -1 guard
// against a rule that goes by the last digit, by "less than two" or by the number without its
// sign.
TEST(SpanishRules, NumbersPickTheirSentence)
{
    // The form reaches beyond the noun: invitesLeft changes its verb from queda to quedan, and
    // folders.done changes from está lista to están listas. At 1, folders.done and waitingTrains
    // drop the digit. The game rules return an empty text at 0 and one sentence for each era from
    // 1 to 4; between the two rules, eras 2 and 3 differ by more than who arrives.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {es().friends.waitingTrains, 1, u"Un tren viene hacia ti. Llega mientras nieva."_s},
        {es().friends.waitingTrains, 0, u"0 trenes vienen hacia ti. Llegan mientras nieva."_s},
        {es().friends.waitingTrains, 2, u"2 trenes vienen hacia ti. Llegan mientras nieva."_s},
        {es().friends.waitingTrains, 21, u"21 trenes vienen hacia ti. Llegan mientras nieva."_s},
        {es().friends.waitingTrains, -1, u"-1 trenes vienen hacia ti. Llegan mientras nieva."_s},
        {es().folders.done, 1, u"Tu carpeta ya está lista para Navidad 🎄"_s},
        {es().folders.done, 0, u"0 carpetas ya están listas para Navidad 🎄"_s},
        {es().folders.done, 12, u"12 carpetas ya están listas para Navidad 🎄"_s},
        {es().review.stars, 1, u"1 estrella"_s},
        {es().review.stars, 0, u"0 estrellas"_s},
        {es().review.stars, 2, u"2 estrellas"_s},
        {es().review.stars, 5, u"5 estrellas"_s},
        {es().review.stars, 1000, u"1000 estrellas"_s},
        {es().review.stars, -3, u"-3 estrellas"_s},
        // No singular: the plural noun stays at one.
        {es().menu.everyMinutes, 1, u"Cada 1 minutos"_s},
        {es().menu.everyMinutes, 15, u"Cada 15 minutos"_s},
        {es().friends.invitesLeft, 1, u"Te queda 1 invitación hoy"_s},
        {es().friends.invitesLeft, 1000, u"Te quedan 1000 invitaciones hoy"_s},
        {es().saver.minutes, 1, u"1 min"_s},
        {es().saver.minutes, 30, u"30 min"_s},
        {es().game.youReached, 0, QString()},
        {es().game.youReached, 1, u"¡Llegaste a la era del hielo!"_s},
        {es().game.youReached, 2, u"¡Llegaste a la era de los juguetes!"_s},
        {es().game.youReached, 3, u"¡Llegaste a la era de los fuegos artificiales!"_s},
        {es().game.youReached, 4, u"¡Llegaste a la era de la magia!"_s},
        {es().game.krampusReached, 0, QString()},
        {es().game.krampusReached, 1, u"¡El Rey Gruñón llegó a la era del hielo!"_s},
        {es().game.krampusReached, 2, u"¡El Rey Gruñón llegó a la era de los juguetes rotos!"_s},
        {es().game.krampusReached, 3, u"¡El Rey Gruñón llegó a la era de los petardos fallidos y el humo!"_s},
        {es().game.krampusReached, 4, u"¡El Rey Gruñón llegó a la era de la magia!"_s},
    };
    // A failed row does not stop the loop, as EXPECT_EQ lets the test go on, so one run shows all
    // the wrong forms.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(SpanishRules, PairsOfValues)
{
    // The decorations' count and the onboarding's step read alike, with nothing after the limit.
    EXPECT_EQ(es().decor.count(12, 30), u"12 de 30"_s);
    EXPECT_EQ(es().onboarding.step(12, 30), u"12 de 30"_s);
    // Neither value is checked against the other or given a thousands separator; they are written
    // as they come.
    EXPECT_EQ(es().onboarding.step(-3, 1000), u"-3 de 1000"_s);
    // One o'clock takes the singular a la; the time on the next line does not match it and takes a
    // las.
    EXPECT_EQ(es().home.dayOn(u"Anochecer"_s, u"1:00"_s), u"Activado. Lo siguiente: Anochecer a la 1:00"_s);
    // %2 and %1 are passed as plain text. Filling the places one after another would find the %2
    // just put in and replace it, so both values have to go in together.
    EXPECT_EQ(es().home.dayOn(u"%2"_s, u"%1"_s), u"Activado. Lo siguiente: %2 a las %1"_s);
}

// Each row gives the fixed text on both sides of the name, and the expected sentence is the two
// halves with the name between them. In "Va hacia " the closing dot is the whole second half, so a
// name that swallowed or doubled it would be noticed.
TEST(SpanishRules, NamesGoInUnchanged)
{
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {es().onboarding.onScreen, u"Ya está en tu pantalla. "_s, u""_s},
        {es().home.wishFrom, u"Un deseo de "_s, u""_s},
        {es().home.wallpapersTitleOn, u"Haz clic en uno para ponerlo en "_s, u""_s},
        {es().settings.screenshotTooBig, u""_s, u" pesa más de 5 MB."_s},
        {es().settings.version, u"Versión "_s, u""_s},
        {es().menu.otherWeatherChecked, u"Otro clima: "_s, u"  ✓"_s},
        {es().friends.wantsToBeFriends, u""_s, u" quiere que sean amigos"_s},
        {es().friends.sendTo, u"Mandar un tren a "_s, u""_s},
        {es().friends.requestLine, u""_s, u" quiere que sean amigos en Nivola. ¿Le dices que sí?"_s},
        {es().friends.fromName, u"De "_s, u""_s},
        {es().friends.askCargo, u"Haz clic en un muñeco de nieve o un árbol y se lo llevo a "_s, u"."_s},
        {es().friends.allAboard, u"¡Todos a bordo! A "_s,
            u" le llega en 15 minutos si su computadora está encendida, o apenas la abra. El tren llega la próxima "
            u"vez que nieve allá."_s},
        {es().friends.allAboardShort, u"¡Todos a bordo! Va hacia "_s, u"."_s},
        {es().friends.ownSent, u"Enviamos un código de 6 dígitos a "_s, u". Escríbelo aquí."_s},
        {es().game.waiting, u"Esperando a "_s, u"…"_s},
        {es().game.noAnswer, u""_s, u" no respondió"_s},
        {es().game.cantPlay, u""_s, u" no puede jugar ahora"_s},
        {es().game.notOnline, u""_s, u" no está en línea ahora"_s},
        {es().game.invited, u""_s, u" te invita a jugar a Glacivar"_s},
        {es().game.left, u""_s, u" salió de la partida"_s},
        {es().game.friendWon, u"Esta vez ganó "_s, u""_s},
        {es().game.beat, u"Le ganaste a "_s, u". ¡Feliz Navidad!"_s},
        {es().game.found, u"Jugador encontrado: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // The same odd names serve the other languages' tests, so a name added to that list is
        // tried on all of them.
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

// Every word of the name is lowered, as NEVADA INTENSA shows; lowering only the first letter would
// be enough for the first case but not for this one.
TEST(SpanishRules, WithWeatherLowersTheWholeName)
{
    EXPECT_EQ(es().home.withWeather(u"Estrellas fugaces"_s), u"Con estrellas fugaces"_s);
    EXPECT_EQ(es().home.withWeather(u"NEVADA INTENSA"_s), u"Con nevada intensa"_s);
    // Accented capitals must change as well, both at the start, Á, and inside a word, É; lowering
    // only A to Z would leave them.
    EXPECT_EQ(es().home.withWeather(u"ÁRBOL Y LUCIÉRNAGAS"_s), u"Con árbol y luciérnagas"_s);
    // With no name the fixed word and its blank remain; the result is not trimmed.
    EXPECT_EQ(es().home.withWeather(u""_s), u"Con "_s);
}

} // namespace
} // namespace nivola::texts
