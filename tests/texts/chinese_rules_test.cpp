/*
 * Checks the sentences that the Chinese table builds from a number, a pair of values or a name,
 * each against the full text it must give. Two tests keep their cases in a local array and run
 * them in one loop; the test of pairs calls its rules directly. They read the table through zh()
 * and change nothing, so they can run in any order.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& zh()
{
    return strings(Language::zh);
}

// Only the trains and the folders have a sentence of their own for one; no count tests n % 10.
TEST(ChineseRules, NumbersPickTheirSentence)
{
    // The rule is itself part of the case, so rules from different parts of the table share one
    // loop. The train counts 11 and 21 end in 1 and still take the counting sentence: 21 gives 21
    // 列, not 一列. Age 0 must give no text; a null QString equals an empty one, so either passes.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {zh().friends.waitingTrains, 1, u"有一列小火车正开往你这里，下雪时就到。"_s},
        {zh().friends.waitingTrains, 0, u"有 0 列小火车正开往你这里，下雪时就到。"_s},
        {zh().friends.waitingTrains, 2, u"有 2 列小火车正开往你这里，下雪时就到。"_s},
        {zh().friends.waitingTrains, 11, u"有 11 列小火车正开往你这里，下雪时就到。"_s},
        {zh().friends.waitingTrains, 21, u"有 21 列小火车正开往你这里，下雪时就到。"_s},
        {zh().friends.waitingTrains, -1, u"有 -1 列小火车正开往你这里，下雪时就到。"_s},
        {zh().folders.done, 1, u"你的文件夹已准备好过圣诞 🎄"_s},
        {zh().folders.done, 0, u"0 个文件夹已准备好过圣诞 🎄"_s},
        {zh().folders.done, 21, u"21 个文件夹已准备好过圣诞 🎄"_s},
        {zh().review.stars, 1, u"1 星"_s},
        {zh().review.stars, 5, u"5 星"_s},
        {zh().menu.everyMinutes, 1000, u"每 1000 分钟"_s},
        {zh().saver.minutes, -5, u"-5 分钟"_s},
        {zh().friends.invitesLeft, 1, u"今天还能邀请 1 次"_s},
        {zh().game.youReached, 0, QString()},
        {zh().game.youReached, 1, u"你进入了寒冰时代！"_s},
        {zh().game.youReached, 4, u"你进入了魔法时代！"_s},
        {zh().game.krampusReached, 0, QString()},
        {zh().game.krampusReached, 2, u"扫兴大王进入了破玩具时代！"_s},
        {zh().game.krampusReached, 3, u"扫兴大王进入了哑炮与浓烟时代！"_s},
    };
    // A failure prints the number only; the expected text beside it tells which rule was meant.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(ChineseRules, PairsOfValues)
{
    EXPECT_EQ(zh().onboarding.step(1, 6), u"1/6"_s);
    // A full count gets no sentence of its own: 30 of 30 reads like any other pair.
    EXPECT_EQ(zh().decor.count(30, 30), u"已挂 30/30"_s);
    // The clock time comes before the part of the day.
    EXPECT_EQ(zh().home.dayOn(u"黄昏"_s, u"17:30"_s), u"已开启。下一张：17:30 黄昏"_s);
}

// A space parts a name from the Chinese beside it, but not from full-width punctuation; the
// screen's and the effect's names run straight into the sentence.
TEST(ChineseRules, NamesGoInUnchanged)
{
    // The spaces round a name belong to before and after: sendTo with Ada must give 给 Ada 送小火车. An
    // empty side means that the name opens or ends the sentence.
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {zh().onboarding.onScreen, u"它现在就在你的屏幕上。"_s, u""_s},
        {zh().home.wishFrom, u"来自 "_s, u" 的心愿"_s},
        {zh().home.wallpapersTitleOn, u"点一下，换到"_s, u"上"_s},
        {zh().home.withWeather, u"配上"_s, u""_s},
        {zh().settings.screenshotTooBig, u"“"_s, u"”超过了 5 MB。"_s},
        {zh().settings.version, u"版本 "_s, u""_s},
        {zh().menu.otherWeatherChecked, u"其他天气："_s, u"  ✓"_s},
        {zh().friends.wantsToBeFriends, u""_s, u" 想加你为好友"_s},
        {zh().friends.sendTo, u"给 "_s, u" 送小火车"_s},
        {zh().friends.requestLine, u""_s, u" 想在 Nivola 上加你为好友。同意吗？"_s},
        {zh().friends.fromName, u"来自 "_s, u""_s},
        {zh().friends.askCargo, u"点一下雪人或树，我就把它送到 "_s, u" 那里。"_s},
        {zh().friends.allAboard, u"上车啦！如果 "_s,
            u" 的电脑开着，15 分钟内就能收到，不然就等对方打开电脑时送到。小火车会在对方那里下次下雪时到站。"_s},
        {zh().friends.allAboardShort, u"上车啦！正开往 "_s, u" 那里。"_s},
        {zh().friends.ownSent, u"我们已经把 6 位验证码发到 "_s, u"。在这里输入。"_s},
        {zh().game.waiting, u"正在等待 "_s, u"…"_s},
        {zh().game.noAnswer, u""_s, u" 没有回应"_s},
        {zh().game.cantPlay, u""_s, u" 现在不能玩"_s},
        {zh().game.notOnline, u""_s, u" 现在不在线"_s},
        {zh().game.invited, u""_s, u" 邀请你玩 Glacivar"_s},
        {zh().game.left, u""_s, u" 离开了游戏"_s},
        {zh().game.friendWon, u"这次 "_s, u" 赢了"_s},
        {zh().game.beat, u"你赢了 "_s, u"。圣诞快乐！"_s},
        {zh().game.found, u"找到玩家："_s, u""_s},
    };
    // The expected text is joined with plain +, which reads nothing inside the name, so a rule
    // that alters a name fails here.
    for (const auto& [rule, before, after] : cases) {
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
    // The capital stays: the Dutch and English rules lower the effect's name, this one must not.
    EXPECT_EQ(zh().home.withWeather(u"Snow"_s), u"配上Snow"_s);
}

} // namespace
} // namespace nivola::texts
