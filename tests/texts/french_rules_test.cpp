/*
 * Compares the French sentences with wording written out in full, down to the kind of space. fr()
 * hands one table to the tests; four of them call its rules with numbers, pairs of values or
 * names, and the last walks the fixed texts and help texts, gathered in one map, to check their
 * punctuation. The tests change nothing they share, so they can run in any order.
 */
#include "texts/help_strings.h"
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& fr()
{
    return strings(Language::fr);
}

// Here 0 goes with the plural, as in "0 dossiers sont prêts", though French often treats zero as
// singular. everyMinutes keeps its plural wording even for 1.
TEST(FrenchRules, NumbersPickTheirSentence)
{
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {fr().folders.done, 0, u"0 dossiers sont prêts pour Noël 🎄"_s},
        {fr().folders.done, 1, u"Ton dossier est prêt pour Noël 🎄"_s},
        {fr().folders.done, 2, u"2 dossiers sont prêts pour Noël 🎄"_s},
        {fr().folders.done, 250, u"250 dossiers sont prêts pour Noël 🎄"_s},
        {fr().friends.waitingTrains, 1, u"Un train est en route vers toi. Il arrive pendant qu'il neige."_s},
        {fr().friends.waitingTrains, 0, u"0 trains sont en route vers toi. Ils arrivent pendant qu'il neige."_s},
        {fr().friends.waitingTrains, 2, u"2 trains sont en route vers toi. Ils arrivent pendant qu'il neige."_s},
        {fr().review.stars, 0, u"0 étoiles"_s},
        {fr().review.stars, 1, u"1 étoile"_s},
        {fr().review.stars, 5, u"5 étoiles"_s},
        {fr().menu.everyMinutes, 1, u"Toutes les 1 minutes"_s},
        {fr().friends.invitesLeft, 1, u"Encore 1 invitation aujourd'hui"_s},
        {fr().friends.invitesLeft, 0, u"Encore 0 invitations aujourd'hui"_s},
        {fr().saver.minutes, 1, u"1 min"_s},
        {fr().game.youReached, 0, QString()},
        {fr().game.youReached, 1, u"Tu as atteint l'âge de la glace !"_s},
        {fr().game.youReached, 2, u"Tu as atteint l'âge des jouets !"_s},
        {fr().game.youReached, 3, u"Tu as atteint l'âge des feux d'artifice !"_s},
        {fr().game.youReached, 4, u"Tu as atteint l'âge de la magie !"_s},
        {fr().game.krampusReached, 0, QString()},
        {fr().game.krampusReached, 1, u"Le Roi Ronchon a atteint l'âge de la glace !"_s},
        {fr().game.krampusReached, 2, u"Le Roi Ronchon a atteint l'âge des jouets cassés !"_s},
        {fr().game.krampusReached, 3, u"Le Roi Ronchon a atteint l'âge des pétards mouillés et de la fumée !"_s},
        {fr().game.krampusReached, 4, u"Le Roi Ronchon a atteint l'âge de la magie !"_s},
    };
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(FrenchRules, PairsOfValues)
{
    EXPECT_EQ(fr().onboarding.step(0, 0), u"0 sur 0"_s);
    EXPECT_EQ(fr().decor.count(0, 0), u"0 sur 0"_s);
    EXPECT_EQ(fr().decor.count(12, 30), u"12 sur 30"_s);
    EXPECT_EQ(fr().home.dayOn(u"Crépuscule"_s, u"17:30"_s), u"Activé. Ensuite : Crépuscule à 17:30"_s);
    // Values that look like placeholders must come out as they went in. Filling "%1 à %2" with two
    // chained arg() calls would fail: the first gives "%2 à %2", and the second then replaces both
    // and gives "%1 à %1". The two values have to go in together.
    EXPECT_EQ(fr().home.dayOn(u"%2"_s, u"%1"_s), u"Activé. Ensuite : %2 à %1"_s);
}

TEST(FrenchRules, NamesGoInUnchanged)
{
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {fr().onboarding.onScreen, u"C'est sur ton écran, là, maintenant. "_s, u""_s},
        {fr().home.wishFrom, u"Un vœu de "_s, u""_s},
        {fr().home.wallpapersTitleOn, u"Clique sur un fond pour le mettre sur "_s, u""_s},
        {fr().settings.screenshotTooBig, u""_s, u" dépasse 5 Mo."_s},
        {fr().settings.version, u"Version "_s, u""_s},
        {fr().menu.otherWeatherChecked, u"Autre météo\u00a0: "_s, u"  ✓"_s},
        {fr().friends.wantsToBeFriends, u""_s, u" veut être ton ami"_s},
        {fr().friends.sendTo, u"Envoyer un train à "_s, u""_s},
        {fr().friends.requestLine, u""_s, u" veut être ton ami sur Nivola. Tu dis oui\u00a0?"_s},
        {fr().friends.fromName, u"De "_s, u""_s},
        {fr().friends.askCargo, u"Clique sur un bonhomme de neige ou un sapin et je l'apporte à "_s, u"."_s},
        {fr().friends.allAboard, u"En voiture\u00a0! "_s,
            u" le reçoit dans les 15 minutes si son ordinateur est allumé, ou dès qu'il l'ouvre. Le train arrive la "
            u"prochaine fois qu'il neige chez lui."_s},
        {fr().friends.allAboardShort, u"En voiture\u00a0! En route vers "_s, u"."_s},
        {fr().friends.ownSent, u"On a envoyé un code à 6 chiffres à "_s, u". Tape-le ici."_s},
        {fr().game.waiting, u"En attente de "_s, u"…"_s},
        {fr().game.noAnswer, u""_s, u" n'a pas répondu"_s},
        {fr().game.cantPlay, u""_s, u" ne peut pas jouer pour l'instant"_s},
        {fr().game.notOnline, u""_s, u" n'est pas en ligne pour l'instant"_s},
        {fr().game.invited, u""_s, u" t'invite à jouer à Glacivar"_s},
        {fr().game.left, u""_s, u" a quitté la partie"_s},
        {fr().game.friendWon, u""_s, u" a gagné cette fois"_s},
        {fr().game.beat, u"Tu as battu "_s, u". Joyeux Noël !"_s},
        {fr().game.found, u"Joueur trouvé : "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

TEST(FrenchRules, WithWeatherLowersAccentedCapitalsToo)
{
    // The capital É must become é, which lowering only the ASCII letters would not do. The next
    // case shows that the whole name is lowered, not just its first letter.
    EXPECT_EQ(fr().home.withWeather(u"Étoiles filantes"_s), u"Avec étoiles filantes"_s);
    EXPECT_EQ(fr().home.withWeather(u"NEIGE ABONDANTE"_s), u"Avec neige abondante"_s);
    EXPECT_EQ(fr().home.withWeather(u""_s), u"Avec "_s);
}

// Bubbles, buttons and the train's lines keep their punctuation on the word's line with a
// no-break space; every other text, the help texts too, has an ordinary space there, and none has
// a semicolon.
TEST(FrenchTexts, SpaceBeforeHighPunctuation)
{
    // Keys of the texts that need the no-break space. Giving another text such a space means
    // adding its key here; otherwise the loop expects an ordinary space and fails.
    const QStringList noBreak{u"howTo.chooseYourScreensLine"_s, u"settings.wishSent"_s,
        u"settings.matchMyWeatherDetail"_s, u"settings.helpLabel"_s, u"news.bewareTheYetiLine"_s, u"news.ask"_s,
        u"news.yes"_s, u"news.merryChristmasDone"_s, u"news.teaser"_s, u"news.okay"_s, u"news.thanksElf"_s,
        u"gift.hoHoHo"_s, u"gift.thanksSanta"_s, u"gift.jingleOn"_s, u"gift.sleighOn"_s, u"friends.notePlaceholder"_s,
        u"friends.yes"_s, u"friends.askName"_s, u"friends.askNote"_s, u"friends.askWho"_s};
    // Captures the character just before the mark. The ? lets a mark with nothing before it match
    // too, with an empty capture that fails the comparison. In " ?!" the first match captures the
    // space and the second captures nothing, so two marks in a row fail.
    static const QRegularExpression highPunctuation(u"(.?)[:!?]"_s);
    QMap<QString, QString> texts = test::plainTexts(fr());
    // Adds the help texts to the same map, so this has to come before the loop.
    forEachHelpField(helpStrings(Language::fr), test::PlainTextCollector{texts});
    for (auto text = texts.begin(); text != texts.end(); ++text) {
        EXPECT_FALSE(text.value().contains(u';')) << text.key().toStdString();
        // Skips only the space check for this key; the semicolon check above has already run.
        if (text.key() == u"onboarding.clock"_s)
            continue;
        const QString space = noBreak.contains(text.key()) ? u"\u00a0"_s : u" "_s;
        for (const QRegularExpressionMatch& match : highPunctuation.globalMatch(text.value()))
            EXPECT_EQ(match.captured(1), space) << text.key().toStdString();
    }
}

} // namespace
} // namespace nivola::texts
