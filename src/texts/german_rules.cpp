/*
 * Supplies a text table with functions that build German sentences around a name, a time, a count
 * or an age. setGermanRules only assigns them; the joining happens at each later call, from the
 * arguments alone. German often sends a verb or participle to the end, so many texts have a fixed
 * piece on both sides of the name. A test for 1 picks the singular where noun or verb changes, and
 * 0 goes with the plural.
 */
#include "texts/german_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// German keeps a name as it is after a preposition: no article, no declension, no case change.
void setGermanRules(Strings& table)
{
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" von "_s + digits(steps); };
    table.onboarding.onScreen
        = [](const QString& line) -> QString { return u"Läuft gerade auf deinem Bildschirm. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"Ein Wunsch von "_s + name; };
    // The verb closes the sentence, so the screen's name stands between "auf" and "festzulegen".
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Klick auf eins, um es auf "_s + screen + u" festzulegen"_s; };
    // The effect's name keeps its capital: it is a noun.
    table.home.withWeather = [](const QString& effect) -> QString { return u"Mit "_s + effect; };
    // The time follows "um" and comes in as finished text, already in the form it is shown in.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"An. Als Nächstes: "_s + next + u" um "_s + time;
    };

    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" ist größer als 5 MB."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Version "_s + version; };

    // No singular: the menu says "Alle 1 Minuten" for one minute.
    table.menu.everyMinutes = [](int minutes) -> QString { return u"Alle "_s + digits(minutes) + u" Minuten"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Anderes Wetter: "_s + weather + u"  ✓"_s; };

    // 1 gives "Heute noch 1 Einladung", 5 gives "Heute noch 5 Einladungen", and 0 takes the plural
    // too.
    table.friends.invitesLeft = [](int count) -> QString {
        if (count == 1)
            return u"Heute noch 1 Einladung"_s;
        return u"Heute noch "_s + digits(count) + u" Einladungen"_s;
    };
    table.friends.wantsToBeFriends
        = [](const QString& name) -> QString { return name + u" möchte mit dir befreundet sein"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // Noun, verb and pronoun all change, "Ein Zug ist" and "Er kommt" against "Züge sind" and
        // "Sie kommen", so the two cases share no pieces.
        if (count == 1)
            return u"Ein Zug ist zu dir unterwegs. Er kommt, während es schneit."_s;
        return digits(count) + u" Züge sind zu dir unterwegs. Sie kommen, während es schneit."_s;
    };
    // An infinitive phrase: "schicken" has to come last, after the name.
    table.friends.sendTo = [](const QString& name) -> QString { return u"Einen Zug an "_s + name + u" schicken"_s; };
    table.friends.requestLine = [](const QString& name) -> QString {
        return name + u" möchte in Nivola mit dir befreundet sein. Ja sagen?"_s;
    };
    table.friends.fromName = [](const QString& name) -> QString { return u"Von "_s + name; };
    // "ihn" fits both Schneemann and Baum, as both are masculine; another kind of cargo in this
    // sentence might need a different pronoun.
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Klick einen Schneemann oder einen Baum an, und ich bringe ihn zu "_s + name + u"."_s;
    };
    // "der Computer" and "dort" keep the text free of a "his" or "her" that a bare name can't
    // settle. The break inside "geöffnet wird" relies on the space at the end of the first
    // literal.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"Alle einsteigen! "_s + name
            + u" bekommt es innerhalb von 15 Minuten, wenn der Computer an ist, sonst sobald Nivola dort geöffnet "
              u"wird. Der Zug kommt, wenn es dort das nächste Mal schneit."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"Alle einsteigen! Unterwegs zu "_s + name + u"."_s; };
    // The address stands before the participle "geschickt", and "ihn" refers to the code.
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"Wir haben einen 6-stelligen Code an "_s + address + u" geschickt. Gib ihn hier ein."_s;
    };

    table.decor.count = [](int up, int limit) -> QString { return digits(up) + u" von "_s + digits(limit); };
    // "Min." is an abbreviation with its full stop, the same for one minute and for several.
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" Min."_s; };
    table.folders.done = [](int count) -> QString {
        // Ordner looks the same in singular and plural, yet the test for 1 is needed: "Dein Ordner
        // ist" has to become "3 Ordner sind".
        if (count == 1)
            return u"Dein Ordner ist bereit für Weihnachten 🎄"_s;
        return digits(count) + u" Ordner sind bereit für Weihnachten 🎄"_s;
    };
    table.review.stars = [](int count) -> QString {
        // 1 gives "1 Stern"; 4 gives "4 Sterne", and 0 gives "0 Sterne".
        if (count == 1)
            return u"1 Stern"_s;
        return digits(count) + u" Sterne"_s;
    };

    table.game.youReached = [](int age) -> QString {
        // The four ages end in "zeit", a feminine word, so "die" fits them all. They must stay in
        // the order ice, toys, fireworks, magic, as their place links them to the age.
        return ageReached(age,
            {u"Du hast die Eiszeit erreicht!", u"Du hast die Spielzeugzeit erreicht!",
                u"Du hast die Feuerwerkszeit erreicht!", u"Du hast die Magiezeit erreicht!"});
    };
    table.game.krampusReached = [](int age) -> QString {
        // The ages in the middle are phrases with a genitive instead of one compound word, so they
        // can't be made from the names in youReached.
        return ageReached(age,
            {u"König Humbug hat die Eiszeit erreicht!", u"König Humbug hat die Zeit der kaputten Spielsachen erreicht!",
                u"König Humbug hat die Zeit der Blindgänger und des Qualms erreicht!",
                u"König Humbug hat die Magiezeit erreicht!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"Warte auf "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" hat nicht geantwortet"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" kann gerade nicht spielen"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" ist gerade nicht online"_s; };
    // "einladen" splits in the sentence: "lädt" follows the name and "ein" closes it, after the
    // game's name.
    table.game.invited = [](const QString& name) -> QString { return name + u" lädt dich zu Glacivar ein"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" hat das Spiel verlassen"_s; };
    // With "Diesmal" in front the verb comes before the name, which leaves the name between "hat"
    // and "gewonnen".
    table.game.friendWon = [](const QString& name) -> QString { return u"Diesmal hat "_s + name + u" gewonnen"_s; };
    table.game.beat
        = [](const QString& name) -> QString { return u"Du hast "_s + name + u" besiegt. Frohe Weihnachten!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Spieler gefunden: "_s + name; };
}

} // namespace nivola::texts
