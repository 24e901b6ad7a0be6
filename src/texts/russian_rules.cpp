/*
 * Fills the rule slots of a text table with functions that turn run-time values into finished
 * Russian sentences. None of them keeps state or reads the table, so a text depends on its
 * arguments alone and the assignments may stand in any order. Counts are handled in two ways: some
 * stand after a colon, where the noun keeps one form, and others go through eastSlavicClass and
 * formFor to get the right one of three. Reached ages are looked up by ageReached.
 */
#include "texts/russian_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/slavic_rules.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;
using namespace slavic_rules;

namespace {

// Serves both the onboarding step and the decoration count, so 3 and 10 read "3 из 10" in either
// place. A change of wording here shows in both.
QString fromTo(int first, int second)
{
    return digits(first) + u" из "_s + digits(second);
}

} // namespace

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// A name is never declined: it stands as a subject or after a colon.
void setRussianRules(Strings& table)
{
    table.onboarding.step = fromTo;
    table.onboarding.onScreen = [](const QString& line) -> QString { return u"Это уже на твоём экране. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"Желание от "_s + name; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Нажми на картинку, чтобы поставить её на "_s + screen; };
    // "Плюс" leaves the noun in its basic form, so "Снег" gives "Плюс снег" and no list of
    // declined effect names is needed, as Polish has.
    table.home.withWeather = [](const QString& effect) -> QString { return u"Плюс "_s + effect.toLower(); };
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"Включено. Дальше: "_s + next + u" в "_s + time;
    };

    // The limit and its unit are part of the sentence and not arguments, so a change of the limit
    // has to be made here as well.
    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" больше 5 МБ."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Версия "_s + version; };

    // One form for every value: the menu only offers 5, 15 and 30.
    table.menu.everyMinutes = [](int minutes) -> QString { return u"Каждые "_s + digits(minutes) + u" минут"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Другая погода: "_s + weather + u"  ✓"_s; };

    // The count stands after a colon, where the noun needs no form of its own.
    table.friends.invitesLeft
        = [](int count) -> QString { return u"Осталось приглашений на сегодня: "_s + digits(count); };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" хочет дружить"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // Any count but 1 uses the plural "поезда" with the number after the colon, so 2, 5 and 21
        // share one sentence: "К тебе едут поезда: 5." With the number before the noun, each of
        // the three would need a different form.
        if (count == 1)
            return u"К тебе едет поезд. Он приедет, когда пойдёт снег."_s;
        return u"К тебе едут поезда: "_s + digits(count) + u". Они приедут, когда пойдёт снег."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Отправить поезд: "_s + name; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u" хочет дружить в Nivola. Согласишься?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"От: "_s + name; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Нажми на снеговика или ёлку, и я отвезу подарок. "_s + name + u" уже ждёт."_s;
    };
    // Verbs that go with a player's name are in the present or future in these rules, as "получит"
    // and "откроет" are here. A Russian past tense would have to show the player's gender, which
    // the rule is not given. The adjoining literals join into one before the suffix applies, so
    // the space at the end of a piece has to stay.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"По вагонам! "_s + name
            + u" получит это в течение 15 минут, если компьютер включён, или как только откроет свой компьютер. Поезд "
              u"приедет, "
              u"когда там в следующий раз пойдёт снег."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"По вагонам! Уже едет, "_s + name + u" скоро получит."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"Мы отправили 6-значный код на "_s + address + u". Введи его здесь."_s;
    };

    table.decor.count = fromTo;
    // The abbreviation is the same after any number, so no plural class is needed.
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" мин"_s; };
    table.folders.done = [](int count) -> QString {
        // 1 is taken out first because its sentence says "your folder" without a number. The class
        // one still comes up below, for 21, 31 or 101.
        if (count == 1)
            return u"Твоя папка готова к Рождеству 🎄"_s;
        // 21 gives "21 папка готова", 3 gives "3 папки готовы", and 0, 5 and 11 give the third
        // form, as in "11 папок готово".
        return formFor(count, eastSlavicClass(count),
            {u"%1 папка готова к Рождеству 🎄", u"%1 папки готовы к Рождеству 🎄", u"%1 папок готово к Рождеству 🎄"});
    };
    // The first form needs "%1" and not a written 1, because eastSlavicClass returns one for 21 as
    // well as for 1. The Polish rule can spell it out, as its class one is 1 alone.
    table.review.stars = [](int count) -> QString {
        return formFor(count, eastSlavicClass(count), {u"%1 звезда", u"%1 звезды", u"%1 звёзд"});
    };

    // The order of the sentences is the order of the ages, since ageReached takes entry age - 1:
    // age 3 gives "Ты в эре фейерверков!", age 0 an empty text.
    table.game.youReached = [](int age) -> QString {
        return ageReached(
            age, {u"Ты в ледяной эре!", u"Ты в игрушечной эре!", u"Ты в эре фейерверков!", u"Ты в волшебной эре!"});
    };
    // Same age order as above, but the eras stand in another case, "в ледяную эру" against "в
    // ледяной эре", so the two lists cannot share their era names. The past tense fits because the
    // subject is a fixed character.
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"Король Брюзга перешёл в ледяную эру!", u"Король Брюзга перешёл в эру сломанных игрушек!",
                u"Король Брюзга перешёл в эру пшиков и дыма!", u"Король Брюзга перешёл в волшебную эру!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"Ждём ответа: "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" не отвечает"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" сейчас не может играть"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" сейчас не в сети"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" зовёт тебя сыграть в Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" больше не в игре"_s; };
    // The name comes last but is still the subject, so it keeps its basic form.
    table.game.friendWon = [](const QString& name) -> QString { return u"В этот раз побеждает "_s + name; };
    table.game.beat = [](const QString& name) -> QString { return name + u" проигрывает. С Рождеством!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Игрок найден: "_s + name; };
}

} // namespace nivola::texts
