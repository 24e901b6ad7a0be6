/*
 * Fills the rule slots of a text table with lambdas that turn run-time values into finished Polish
 * sentences. None of them captures anything or reads the table, so a text depends on its arguments
 * alone and the assignments may stand in any order. Where a noun is counted in several forms,
 * polishClass picks the plural class and formFor takes the matching sentence and puts the digits
 * in. Reached ages go through ageReached, and weather effects through a small phrase list, because
 * the preposition and the ending both change with the noun.
 */
#include "texts/polish_rules.h"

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
constexpr std::array polishWeatherPhrases{
    Phrase{u"Śnieg", u"Ze śniegiem"},
    Phrase{u"Deszcz", u"Z deszczem"},
    Phrase{u"Sakura", u"Z sakurą"},
    Phrase{u"Liście", u"Z liśćmi"},
    Phrase{u"Świetliki", u"Ze świetlikami"},
    Phrase{u"Spadające gwiazdy", u"Ze spadającymi gwiazdami"},
};

} // namespace

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// A name is never declined: it stands as a subject or after a colon.
void setPolishRules(Strings& table)
{
    // Both numbers appear as passed, so 2 and 5 give "2 z 5"; nothing is added for a step counted
    // from zero.
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" z "_s + digits(steps); };
    table.onboarding.onScreen = [](const QString& line) -> QString { return u"Już jest na twoim ekranie. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"Życzenie od: "_s + name; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Kliknij, żeby ustawić na: "_s + screen; };
    // "Śnieg" is found in the list and gives "Ze śniegiem". A name that is not listed, say "Mgła",
    // gives "Z efektem: mgła", where the colon spares it the instrumental ending. An effect
    // renamed in the texts must be renamed in the list too, or it drops to this second form.
    table.home.withWeather
        = [](const QString& effect) -> QString { return phraseFor(effect, polishWeatherPhrases, u"Z efektem: "); };
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"Włączone. Następnie: "_s + next + u" o "_s + time;
    };

    // The 5 MB is part of the sentence and not an argument, so a change of the limit has to be
    // made here as well.
    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" ma ponad 5 MB."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Wersja "_s + version; };

    // One form for every value: the menu only offers 5, 15 and 30.
    table.menu.everyMinutes = [](int minutes) -> QString { return u"Co "_s + digits(minutes) + u" minut"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Inna pogoda: "_s + weather + u"  ✓"_s; };

    table.friends.invitesLeft = [](int count) -> QString {
        // The first form can spell out its 1 because polishClass returns one for the count 1 only.
        // 3 gives "zostały 3 zaproszenia", while 0, 5, 12 and 21 are many: "zostało 21 zaproszeń".
        return formFor(count, polishClass(count),
            {u"Na dziś zostało 1 zaproszenie", u"Na dziś zostały %1 zaproszenia", u"Na dziś zostało %1 zaproszeń"});
    };
    table.friends.wantsToBeFriends
        = [](const QString& name) -> QString { return name + u" zaprasza cię do znajomych"_s; };
    // The verb follows the plural class along with the noun, so each form is a whole sentence: 3
    // gives "Jadą do ciebie 3 pociągi", 5 gives "Jedzie do ciebie 5 pociągów". The singular has no
    // "%1", and the replacement in formFor leaves it as it is.
    table.friends.waitingTrains = [](int count) -> QString {
        return formFor(count, polishClass(count),
            {u"Jedzie do ciebie pociąg. Przyjedzie, kiedy będzie padał śnieg.",
                u"Jadą do ciebie %1 pociągi. Przyjadą, kiedy będzie padał śnieg.",
                u"Jedzie do ciebie %1 pociągów. Przyjadą, kiedy będzie padał śnieg."});
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Wyślij pociąg: "_s + name; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u" zaprasza cię do znajomych w Nivola. Zgadzasz się?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"Od: "_s + name; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Kliknij bałwana albo choinkę, a zawiozę prezent. "_s + name + u" już czeka."_s;
    };
    // Verbs that go with a player's name are in the present or future throughout these rules. A
    // Polish past tense would have to show the player's gender, which the rule is not given.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"Odjazd! "_s + name
            + u" dostanie to w ciągu 15 minut, jeśli ma włączony komputer, albo gdy tylko go otworzy. Pociąg dojedzie, "
              u"gdy następnym razem spadnie tam śnieg."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"Odjazd! "_s + name + u" wkrótce to dostanie."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"Wysłaliśmy 6-cyfrowy kod na "_s + address + u". Wpisz go tutaj."_s;
    };

    // The label comes first here, unlike in the onboarding step: 3 of 20 reads "Na ekranie: 3 z
    // 20".
    table.decor.count
        = [](int up, int limit) -> QString { return u"Na ekranie: "_s + digits(up) + u" z "_s + digits(limit); };
    // The abbreviation "min" is the same after any number, so no plural class is needed.
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" min"_s; };
    // The singular names no number at all, which works only while the class one means exactly 1.
    // 22 is few and gives "22 foldery są gotowe"; 0 and 12 are many and take "jest gotowych".
    table.folders.done = [](int count) -> QString {
        return formFor(count, polishClass(count),
            {u"Twój folder jest gotowy na święta 🎄", u"%1 foldery są gotowe na święta 🎄",
                u"%1 folderów jest gotowych na święta 🎄"});
    };
    table.review.stars = [](int count) -> QString {
        return formFor(count, polishClass(count), {u"1 gwiazdka", u"%1 gwiazdki", u"%1 gwiazdek"});
    };

    // The order of the sentences is the order of the ages: ageReached takes entry age - 1, so age
    // 1 gives the ice sentence and age 0 an empty text. A list shorter than the array still
    // compiles and leaves the last ages with empty texts.
    table.game.youReached = [](int age) -> QString {
        return ageReached(age,
            {u"Witaj w epoce lodu!", u"Witaj w epoce zabawek!", u"Witaj w epoce fajerwerków!",
                u"Witaj w epoce magii!"});
    };
    // Must keep the same age order as the list above. The past tense is fine here, since the
    // subject is a fixed character and not a player's name.
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"Król Zrzęda dotarł do epoki lodu!", u"Król Zrzęda dotarł do epoki zepsutych zabawek!",
                u"Król Zrzęda dotarł do epoki niewypałów i dymu!", u"Król Zrzęda dotarł do epoki magii!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return name + u": czekamy na odpowiedź…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" nie odpowiada"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" nie może teraz grać"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" nie jest teraz online"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" zaprasza cię do gry w Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" nie jest już w grze"_s; };
    table.game.friendWon = [](const QString& name) -> QString { return u"Tym razem wygrywa "_s + name; };
    // The beaten player goes unnamed.
    table.game.beat = [](const QString&) -> QString { return u"Ta runda dla ciebie! Wesołych Świąt!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Znaleziono gracza: "_s + name; };
}

} // namespace nivola::texts
