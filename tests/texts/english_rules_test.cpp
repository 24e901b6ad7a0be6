/*
 * Checks the sentences that the English table makes from numbers, pairs and names, comparing whole
 * texts. Number and name rules run through local arrays of cases; rules with two arguments are
 * called one by one. Inputs outside the usual range, such as negative counts, ages that do not
 * exist and empty names, are there to fix what a rule gives for them. The tests read the table
 * through en() and leave it unchanged, so their order does not matter.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& en()
{
    return strings(Language::en);
}

TEST(EnglishRules, NumbersPickTheirSentence)
{
    // Only exactly 1 is singular: 21 and -1 take the plural, so a rule must test neither the last
    // digit nor the size without its sign. everyMinutes and saver.minutes have one form for all
    // numbers, and 12000 is written without a thousands separator. The two age rules know 1 to 4;
    // 0, 5, 21 and -1 must give an empty text instead of a sentence with a gap.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {en().friends.waitingTrains, 1, u"A train is on its way to you. It comes while it snows."_s},
        {en().friends.waitingTrains, 0, u"0 trains are on their way to you. They come while it snows."_s},
        {en().friends.waitingTrains, 2, u"2 trains are on their way to you. They come while it snows."_s},
        {en().friends.waitingTrains, 21, u"21 trains are on their way to you. They come while it snows."_s},
        {en().friends.waitingTrains, -1, u"-1 trains are on their way to you. They come while it snows."_s},
        {en().folders.done, 1, u"Your folder is ready for Christmas 🎄"_s},
        {en().folders.done, 0, u"0 folders are ready for Christmas 🎄"_s},
        {en().folders.done, 3, u"3 folders are ready for Christmas 🎄"_s},
        {en().folders.done, -1, u"-1 folders are ready for Christmas 🎄"_s},
        {en().review.stars, 1, u"1 star"_s},
        {en().review.stars, 0, u"0 stars"_s},
        {en().review.stars, 2, u"2 stars"_s},
        {en().review.stars, 5, u"5 stars"_s},
        {en().review.stars, 21, u"21 stars"_s},
        {en().review.stars, -1, u"-1 stars"_s},
        {en().menu.everyMinutes, 1, u"Every 1 minutes"_s},
        {en().menu.everyMinutes, 5, u"Every 5 minutes"_s},
        {en().menu.everyMinutes, 12000, u"Every 12000 minutes"_s},
        {en().friends.invitesLeft, 1, u"1 invite left today"_s},
        {en().friends.invitesLeft, 0, u"0 invites left today"_s},
        {en().friends.invitesLeft, -1, u"-1 invites left today"_s},
        {en().saver.minutes, 1, u"1 min"_s},
        {en().saver.minutes, 21, u"21 min"_s},
        {en().game.youReached, 0, QString()},
        {en().game.youReached, 1, u"You reached the Ice Age!"_s},
        {en().game.youReached, 2, u"You reached the Toy Age!"_s},
        {en().game.youReached, 3, u"You reached the Fireworks Age!"_s},
        {en().game.youReached, 4, u"You reached the Magic Age!"_s},
        {en().game.youReached, 5, QString()},
        {en().game.youReached, -1, QString()},
        {en().game.krampusReached, 0, QString()},
        {en().game.krampusReached, 1, u"The Humbug King reached the Ice Age!"_s},
        {en().game.krampusReached, 2, u"The Humbug King reached the Age of Broken Toys!"_s},
        {en().game.krampusReached, 3, u"The Humbug King reached the Age of Duds and Smoke!"_s},
        {en().game.krampusReached, 4, u"The Humbug King reached the Magic Age!"_s},
        {en().game.krampusReached, 21, QString()},
    };
    // The number is added to the message, since many cases share one rule.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(EnglishRules, PairsOfNumbers)
{
    EXPECT_EQ(en().onboarding.step(1, 5), u"1 of 5"_s);
    // Neither number is checked or limited: 0 and -1 go into the sentence as they are, and so do
    // the -1 and 0 of the last count below.
    EXPECT_EQ(en().onboarding.step(0, -1), u"0 of -1"_s);
    EXPECT_EQ(en().decor.count(12, 30), u"12 of 30 up"_s);
    EXPECT_EQ(en().decor.count(21, 30), u"21 of 30 up"_s);
    EXPECT_EQ(en().decor.count(-1, 0), u"-1 of 0 up"_s);
}

TEST(EnglishRules, NamesGoInUnchanged)
{
    // Put together, before, the name and after must be the whole sentence: for sendTo and Ada,
    // "Send a train to Ada". An empty half says that nothing, not even a space, may stand on that
    // side. withWeather is not in this list because it lowers the name it gets.
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {en().onboarding.onScreen, u"It's on your screen right now. "_s, u""_s},
        {en().home.wishFrom, u"A wish from "_s, u""_s},
        {en().home.wallpapersTitleOn, u"Click one to set it on "_s, u""_s},
        {en().settings.screenshotTooBig, u""_s, u" is over 5 MB."_s},
        {en().settings.version, u"Version "_s, u""_s},
        {en().menu.otherWeatherChecked, u"Other weather: "_s, u"  ✓"_s},
        {en().friends.wantsToBeFriends, u""_s, u" wants to be friends"_s},
        {en().friends.sendTo, u"Send a train to "_s, u""_s},
        {en().friends.requestLine, u""_s, u" wants to be friends on Nivola. Say yes?"_s},
        {en().friends.fromName, u"From "_s, u""_s},
        {en().friends.askCargo, u"Click a snowman or a tree and I'll take it to "_s, u"."_s},
        {en().friends.allAboard, u"All aboard! "_s,
            u" gets it within 15 minutes if their computer is on, or as soon as they open it. The train arrives the "
            u"next time it snows there."_s},
        {en().friends.allAboardShort, u"All aboard! On its way to "_s, u"."_s},
        {en().friends.ownSent, u"We sent a 6 digit code to "_s, u". Type it here."_s},
        {en().game.waiting, u"Waiting for "_s, u"…"_s},
        {en().game.noAnswer, u""_s, u" didn't answer"_s},
        {en().game.cantPlay, u""_s, u" can't play right now"_s},
        {en().game.notOnline, u""_s, u" isn't online right now"_s},
        {en().game.invited, u""_s, u" invited you to play Glacivar"_s},
        {en().game.left, u""_s, u" left the game"_s},
        {en().game.friendWon, u""_s, u" won this time"_s},
        {en().game.beat, u"You beat "_s, u". Merry Christmas!"_s},
        {en().game.found, u"Found a player: "_s, u""_s},
    };
    // Plain joining gives the expected text, so percent signs or other odd characters in a name
    // are compared exactly as they went in.
    for (const auto& [rule, before, after] : cases) {
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

TEST(EnglishRules, TwoNamesGoInUnchanged)
{
    EXPECT_EQ(en().home.dayOn(u"Golden hour"_s, u"17:30"_s), u"On. Next up: Golden hour at 17:30"_s);
    // Each argument here looks like the other one's placeholder. Filled in one after the other,
    // "%1 at %2" would become "%2 at %2" and then "%1 at %1"; only filling both in one step gives
    // "%2 at %1".
    EXPECT_EQ(en().home.dayOn(u"%2"_s, u"%1"_s), u"On. Next up: %2 at %1"_s);
    // The fixed words stay when both values are empty, which leaves two spaces in a row before
    // "at" and one after it.
    EXPECT_EQ(en().home.dayOn(u""_s, u""_s), u"On. Next up:  at "_s);
}

TEST(EnglishRules, WithWeatherLowersTheEffectsName)
{
    // In the middle of a sentence the name loses its capitals, in both words of "Heavy Snow" as
    // well.
    EXPECT_EQ(en().home.withWeather(u"Snow"_s), u"With snow"_s);
    EXPECT_EQ(en().home.withWeather(u"Heavy Snow"_s), u"With heavy snow"_s);
    // A placeholder in the name must come out as text, not be filled in by the rule.
    EXPECT_EQ(en().home.withWeather(u"%1"_s), u"With %1"_s);
    EXPECT_EQ(en().home.withWeather(u""_s), u"With "_s);
}

} // namespace
} // namespace nivola::texts
