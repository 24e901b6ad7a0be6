/*
 * Pins the Japanese sentences, where word order and the endings after a name matter more than
 * singular and plural. ja() supplies the table, and the tests pass counts, pairs and names to its
 * rules and compare the results in full, including full-width punctuation such as ： and ！.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& ja()
{
    return strings(Language::ja);
}

// Only the folders drop their number for one; every other count reads the same.
TEST(JapaneseRules, NumbersPickTheirSentence)
{
    // For folders.done, 1 drops both the number and its counter 個の, while 0 and -1 keep them. The
    // other rules put the number in front of a counter that stays the same, so 1 and 5 stars give
    // 星1つ and 星5つ.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {ja().folders.done, 1, u"フォルダがクリスマス仕様になりました 🎄"_s},
        {ja().folders.done, 0, u"0個のフォルダがクリスマス仕様になりました 🎄"_s},
        {ja().folders.done, 2, u"2個のフォルダがクリスマス仕様になりました 🎄"_s},
        {ja().folders.done, 111, u"111個のフォルダがクリスマス仕様になりました 🎄"_s},
        {ja().folders.done, -1, u"-1個のフォルダがクリスマス仕様になりました 🎄"_s},
        {ja().friends.waitingTrains, 1, u"あなた宛ての列車が1本向かっています。雪が降っているあいだに届きます。"_s},
        {ja().friends.waitingTrains, 0, u"あなた宛ての列車が0本向かっています。雪が降っているあいだに届きます。"_s},
        {ja().review.stars, 1, u"星1つ"_s},
        {ja().review.stars, 5, u"星5つ"_s},
        {ja().menu.everyMinutes, 30, u"30分ごと"_s},
        {ja().saver.minutes, 5, u"5分"_s},
        {ja().friends.invitesLeft, 1000, u"今日はあと1000回招待できます"_s},
        {ja().game.youReached, 0, QString()},
        {ja().game.youReached, 1, u"氷の時代に進化した！"_s},
        {ja().game.youReached, 4, u"魔法の時代に進化した！"_s},
        {ja().game.krampusReached, 0, QString()},
        {ja().game.krampusReached, 2, u"ふきげん大王がこわれたおもちゃの時代に進化した！"_s},
        {ja().game.krampusReached, 3, u"ふきげん大王が不発花火とけむりの時代に進化した！"_s},
    };
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(JapaneseRules, PairsOfValues)
{
    EXPECT_EQ(ja().onboarding.step(2, 8), u"2 / 8"_s);
    EXPECT_EQ(ja().onboarding.step(0, 0), u"0 / 0"_s);
    // The counter 個 follows the total only, and the slash has no spaces around it, unlike the one
    // in step.
    EXPECT_EQ(ja().decor.count(3, 30), u"3/30個"_s);
    // The clock time comes first, the part of the day in corner brackets after it.
    EXPECT_EQ(ja().home.dayOn(u"たそがれ"_s, u"17:30"_s), u"オン。次は17:30に「たそがれ」"_s);
}

// A friend's name takes さん, even when it already ends in it; a player's name stands bare.
TEST(JapaneseRules, NamesGoInUnchanged)
{
    const struct {
        Strings::TextRule rule;
        // ownSent and the game rules add their particle straight to the value, without さん. The two
        // pieces of allAboard's long text join without a space, as Japanese puts none between
        // words, so adding one at the break would fail the test.
        QString before, after;
    } cases[] = {
        {ja().onboarding.onScreen, u"もう画面に出ています。"_s, u""_s},
        {ja().home.wishFrom, u""_s, u"さんの願いから"_s},
        {ja().home.wallpapersTitleOn, u"クリックすると、"_s, u"に設定されます"_s},
        {ja().home.withWeather, u""_s, u"と一緒に"_s},
        {ja().settings.screenshotTooBig, u"「"_s, u"」は5MBを超えています。"_s},
        {ja().settings.version, u"バージョン "_s, u""_s},
        {ja().menu.otherWeatherChecked, u"ほかの天気："_s, u"  ✓"_s},
        {ja().friends.wantsToBeFriends, u""_s, u"さんが友だちになりたがっています"_s},
        {ja().friends.sendTo, u""_s, u"さんに列車を送る"_s},
        {ja().friends.requestLine, u""_s, u"さんがNivolaで友だちになりたがっています。OKしますか？"_s},
        {ja().friends.fromName, u""_s, u"さんより"_s},
        {ja().friends.askCargo, u"雪だるまかツリーをクリックしたら、"_s, u"さんに届けるよ。"_s},
        {ja().friends.allAboard, u"出発進行！"_s,
            u"さんのパソコンが起動していれば15分以内に、そうでなければ次に開いたときに届くよ。列車は向こうで次に雪が"
            u"降ったときに到着するよ。"_s},
        {ja().friends.allAboardShort, u"出発進行！"_s, u"さんのところへ向かうよ。"_s},
        {ja().friends.ownSent, u""_s, u"に6桁のコードを送りました。ここに入力してください。"_s},
        {ja().game.waiting, u""_s, u"を待っています…"_s},
        {ja().game.noAnswer, u""_s, u"から返事がありませんでした"_s},
        {ja().game.cantPlay, u""_s, u"は今は遊べません"_s},
        {ja().game.notOnline, u""_s, u"は今オンラインではありません"_s},
        {ja().game.invited, u""_s, u"からGlacivarのお誘いです"_s},
        {ja().game.left, u""_s, u"がゲームから抜けました"_s},
        {ja().game.friendWon, u"今回は"_s, u"の勝ち"_s},
        {ja().game.beat, u""_s, u"に勝った！メリークリスマス！"_s},
        {ja().game.found, u"対戦相手が見つかりました："_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
    // The rule appends さんより without looking at how the name ends, so さん appears twice. Dropping
    // the repeated one would mean inspecting the name, which these rules must leave alone.
    EXPECT_EQ(ja().friends.fromName(u"ゆきさん"_s), u"ゆきさんさんより"_s);
    // Latin capitals stay too: this rule adds its words after the weather's name and does no
    // lowering.
    EXPECT_EQ(ja().home.withWeather(u"SNOW"_s), u"SNOWと一緒に"_s);
}

} // namespace
} // namespace nivola::texts
