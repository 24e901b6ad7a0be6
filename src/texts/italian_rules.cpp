/*
 * Fills the rule members of a Strings table with the Italian sentences that depend on a name, a
 * number or another text. One setter assigns a lambda to each rule, replacing what was there, and
 * leaves the table's fixed texts alone. The lambdas capture nothing, so they stay usable after the
 * setter returns and share no state. Counted sentences branch on exactly 1, and the age sentences
 * pass through ageReached.
 */
#include "texts/italian_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
void setItalianRules(Strings& table)
{
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" di "_s + digits(steps); };
    // The line comes after a finished sentence, so it has to read as a sentence of its own.
    table.onboarding.onScreen
        = [](const QString& line) -> QString { return u"È sul tuo schermo proprio ora. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"Un desiderio di "_s + name; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Cliccane uno per metterlo su "_s + screen; };
    // The effect's name lands mid-sentence, so its capital goes: "Neve" gives "Con neve". toLower
    // lowers the whole text, not just its first letter.
    table.home.withWeather = [](const QString& effect) -> QString { return u"Con "_s + effect.toLower(); };
    // The name of what comes next precedes the time: "Neve" and "18:00" give "Attivo. Prossimo:
    // Neve alle 18:00".
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"Attivo. Prossimo: "_s + next + u" alle "_s + time;
    };

    // The size is part of the wording, not an argument, so it does not follow a limit changed
    // elsewhere.
    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" supera i 5 MB."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Versione "_s + version; };

    // No singular: the menu says "Ogni 1 minuti" for one minute.
    table.menu.everyMinutes = [](int minutes) -> QString { return u"Ogni "_s + digits(minutes) + u" minuti"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Altro meteo: "_s + weather + u"  ✓"_s; };

    // Zero takes the plural as Italian does: 0 gives "Ancora 0 inviti oggi".
    table.friends.invitesLeft = [](int count) -> QString {
        if (count == 1)
            return u"Ancora 1 invito oggi"_s;
        return u"Ancora "_s + digits(count) + u" inviti oggi"_s;
    };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" vuole essere tuo amico"_s; };
    // Whole sentences per form, because both verbs change with the noun: "sta arrivando" and
    // "Arriva" for one train, "stanno arrivando" and "Arrivano" for more.
    table.friends.waitingTrains = [](int count) -> QString {
        if (count == 1)
            return u"Un treno sta arrivando da te. Arriva mentre nevica."_s;
        return digits(count) + u" treni stanno arrivando da te. Arrivano mentre nevica."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Manda un treno a "_s + name; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u" vuole essere tuo amico su Nivola. Accetti?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"Da "_s + name; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Clicca un pupazzo di neve o un albero e lo porto a "_s + name + u"."_s;
    };
    // The two neighbouring literals join into one before _s applies, so the space after "prossima"
    // must stay or the words run together.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"Tutti a bordo! "_s + name
            + u" lo riceve entro 15 minuti se il suo computer è acceso, o appena lo apre. Il treno arriva la prossima "
              u"volta che nevica lì."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"Tutti a bordo! In viaggio verso "_s + name + u"."_s; };
    // The code's length is spelled out in the sentence, so it must match the codes really sent.
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"Abbiamo mandato un codice di 6 cifre a "_s + address + u". Scrivilo qui."_s;
    };

    // The number up comes first, then the limit: 3 and 10 give "3 di 10 appese".
    table.decor.count
        = [](int up, int limit) -> QString { return digits(up) + u" di "_s + digits(limit) + u" appese"_s; };
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" min"_s; };
    // The singular drops the number and speaks of "your folder"; 0 and every count above 1 show
    // their digits.
    table.folders.done = [](int count) -> QString {
        if (count == 1)
            return u"La tua cartella è pronta per Natale 🎄"_s;
        return digits(count) + u" cartelle sono pronte per Natale 🎄"_s;
    };
    table.review.stars = [](int count) -> QString {
        if (count == 1)
            return u"1 stella"_s;
        return digits(count) + u" stelle"_s;
    };

    // The texts run ice, toys, fireworks, magic. They are whole sentences because the preposition
    // changes with the noun: "del", "dei", "della".
    table.game.youReached = [](int age) -> QString {
        return ageReached(age,
            {u"Sei arrivato all'era del ghiaccio!", u"Sei arrivato all'era dei giocattoli!",
                u"Sei arrivato all'era dei fuochi d'artificio!", u"Sei arrivato all'era della magia!"});
    };
    // Same order of ages as youReached, with wording of its own for the toys and the fireworks, so
    // the two lists have to be kept in step.
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"Il Re Brontolone è arrivato all'era del ghiaccio!",
                u"Il Re Brontolone è arrivato all'era dei giocattoli rotti!",
                u"Il Re Brontolone è arrivato all'era dei petardi bagnati e del fumo!",
                u"Il Re Brontolone è arrivato all'era della magia!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"In attesa di "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" non ha risposto"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" non può giocare adesso"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" non è online adesso"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" ti invita a giocare ad Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" ha lasciato la partita"_s; };
    // The name closes the sentence, so no verb has to agree with whoever won.
    table.game.friendWon = [](const QString& name) -> QString { return u"Stavolta ha vinto "_s + name; };
    table.game.beat = [](const QString& name) -> QString { return u"Hai battuto "_s + name + u". Buon Natale!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Giocatore trovato: "_s + name; };
}

} // namespace nivola::texts
