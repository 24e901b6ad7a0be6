/*
 * Fixes the Russian wording of texts built from a number, a pair of values, a name or a weather
 * effect. The tests take the rules from the shared table through ru(), call them and compare full
 * sentences, so the form of the noun and the agreement of the words near it are tested together.
 * Numbers and names run through tables of rows, each with a loop below it. The sentences are
 * written out here, so a change in the Russian file needs the same change in the matching row.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// Gives out the shared table itself; nothing is copied when a row reads a rule from it.
const Strings& ru()
{
    return strings(Language::ru);
}

// Three forms, chosen by the last digits. Numbers ending in 1 but not 11 take the first, those
// ending in 2 to 4 but not 12 to 14 the second, the rest the third. So 21 gives папка and 22
// папки, but 111 and 112 give папок, as their last two digits are 11 and 12. Unlike Polish, 21
// goes with 1.
TEST(RussianRules, CountsTakeTheirForm)
{
    // In folders.done the adjective agrees as well: готова, готовы, готово. The number 1 has a
    // sentence of its own without a digit, so 21 shares its noun but not its text. Negative
    // numbers take the third form here, even -1, whereas the player points go by the number
    // without its sign. Where the count follows a colon, as in waitingTrains from 21 trains or
    // invitesLeft, no form has to be chosen.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {ru().folders.done, 1, u"Твоя папка готова к Рождеству 🎄"_s},
        {ru().folders.done, 21, u"21 папка готова к Рождеству 🎄"_s},
        {ru().folders.done, 2, u"2 папки готовы к Рождеству 🎄"_s},
        {ru().folders.done, 22, u"22 папки готовы к Рождеству 🎄"_s},
        {ru().folders.done, 24, u"24 папки готовы к Рождеству 🎄"_s},
        {ru().folders.done, 0, u"0 папок готово к Рождеству 🎄"_s},
        {ru().folders.done, 5, u"5 папок готово к Рождеству 🎄"_s},
        {ru().folders.done, 11, u"11 папок готово к Рождеству 🎄"_s},
        {ru().folders.done, 12, u"12 папок готово к Рождеству 🎄"_s},
        {ru().folders.done, 14, u"14 папок готово к Рождеству 🎄"_s},
        {ru().folders.done, 25, u"25 папок готово к Рождеству 🎄"_s},
        {ru().folders.done, 111, u"111 папок готово к Рождеству 🎄"_s},
        {ru().folders.done, 112, u"112 папок готово к Рождеству 🎄"_s},
        {ru().folders.done, -1, u"-1 папок готово к Рождеству 🎄"_s},
        {ru().review.stars, 1, u"1 звезда"_s},
        {ru().review.stars, 2, u"2 звезды"_s},
        {ru().review.stars, 4, u"4 звезды"_s},
        {ru().review.stars, 5, u"5 звёзд"_s},
        {ru().review.stars, 11, u"11 звёзд"_s},
        {ru().review.stars, 21, u"21 звезда"_s},
        {ru().review.stars, 22, u"22 звезды"_s},
        {ru().review.stars, 0, u"0 звёзд"_s},
        {ru().review.stars, -5, u"-5 звёзд"_s},
        {ru().friends.waitingTrains, 1, u"К тебе едет поезд. Он приедет, когда пойдёт снег."_s},
        {ru().friends.waitingTrains, 0, u"К тебе едут поезда: 0. Они приедут, когда пойдёт снег."_s},
        {ru().friends.waitingTrains, 21, u"К тебе едут поезда: 21. Они приедут, когда пойдёт снег."_s},
        {ru().friends.invitesLeft, 1, u"Осталось приглашений на сегодня: 1"_s},
        {ru().friends.invitesLeft, 2, u"Осталось приглашений на сегодня: 2"_s},
        {ru().menu.everyMinutes, 1, u"Каждые 1 минут"_s},
        {ru().menu.everyMinutes, 2, u"Каждые 2 минут"_s},
        {ru().menu.everyMinutes, 5, u"Каждые 5 минут"_s},
        {ru().saver.minutes, 15, u"15 мин"_s},
        {ru().game.youReached, 0, QString()},
        {ru().game.youReached, 1, u"Ты в ледяной эре!"_s},
        {ru().game.youReached, 4, u"Ты в волшебной эре!"_s},
        {ru().game.krampusReached, 0, QString()},
        {ru().game.krampusReached, 2, u"Король Брюзга перешёл в эру сломанных игрушек!"_s},
        {ru().game.krampusReached, 3, u"Король Брюзга перешёл в эру пшиков и дыма!"_s},
    };
    // The number is printed because several rows share a rule and differ only by it.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(RussianRules, PairsOfValues)
{
    // Unequal numbers make a swap of the two arguments visible; the next line expects the same
    // text from a different rule.
    EXPECT_EQ(ru().onboarding.step(3, 7), u"3 из 7"_s);
    EXPECT_EQ(ru().decor.count(3, 7), u"3 из 7"_s);
    EXPECT_EQ(ru().home.dayOn(u"Закат"_s, u"17:30"_s), u"Включено. Дальше: Закат в 17:30"_s);
}

// The halves around the name are compared along with it, so a missing blank or a moved comma fails
// too. The name stays in the form it was given, without a case ending; sentences such as
// "Отправить поезд: " set it behind a colon.
TEST(RussianRules, NamesGoInUnchanged)
{
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {ru().onboarding.onScreen, u"Это уже на твоём экране. "_s, u""_s},
        {ru().home.wishFrom, u"Желание от "_s, u""_s},
        {ru().home.wallpapersTitleOn, u"Нажми на картинку, чтобы поставить её на "_s, u""_s},
        {ru().settings.screenshotTooBig, u""_s, u" больше 5 МБ."_s},
        {ru().settings.version, u"Версия "_s, u""_s},
        {ru().menu.otherWeatherChecked, u"Другая погода: "_s, u"  ✓"_s},
        {ru().friends.wantsToBeFriends, u""_s, u" хочет дружить"_s},
        {ru().friends.sendTo, u"Отправить поезд: "_s, u""_s},
        {ru().friends.requestLine, u""_s, u" хочет дружить в Nivola. Согласишься?"_s},
        {ru().friends.fromName, u"От: "_s, u""_s},
        {ru().friends.askCargo, u"Нажми на снеговика или ёлку, и я отвезу подарок. "_s, u" уже ждёт."_s},
        {ru().friends.allAboard, u"По вагонам! "_s,
            u" получит это в течение 15 минут, если компьютер включён, или как только откроет свой компьютер. Поезд "
            u"приедет, когда там в следующий раз пойдёт снег."_s},
        {ru().friends.allAboardShort, u"По вагонам! Уже едет, "_s, u" скоро получит."_s},
        {ru().friends.ownSent, u"Мы отправили 6-значный код на "_s, u". Введи его здесь."_s},
        {ru().game.waiting, u"Ждём ответа: "_s, u"…"_s},
        {ru().game.noAnswer, u""_s, u" не отвечает"_s},
        {ru().game.cantPlay, u""_s, u" сейчас не может играть"_s},
        {ru().game.notOnline, u""_s, u" сейчас не в сети"_s},
        {ru().game.invited, u""_s, u" зовёт тебя сыграть в Glacivar"_s},
        {ru().game.left, u""_s, u" больше не в игре"_s},
        {ru().game.friendWon, u"В этот раз побеждает "_s, u""_s},
        {ru().game.beat, u""_s, u" проигрывает. С Рождеством!"_s},
        {ru().game.found, u"Игрок найден: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // One loop over the names for each rule: a sentence that handles a name wrongly fails on
        // its own, and the other rows still run.
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

// The name is lowered in full and put behind "Плюс ", with no phrase table as in Polish, so any
// effect name works. An empty one leaves just that word and its blank.
TEST(RussianRules, WithWeatherLowersTheWholeName)
{
    EXPECT_EQ(ru().home.withWeather(u"Снег"_s), u"Плюс снег"_s);
    EXPECT_EQ(ru().home.withWeather(u"Звездопад"_s), u"Плюс звездопад"_s);
    // Ё lies outside the run from А to Я in Unicode and has a different distance to its small
    // letter, so lowering by a fixed offset would miss it.
    EXPECT_EQ(ru().home.withWeather(u"ЁЛКА И СНЕГ"_s), u"Плюс ёлка и снег"_s);
    EXPECT_EQ(ru().home.withWeather(u""_s), u"Плюс "_s);
}

} // namespace
} // namespace nivola::texts
