/*
 * Checks the Korean sentences, above all that one fixed wording fits whatever name or number goes
 * in. ko() returns the table to the tests, which call its rules and compare complete strings.
 * Korean has pairs of particles chosen by the sound before them, so the names used here are picked
 * to end both ways.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& ko()
{
    return strings(Language::ko);
}

// Only the folders drop their number for one; every other count reads the same.
TEST(KoreanRules, NumbersPickTheirSentence)
{
    // With 1, folders.done leaves out the number together with its counter 개; 0, 11 and -1 keep
    // both. The count stands after the noun, as in 폴더 11개.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {ko().folders.done, 1, u"폴더가 크리스마스 준비를 마쳤어요 🎄"_s},
        {ko().folders.done, 0, u"폴더 0개가 크리스마스 준비를 마쳤어요 🎄"_s},
        {ko().folders.done, 11, u"폴더 11개가 크리스마스 준비를 마쳤어요 🎄"_s},
        {ko().folders.done, 111, u"폴더 111개가 크리스마스 준비를 마쳤어요 🎄"_s},
        {ko().folders.done, -1, u"폴더 -1개가 크리스마스 준비를 마쳤어요 🎄"_s},
        {ko().friends.waitingTrains, 1, u"나에게 오는 기차 1대가 있어요. 눈이 오는 동안 도착해요."_s},
        {ko().friends.waitingTrains, 21, u"나에게 오는 기차 21대가 있어요. 눈이 오는 동안 도착해요."_s},
        {ko().review.stars, 1, u"별 1개"_s},
        {ko().menu.everyMinutes, 1000, u"1000분마다"_s},
        {ko().saver.minutes, 5, u"5분"_s},
        {ko().friends.invitesLeft, 3, u"오늘 남은 초대 3번"_s},
        {ko().game.youReached, 0, QString()},
        {ko().game.youReached, 1, u"얼음의 시대에 도착했어요!"_s},
        {ko().game.youReached, 4, u"마법의 시대에 도착했어요!"_s},
        {ko().game.krampusReached, 0, QString()},
        {ko().game.krampusReached, 2, u"투덜이 왕이 부서진 장난감의 시대에 도착했어요!"_s},
        {ko().game.krampusReached, 3, u"투덜이 왕이 불발탄과 연기의 시대에 도착했어요!"_s},
    };
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

// Both pairs put their second value first.
TEST(KoreanRules, PairsOfValues)
{
    // step keeps its arguments in the order given, while count below turns 3 and 30 around: the
    // total comes first, then the part of it that is done.
    EXPECT_EQ(ko().onboarding.step(1, 7), u"1 / 7"_s);
    EXPECT_EQ(ko().decor.count(3, 30), u"30개 중 3개"_s);
    EXPECT_EQ(ko().home.dayOn(u"해 질 녘"_s, u"17:30"_s), u"켜짐. 다음은 17:30에 해 질 녘"_s);
}

// No particle depends on the name's last sound: a name ending in a consonant and one ending in
// a vowel get the same words after them.
TEST(KoreanRules, NamesGoInUnchanged)
{
    const struct {
        Strings::TextRule rule;
        // Where 님 follows the name, the next particle depends on 님, which ends in a consonant, so
        // 님이 fits after any name. 에게 and 에게서 have one form for both endings. ownSent has no such
        // help and writes both forms at once, as (으)로.
        QString before, after;
    } cases[] = {
        {ko().onboarding.onScreen, u"지금 화면에 나오고 있어요. "_s, u""_s},
        {ko().home.wishFrom, u""_s, u" 님의 소원에서"_s},
        {ko().home.wallpapersTitleOn, u"클릭하면 "_s, u"에 설정돼요"_s},
        {ko().home.withWeather, u""_s, u" 효과와 함께"_s},
        {ko().settings.screenshotTooBig, u""_s, u" 파일이 5MB를 넘어요."_s},
        {ko().settings.version, u"버전 "_s, u""_s},
        {ko().menu.otherWeatherChecked, u"다른 날씨: "_s, u"  ✓"_s},
        {ko().friends.wantsToBeFriends, u""_s, u"님이 친구가 되고 싶어해요"_s},
        {ko().friends.sendTo, u""_s, u"님에게 기차 보내기"_s},
        {ko().friends.requestLine, u""_s, u"님이 Nivola에서 친구가 되고 싶어해요. 수락할까요?"_s},
        {ko().friends.fromName, u""_s, u"님이 보냄"_s},
        {ko().friends.askCargo, u"눈사람이나 트리를 누르면 "_s, u"님에게 가져갈게요."_s},
        {ko().friends.allAboard, u"출발합니다! "_s,
            u"님의 컴퓨터가 켜져 있으면 15분 안에, 아니면 다음에 열 때 받아요. 기차는 그쪽에 다음 눈이 올 때 "
            u"도착해요."_s},
        {ko().friends.allAboardShort, u"출발합니다! "_s, u"님에게 가고 있어요."_s},
        {ko().friends.ownSent, u""_s, u"(으)로 6자리 코드를 보냈어요. 여기에 입력하세요."_s},
        {ko().game.waiting, u""_s, u" 기다리는 중…"_s},
        {ko().game.noAnswer, u""_s, u"에게서 답이 없어요"_s},
        {ko().game.cantPlay, u""_s, u" 지금은 게임을 할 수 없어요"_s},
        {ko().game.notOnline, u""_s, u" 지금 온라인이 아니에요"_s},
        {ko().game.invited, u""_s, u"에게서 Glacivar 초대가 왔어요"_s},
        {ko().game.left, u""_s, u" 게임에서 나갔어요"_s},
        {ko().game.friendWon, u"이번엔 "_s, u" 승리"_s},
        {ko().game.beat, u""_s, u"에게 이겼어요. 메리 크리스마스!"_s},
        {ko().game.found, u"상대를 찾았어요: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // 민준 ends in a consonant and 지아 in a vowel, so a rule that chose its particle by the last
        // sound would fail on one of them. The others are picked by position, so oddNames needs at
        // least five entries, and reordering it changes which names are tried here.
        for (const QString& name : {test::oddNames[0], test::oddNames[2], test::oddNames[4], u"민준"_s, u"지아"_s})
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

} // namespace
} // namespace nivola::texts
