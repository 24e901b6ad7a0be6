/*
 * Pins the sentences that the rules of the Ukrainian table return for counts, pairs of values,
 * names and weather effects. Counts choose among three plural forms by their last digits, and
 * names go in exactly as given. Weather effects are the exception: their names are declined
 * through a set of known phrases, with a general phrase for anything else. The tests all read the
 * one table that uk() returns and compare whole sentences.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& uk()
{
    return strings(Language::uk);
}

// The form depends on the last digits. Numbers ending in 1 take the first form, those ending in 2
// to 4 the second, and the rest the third; endings from 11 to 14 also take the third. So 21 gives
// "21 зірка" and 22 "22 папки", but 112 gives "112 папок", because it ends in 12. Negative numbers
// take the third form whatever their digits, as -1 and -3 show.
TEST(UkrainianRules, CountsTakeTheirPluralClass)
{
    // The word for invites is the same in the first and second forms, so only the rows for trains,
    // folders and stars can tell those two apart. Exactly 1 is a further case for trains and
    // folders: the sentence drops the number, while 21 keeps it with the same noun form. The age
    // rules give no sentence for 0.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {uk().friends.invitesLeft, 1, u"Ще 1 запрошення на сьогодні"_s},
        {uk().friends.invitesLeft, 2, u"Ще 2 запрошення на сьогодні"_s},
        {uk().friends.invitesLeft, 21, u"Ще 21 запрошення на сьогодні"_s},
        {uk().friends.invitesLeft, 22, u"Ще 22 запрошення на сьогодні"_s},
        {uk().friends.invitesLeft, 0, u"Ще 0 запрошень на сьогодні"_s},
        {uk().friends.invitesLeft, 5, u"Ще 5 запрошень на сьогодні"_s},
        {uk().friends.invitesLeft, 11, u"Ще 11 запрошень на сьогодні"_s},
        {uk().friends.invitesLeft, 12, u"Ще 12 запрошень на сьогодні"_s},
        {uk().friends.invitesLeft, 14, u"Ще 14 запрошень на сьогодні"_s},
        {uk().friends.invitesLeft, 111, u"Ще 111 запрошень на сьогодні"_s},
        {uk().friends.invitesLeft, 112, u"Ще 112 запрошень на сьогодні"_s},
        {uk().friends.invitesLeft, -1, u"Ще -1 запрошень на сьогодні"_s},
        {uk().friends.waitingTrains, 1, u"До тебе їде потяг. Він приїде, коли падатиме сніг."_s},
        {uk().friends.waitingTrains, 21, u"До тебе їде 21 потяг. Вони приїдуть, коли падатиме сніг."_s},
        {uk().friends.waitingTrains, 2, u"До тебе їдуть 2 потяги. Вони приїдуть, коли падатиме сніг."_s},
        {uk().friends.waitingTrains, 24, u"До тебе їдуть 24 потяги. Вони приїдуть, коли падатиме сніг."_s},
        {uk().friends.waitingTrains, 0, u"До тебе їде 0 потягів. Вони приїдуть, коли падатиме сніг."_s},
        {uk().friends.waitingTrains, 12, u"До тебе їде 12 потягів. Вони приїдуть, коли падатиме сніг."_s},
        {uk().folders.done, 1, u"Твоя папка готова до Різдва 🎄"_s},
        {uk().folders.done, 21, u"21 папка готова до Різдва 🎄"_s},
        {uk().folders.done, 3, u"3 папки готові до Різдва 🎄"_s},
        {uk().folders.done, 22, u"22 папки готові до Різдва 🎄"_s},
        {uk().folders.done, 14, u"14 папок готово до Різдва 🎄"_s},
        {uk().folders.done, 112, u"112 папок готово до Різдва 🎄"_s},
        {uk().folders.done, -3, u"-3 папок готово до Різдва 🎄"_s},
        {uk().review.stars, 1, u"1 зірка"_s},
        {uk().review.stars, 4, u"4 зірки"_s},
        {uk().review.stars, 5, u"5 зірок"_s},
        {uk().review.stars, 11, u"11 зірок"_s},
        {uk().review.stars, 21, u"21 зірка"_s},
        {uk().review.stars, 0, u"0 зірок"_s},
        {uk().menu.everyMinutes, 1, u"Кожні 1 хвилин"_s},
        {uk().menu.everyMinutes, 2, u"Кожні 2 хвилин"_s},
        {uk().saver.minutes, 5, u"5 хв"_s},
        {uk().game.youReached, 0, QString()},
        {uk().game.youReached, 4, u"Ти в чарівній добі!"_s},
        {uk().game.krampusReached, 0, QString()},
        {uk().game.krampusReached, 1, u"Король Буркун перейшов у льодову добу!"_s},
        {uk().game.krampusReached, 3, u"Король Буркун перейшов у добу пшиків і диму!"_s},
    };
    // The number is printed because a rule has no readable name of its own in a failure.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(UkrainianRules, PairsOfValues)
{
    // Two different values are used, so swapping the arguments would show up.
    EXPECT_EQ(uk().onboarding.step(3, 7), u"3 з 7"_s);
    EXPECT_EQ(uk().decor.count(3, 7), u"3 з 7 на екрані"_s);
    EXPECT_EQ(uk().home.dayOn(u"Захід сонця"_s, u"17:30"_s), u"Увімкнено. Далі: Захід сонця о 17:30"_s);
}

// Names are not declined, which is why several sentences put them after a colon, as in "Від: Ada".
TEST(UkrainianRules, NamesGoInUnchanged)
{
    // The rule must return before + name + after, with nothing added between them. withWeather is
    // left out because it changes the name it is given; it has its own test below.
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {uk().onboarding.onScreen, u"Це вже на твоєму екрані. "_s, u""_s},
        {uk().home.wishFrom, u"Бажання від "_s, u""_s},
        {uk().home.wallpapersTitleOn, u"Клацни на картинку, щоб поставити її на "_s, u""_s},
        {uk().settings.screenshotTooBig, u""_s, u" важить понад 5 МБ."_s},
        {uk().settings.version, u"Версія "_s, u""_s},
        {uk().menu.otherWeatherChecked, u"Інша погода: "_s, u"  ✓"_s},
        {uk().friends.wantsToBeFriends, u""_s, u" хоче дружити"_s},
        {uk().friends.sendTo, u"Надіслати потяг: "_s, u""_s},
        {uk().friends.requestLine, u""_s, u" хоче дружити в Nivola. Погодишся?"_s},
        {uk().friends.fromName, u"Від: "_s, u""_s},
        {uk().friends.askCargo, u"Клацни на сніговика чи ялинку, і я відвезу подарунок. "_s, u" уже чекає."_s},
        {uk().friends.allAboard, u"Відправляємося! "_s,
            u" отримає це протягом 15 хвилин, якщо комп’ютер увімкнений, або щойно його відкриє. Потяг приїде, коли "
            u"там наступного разу піде сніг."_s},
        {uk().friends.allAboardShort, u"Відправляємося! "_s, u" скоро отримає."_s},
        {uk().friends.ownSent, u"Ми надіслали 6-значний код на "_s, u". Введи його тут."_s},
        {uk().game.waiting, u"Чекаємо на відповідь: "_s, u"…"_s},
        {uk().game.noAnswer, u""_s, u" не відповідає"_s},
        {uk().game.cantPlay, u""_s, u" зараз не може грати"_s},
        {uk().game.notOnline, u""_s, u" зараз не в мережі"_s},
        {uk().game.invited, u""_s, u" кличе тебе зіграти в Glacivar"_s},
        {uk().game.left, u""_s, u" більше не в грі"_s},
        {uk().game.friendWon, u"Цього разу перемагає "_s, u""_s},
        {uk().game.beat, u""_s, u" програє. З Різдвом!"_s},
        {uk().game.found, u"Гравця знайдено: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // Every rule meets every odd name. The spaces around " Zoë 名前 " must survive, so fromName
        // returns two spaces after its colon: one from the sentence and one from the name.
        for (const QString& name : test::oddNames)
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

// A known effect gets a ready phrase, since both the noun's ending and the preposition change: "Зі
// снігом", "З дощем", "Із зорепадом". The match is exact and minds the case, so "сніг" with a
// small letter is not found. The fallback puts the name after "З ефектом: " in lower case, turning
// "Веселка" into "веселка".
TEST(UkrainianRules, WithWeatherDeclinesTheEffectNames)
{
    const struct {
        QString effect, expected;
    } cases[] = {
        {u"Сніг"_s, u"Зі снігом"_s},
        {u"Дощ"_s, u"З дощем"_s},
        {u"Гроза"_s, u"З грозою"_s},
        {u"Сакура"_s, u"З сакурою"_s},
        {u"Листя"_s, u"З листям"_s},
        {u"Світлячки"_s, u"Зі світлячками"_s},
        {u"Зорепад"_s, u"Із зорепадом"_s},
        {u"сніг"_s, u"З ефектом: сніг"_s},
        {u"Веселка"_s, u"З ефектом: веселка"_s},
        {u""_s, u"З ефектом: "_s},
    };
    for (const auto& [effect, expected] : cases)
        EXPECT_EQ(uk().home.withWeather(effect), expected) << effect.toStdString();
    // The phrase table's keys are the table's own effect names, so none of them falls back.
    const Strings::Weather& weather = uk().weather;
    // This list is written by hand, so an effect added to Strings::Weather is checked only once it
    // is added here. If an effect is renamed in the table but not in the phrases, this loop fails.
    for (const QString& name : {weather.snow, weather.rain, weather.thunderstorm, weather.sakura, weather.leaves,
             weather.fireflies, weather.starfall})
        EXPECT_FALSE(uk().home.withWeather(name).startsWith(u"З ефектом"_s)) << name.toStdString();
}

} // namespace
} // namespace nivola::texts
