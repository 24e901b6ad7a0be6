/*
 * Stores in a text table the functions that build Dutch sentences around names, times, counts and
 * ages. Each returns a finished QString made only from its arguments and fixed pieces, so they can
 * be called in any order once setDutchRules has run. Where the noun or verb changes with the
 * number, the function tests for 1 and writes the whole sentence again; invitesLeft also has
 * wording of its own for 0.
 */
#include "texts/dutch_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
void setDutchRules(Strings& table)
{
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" van "_s + digits(steps); };
    table.onboarding.onScreen
        = [](const QString& line) -> QString { return u"Je ziet het nu live op je scherm. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"Een wens van "_s + name; };
    // The name falls inside the sentence, before the closing verb, so the text needs a piece on
    // either side of it.
    table.home.wallpapersTitleOn = [](const QString& screen) -> QString {
        return u"Klik op een achtergrond om hem op "_s + screen + u" te zetten"_s;
    };
    // The effect's name stands in mid-sentence, so it is put in lower case: "Sneeuw" gives "Met
    // sneeuw". toLower changes the whole string, so a capital further inside the name is lowered
    // too.
    table.home.withWeather = [](const QString& effect) -> QString { return u"Met "_s + effect.toLower(); };
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"Aan. Hierna: "_s + next + u" om "_s + time;
    };

    // The file's name opens the sentence and is shown exactly as passed in; the limit is part of
    // the fixed text.
    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" is groter dan 5 MB."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Versie "_s + version; };

    // No singular: "Elke 1 minuten" is what the menu says for one minute.
    table.menu.everyMinutes = [](int minutes) -> QString { return u"Elke "_s + digits(minutes) + u" minuten"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Ander weer: "_s + weather + u"  ✓"_s; };

    table.friends.invitesLeft = [](int count) -> QString {
        // There are three wordings: 1 takes the singular, 0 says that none are left, and 4 gives
        // "Nog 4 uitnodigingen vandaag". The two tests exclude each other, so their order doesn't
        // matter.
        if (count == 1)
            return u"Nog 1 uitnodiging vandaag"_s;
        if (count == 0)
            return u"Geen uitnodigingen meer vandaag"_s;
        return u"Nog "_s + digits(count) + u" uitnodigingen vandaag"_s;
    };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" wil vrienden worden"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // Verb and pronoun change along with the noun, "is" and "Hij komt" against "zijn" and "Ze
        // komen", so both sentences are written out in full.
        if (count == 1)
            return u"Er is een trein naar je onderweg. Hij komt als het sneeuwt."_s;
        return u"Er zijn "_s + digits(count) + u" treinen naar je onderweg. Ze komen als het sneeuwt."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Stuur een trein naar "_s + name; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u" wil vrienden worden op Nivola. Ja zeggen?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"Van "_s + name; };
    // "hem" suits the snowman and the tree alike, as both are de-words, so one sentence covers
    // either choice.
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Klik op een sneeuwpop of boom en ik breng hem naar "_s + name + u"."_s;
    };
    // The text speaks of "de computer" and "daar", so it needs no "his" or "her" for a friend of
    // whom only the name is passed in.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"Instappen! "_s + name
            + u" krijgt het binnen 15 minuten als de computer aanstaat, anders zodra Nivola daar opengaat. De trein "
              u"komt de volgende keer dat het daar sneeuwt."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"Instappen! Onderweg naar "_s + name + u"."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"We hebben een 6-cijferige code naar "_s + address + u" gestuurd. Typ hem hier."_s;
    };

    // With 3 up and a limit of 10 this reads "3 van 10 geplaatst".
    table.decor.count
        = [](int up, int limit) -> QString { return digits(up) + u" van "_s + digits(limit) + u" geplaatst"_s; };
    // The short form "min" is the same for one minute and for several, so no test for 1 is needed.
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" min"_s; };
    table.folders.done = [](int count) -> QString {
        // One folder is "Je map" with "is"; 3 gives "3 mappen zijn klaar voor kerst 🎄", with the
        // number in place of "Je".
        if (count == 1)
            return u"Je map is klaar voor kerst 🎄"_s;
        return digits(count) + u" mappen zijn klaar voor kerst 🎄"_s;
    };
    table.review.stars = [](int count) -> QString {
        // Only 1 takes "ster"; 0 gives "0 sterren", like the larger counts.
        if (count == 1)
            return u"1 ster"_s;
        return digits(count) + u" sterren"_s;
    };

    // The Humbug King's toy and fireworks ages have names of their own.
    table.game.youReached = [](int age) -> QString {
        // The sentences go from ice through toys and fireworks to magic. This order ties each one
        // to its age, so it must stay the same as in the other languages.
        return ageReached(age,
            {u"Je hebt de IJstijd bereikt!", u"Je hebt de Speelgoedtijd bereikt!", u"Je hebt de Vuurwerktijd bereikt!",
                u"Je hebt de Magietijd bereikt!"});
    };
    table.game.krampusReached = [](int age) -> QString {
        // The first and last ages share their names with the player's list; the order is the same
        // too.
        return ageReached(age,
            {u"Koning Humbug heeft de IJstijd bereikt!",
                u"Koning Humbug heeft de tijd van het kapotte speelgoed bereikt!",
                u"Koning Humbug heeft de tijd van blindgangers en rook bereikt!",
                u"Koning Humbug heeft de Magietijd bereikt!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"Wachten op "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" heeft niet geantwoord"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" kan nu niet spelen"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" is nu niet online"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" nodigt je uit voor Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" heeft het spel verlaten"_s; };
    // Dutch puts the participle last, so the name falls between "heeft" and "gewonnen".
    table.game.friendWon = [](const QString& name) -> QString { return u"Deze keer heeft "_s + name + u" gewonnen"_s; };
    table.game.beat
        = [](const QString& name) -> QString { return u"Je hebt "_s + name + u" verslagen. Fijne kerst!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Speler gevonden: "_s + name; };
}

} // namespace nivola::texts
