/*
 * Fills the rule fields of a Strings table with functions that build Ukrainian sentences. Texts
 * around a name are joined from fixed pieces, while texts around a count hand formFor three whole
 * sentences and the class that eastSlavicClass gives the number. Weather effects go through a
 * table of ready phrases, and the two announcements of a new age through ageReached. The lambdas
 * capture nothing but use the constant phrase table of this file, which lives as long as the
 * program.
 */
#include "texts/ukrainian_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/slavic_rules.h"
#include "texts/strings.h"

#include <array>

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;
using namespace slavic_rules;

namespace {

// The effect names of the weather group, in the instrumental case.
constexpr std::array ukrainianWeatherPhrases{
    Phrase{u"Сніг", u"Зі снігом"},
    Phrase{u"Дощ", u"З дощем"},
    Phrase{u"Гроза", u"З грозою"},
    Phrase{u"Сакура", u"З сакурою"},
    Phrase{u"Листя", u"З листям"},
    Phrase{u"Світлячки", u"Зі світлячками"},
    Phrase{u"Зорепад", u"Із зорепадом"},
};

} // namespace

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// A name is never declined: it stands as a subject or after a colon.
void setUkrainianRules(Strings& table)
{
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" з "_s + digits(steps); };
    table.onboarding.onScreen = [](const QString& line) -> QString { return u"Це вже на твоєму екрані. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"Бажання від "_s + name; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Клацни на картинку, щоб поставити її на "_s + screen; };
    // Both the preposition (з, зі, із) and the noun's ending change with the effect, so "Сніг" has
    // to become "Зі снігом" by lookup, not by joining. The keys must match the effect names of the
    // weather group letter for letter. The last argument ends in a colon, after which a name can
    // keep its basic form.
    table.home.withWeather
        = [](const QString& effect) -> QString { return phraseFor(effect, ukrainianWeatherPhrases, u"З ефектом: "); };
    // After "Далі:" the name of what comes next keeps its basic form.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"Увімкнено. Далі: "_s + next + u" о "_s + time;
    };

    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" важить понад 5 МБ."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Версія "_s + version; };

    // One form for every value: the menu only offers 5, 15 and 30.
    table.menu.everyMinutes = [](int minutes) -> QString { return u"Кожні "_s + digits(minutes) + u" хвилин"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Інша погода: "_s + weather + u"  ✓"_s; };

    // The forms stand in the order one, few, many: 1, 3 and 5 invitations. The first two are
    // spelled alike for this noun, yet both places must be filled to keep the order. A %1 is
    // harmless here, as it stands for a number and no name is joined in.
    table.friends.invitesLeft = [](int count) -> QString {
        return formFor(count, eastSlavicClass(count),
            {u"Ще %1 запрошення на сьогодні", u"Ще %1 запрошення на сьогодні", u"Ще %1 запрошень на сьогодні"});
    };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" хоче дружити"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // One train needs its own sentence: the "one" form below also serves 21 or 31, where the
        // second sentence must say "they" (Вони), not "it" (Він).
        if (count == 1)
            return u"До тебе їде потяг. Він приїде, коли падатиме сніг."_s;
        // Whole sentences are listed because the verb changes along with the noun: "їде 21 потяг",
        // "їдуть 2 потяги", "їде 5 потягів".
        return formFor(count, eastSlavicClass(count),
            {u"До тебе їде %1 потяг. Вони приїдуть, коли падатиме сніг.",
                u"До тебе їдуть %1 потяги. Вони приїдуть, коли падатиме сніг.",
                u"До тебе їде %1 потягів. Вони приїдуть, коли падатиме сніг."});
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Надіслати потяг: "_s + name; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u" хоче дружити в Nivola. Погодишся?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"Від: "_s + name; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Клацни на сніговика чи ялинку, і я відвезу подарунок. "_s + name + u" уже чекає."_s;
    };
    // The two adjacent literals are one string, to which the _s at the end applies; the space that
    // closes the first piece keeps the words apart.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"Відправляємося! "_s + name
            + u" отримає це протягом 15 хвилин, якщо комп’ютер увімкнений, або щойно його відкриє. Потяг приїде, коли "
              u"там наступного разу піде сніг."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"Відправляємося! "_s + name + u" скоро отримає."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"Ми надіслали 6-значний код на "_s + address + u". Введи його тут."_s;
    };

    table.decor.count
        = [](int up, int limit) -> QString { return digits(up) + u" з "_s + digits(limit) + u" на екрані"_s; };
    // The abbreviation хв is the same after any number, so no forms are needed.
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" хв"_s; };
    table.folders.done = [](int count) -> QString {
        // "Your folder" fits a single one; 21 folders also take the "one" form, but with the
        // number: "21 папка готова".
        if (count == 1)
            return u"Твоя папка готова до Різдва 🎄"_s;
        return formFor(count, eastSlavicClass(count),
            {u"%1 папка готова до Різдва 🎄", u"%1 папки готові до Різдва 🎄", u"%1 папок готово до Різдва 🎄"});
    };
    // No separate case for 1, since "1 зірка" already reads well with its number.
    table.review.stars = [](int count) -> QString {
        return formFor(count, eastSlavicClass(count), {u"%1 зірка", u"%1 зірки", u"%1 зірок"});
    };

    // The place in the list stands for the age: ice, toys, fireworks, magic. krampusReached must
    // keep the same order.
    table.game.youReached = [](int age) -> QString {
        return ageReached(
            age, {u"Ти в льодовій добі!", u"Ти в іграшковій добі!", u"Ти в добі феєрверків!", u"Ти в чарівній добі!"});
    };
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"Король Буркун перейшов у льодову добу!", u"Король Буркун перейшов у добу зламаних іграшок!",
                u"Король Буркун перейшов у добу пшиків і диму!", u"Король Буркун перейшов у чарівну добу!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"Чекаємо на відповідь: "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" не відповідає"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" зараз не може грати"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" зараз не в мережі"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" кличе тебе зіграти в Glacivar"_s; };
    // Like the neighbouring lines about a player, this one has no past-tense verb, which in
    // Ukrainian would show the player's gender; so it fits any name.
    table.game.left = [](const QString& name) -> QString { return name + u" більше не в грі"_s; };
    // Present tense for the same reason: "переміг" or "перемогла" would have to know who the
    // friend is.
    table.game.friendWon = [](const QString& name) -> QString { return u"Цього разу перемагає "_s + name; };
    table.game.beat = [](const QString& name) -> QString { return name + u" програє. З Різдвом!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Гравця знайдено: "_s + name; };
}

} // namespace nivola::texts
