/*
 * Fixes the Portuguese wording of texts that take a number, a pair of values, a name or a weather
 * effect. Each test gets its rules from the shared table through pt() and compares complete
 * sentences, so a wrong form and a changed word both fail. Number and name rules are run as rows
 * of a local table, while the pairs and the weather are checked by direct calls. The expected
 * texts are copies, so new wording in the language file must be repeated here.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// Returns the shared table by reference, so the rows can ask for it again and again at no cost of
// building.
const Strings& pt()
{
    return strings(Language::pt);
}

// The singular is for exactly 1. Zero, 21 and -1 all take the plural, so neither the last digit
// nor the size without its sign may decide.
TEST(PortugueseRules, NumbersPickTheirSentence)
{
    // At 1, waitingTrains and folders.done switch to a sentence without a digit, while stars and
    // invitesLeft keep the digit and change only the noun. 1000 is written without a separator.
    // The two game rules share the eras 1 and 4 but differ at 2 and 3, where krampusReached has
    // the broken toys and the failed fireworks; at 0 both give an empty text.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {pt().friends.waitingTrains, 1, u"Vem um comboio a caminho. Chega enquanto neva."_s},
        {pt().friends.waitingTrains, 0, u"Vêm 0 comboios a caminho. Chegam enquanto neva."_s},
        {pt().friends.waitingTrains, 2, u"Vêm 2 comboios a caminho. Chegam enquanto neva."_s},
        {pt().friends.waitingTrains, 21, u"Vêm 21 comboios a caminho. Chegam enquanto neva."_s},
        {pt().friends.waitingTrains, -1, u"Vêm -1 comboios a caminho. Chegam enquanto neva."_s},
        {pt().folders.done, 1, u"A tua pasta está pronta para o Natal 🎄"_s},
        {pt().folders.done, 0, u"0 pastas estão prontas para o Natal 🎄"_s},
        {pt().folders.done, 12, u"12 pastas estão prontas para o Natal 🎄"_s},
        {pt().review.stars, 1, u"1 estrela"_s},
        {pt().review.stars, 0, u"0 estrelas"_s},
        {pt().review.stars, 2, u"2 estrelas"_s},
        {pt().review.stars, 5, u"5 estrelas"_s},
        {pt().review.stars, 1000, u"1000 estrelas"_s},
        {pt().review.stars, -3, u"-3 estrelas"_s},
        // No singular: the plural noun stays at one.
        {pt().menu.everyMinutes, 1, u"A cada 1 minutos"_s},
        {pt().menu.everyMinutes, 15, u"A cada 15 minutos"_s},
        {pt().friends.invitesLeft, 1, u"Ainda tens 1 convite hoje"_s},
        {pt().friends.invitesLeft, 1000, u"Ainda tens 1000 convites hoje"_s},
        {pt().saver.minutes, 1, u"1 min"_s},
        {pt().saver.minutes, 30, u"30 min"_s},
        {pt().game.youReached, 0, QString()},
        {pt().game.youReached, 1, u"Chegaste à era do gelo!"_s},
        {pt().game.youReached, 2, u"Chegaste à era dos brinquedos!"_s},
        {pt().game.youReached, 3, u"Chegaste à era do fogo de artifício!"_s},
        {pt().game.youReached, 4, u"Chegaste à era da magia!"_s},
        {pt().game.krampusReached, 0, QString()},
        {pt().game.krampusReached, 1, u"O Rei Rabugento chegou à era do gelo!"_s},
        {pt().game.krampusReached, 2, u"O Rei Rabugento chegou à era dos brinquedos partidos!"_s},
        {pt().game.krampusReached, 3, u"O Rei Rabugento chegou à era dos petardos falhados e do fumo!"_s},
        {pt().game.krampusReached, 4, u"O Rei Rabugento chegou à era da magia!"_s},
    };
    // The rules share one type, so a single loop can call them all.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(PortugueseRules, PairsOfValues)
{
    EXPECT_EQ(pt().onboarding.step(2, 7), u"2 de 7"_s);
    EXPECT_EQ(pt().decor.count(12, 30), u"12 de 30 no ecrã"_s);
    // Values are not clamped or grouped: the negative count and the plain 1000 both stay as given.
    EXPECT_EQ(pt().decor.count(-3, 1000), u"-3 de 1000 no ecrã"_s);
    // The article follows the hour: 1:00 takes the singular à, and the next line's time, which is
    // not one o'clock, takes às.
    EXPECT_EQ(pt().home.dayOn(u"Anoitecer"_s, u"1:00"_s), u"Ligado. A seguir: Anoitecer à 1:00"_s);
    // Placeholders passed as values show that both go in at once. If the first were filled in and
    // the result searched again, its %2 would be replaced by the second value.
    EXPECT_EQ(pt().home.dayOn(u"%2"_s, u"%1"_s), u"Ligado. A seguir: %2 às %1"_s);
}

// A name must come out as it went in, with the fixed words around it, so each row holds the text
// before and after it. An empty half puts the name at that end of the sentence. Here beat names
// the loser and fits the table like the others.
TEST(PortugueseRules, NamesGoInUnchanged)
{
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {pt().onboarding.onScreen, u"Está no teu ecrã agora mesmo. "_s, u""_s},
        {pt().home.wishFrom, u"Um desejo de "_s, u""_s},
        {pt().home.wallpapersTitleOn, u"Clica num para o pôr em "_s, u""_s},
        {pt().settings.screenshotTooBig, u""_s, u" tem mais de 5 MB."_s},
        {pt().settings.version, u"Versão "_s, u""_s},
        {pt().menu.otherWeatherChecked, u"Outros efeitos: "_s, u"  ✓"_s},
        {pt().friends.wantsToBeFriends, u"Pedido de amizade de "_s, u""_s},
        {pt().friends.sendTo, u"Enviar um comboio a "_s, u""_s},
        {pt().friends.requestLine, u""_s, u" quer juntar-se aos teus amigos no Nivola. Aceitas?"_s},
        {pt().friends.fromName, u"De "_s, u""_s},
        {pt().friends.askCargo, u"Clica num boneco de neve ou numa árvore e eu levo o presente a "_s, u"."_s},
        {pt().friends.allAboard, u"Todos a bordo! "_s,
            u" recebe-o em menos de 15 minutos se o computador estiver ligado, ou assim que o abrir. O comboio chega "
            u"da próxima vez que nevar lá."_s},
        {pt().friends.allAboardShort, u"Todos a bordo! A caminho de "_s, u"."_s},
        {pt().friends.ownSent, u"Enviámos um código de 6 dígitos para "_s, u". Escreve-o aqui."_s},
        {pt().game.waiting, u"À espera de "_s, u"…"_s},
        {pt().game.noAnswer, u""_s, u" não respondeu"_s},
        {pt().game.cantPlay, u""_s, u" não pode jogar agora"_s},
        {pt().game.notOnline, u""_s, u" não está online agora"_s},
        {pt().game.invited, u""_s, u" convida-te para jogar Glacivar"_s},
        {pt().game.left, u""_s, u" saiu do jogo"_s},
        {pt().game.friendWon, u"Desta vez ganhou "_s, u""_s},
        {pt().game.beat, u"Venceste "_s, u". Feliz Natal!"_s},
        {pt().game.found, u"Jogador encontrado: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // On a failure both halves are printed, which tells the row apart, as a rule has no
        // readable name.
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

// The whole name is lowered, not just its first letter. "Chuva de estrelas" alone would not show
// the difference; NEVÃO does, and its accented capital must change too. An empty name leaves "Com
// " with its blank.
TEST(PortugueseRules, WithWeatherLowersTheWholeName)
{
    EXPECT_EQ(pt().home.withWeather(u"Chuva de estrelas"_s), u"Com chuva de estrelas"_s);
    EXPECT_EQ(pt().home.withWeather(u"NEVÃO"_s), u"Com nevão"_s);
    EXPECT_EQ(pt().home.withWeather(u""_s), u"Com "_s);
}

} // namespace
} // namespace nivola::texts
