/*
 * Forms the Spanish texts that depend on a number, a name or a time, by putting a function into
 * every rule field of a Strings table. The fields are plain function pointers, so the lambdas
 * capture nothing and work from their arguments alone. buildStrings in strings.cpp calls this
 * last, on a copy of the English table that the Spanish data file has already been read into. A
 * rule dropped here would therefore keep its English form rather than become null.
 */
#include "texts/spanish_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
void setSpanishRules(Strings& table)
{
    // The spelled-out return type matters: where + is set to build a QStringBuilder, a deduced
    // type would no longer fit the function pointer.
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" de "_s + digits(steps); };
    table.onboarding.onScreen = [](const QString& line) -> QString { return u"Ya está en tu pantalla. "_s + line; };

    // + adds no space, so the literal beside a name carries it: "Un deseo de " and "Ana" give "Un
    // deseo de Ana".
    table.home.wishFrom = [](const QString& name) -> QString { return u"Un deseo de "_s + name; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Haz clic en uno para ponerlo en "_s + screen; };
    // The effect's name moves into mid-sentence, so "Nieve" becomes "Con nieve". The whole name is
    // lowered, not just its first letter.
    table.home.withWeather = [](const QString& effect) -> QString { return u"Con "_s + effect.toLower(); };
    // One o'clock is "la una", every other hour plural.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        // "Noche" and "20:00" give "Activado. Lo siguiente: Noche a las 20:00".
        return u"Activado. Lo siguiente: "_s + next + (isOneOClock(time) ? u" a la "_s : u" a las "_s) + time;
    };

    // The limit is part of the sentence and isn't passed in, so a change of limit has to be made
    // here too.
    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" pesa más de 5 MB."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Versión "_s + version; };

    // There is only a plural form, so this expects more than one minute: 30 gives "Cada 30
    // minutos".
    table.menu.everyMinutes = [](int minutes) -> QString { return u"Cada "_s + digits(minutes) + u" minutos"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Otro clima: "_s + weather + u"  ✓"_s; };

    table.friends.invitesLeft = [](int count) -> QString {
        // Verb and noun both change with the number. Zero takes the plural: "Te quedan 0
        // invitaciones hoy".
        if (count == 1)
            return u"Te queda 1 invitación hoy"_s;
        return u"Te quedan "_s + digits(count) + u" invitaciones hoy"_s;
    };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" quiere que sean amigos"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // Two verbs depend on the count here, "viene" and "llega", so each form is a whole
        // sentence rather than one with a swapped ending.
        if (count == 1)
            return u"Un tren viene hacia ti. Llega mientras nieva."_s;
        return digits(count) + u" trenes vienen hacia ti. Llegan mientras nieva."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Mandar un tren a "_s + name; };
    table.friends.requestLine = [](const QString& name) -> QString {
        return name + u" quiere que sean amigos en Nivola. ¿Le dices que sí?"_s;
    };
    table.friends.fromName = [](const QString& name) -> QString { return u"De "_s + name; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Haz clic en un muñeco de nieve o un árbol y se lo llevo a "_s + name + u"."_s;
    };
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"¡Todos a bordo! A "_s + name
            + u" le llega en 15 minutos si su computadora está encendida, o apenas la abra. El tren llega la próxima "
              u"vez que nieve allá."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"¡Todos a bordo! Va hacia "_s + name + u"."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"Enviamos un código de 6 dígitos a "_s + address + u". Escríbelo aquí."_s;
    };

    // Nothing follows the limit: "3 de 30" says it all.
    table.decor.count = [](int up, int limit) -> QString { return digits(up) + u" de "_s + digits(limit); };
    // "min" reads the same for one and for many, so no singular branch is needed.
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" min"_s; };
    table.folders.done = [](int count) -> QString {
        if (count == 1)
            return u"Tu carpeta ya está lista para Navidad 🎄"_s;
        return digits(count) + u" carpetas ya están listas para Navidad 🎄"_s;
    };
    table.review.stars = [](int count) -> QString {
        if (count == 1)
            return u"1 estrella"_s;
        return digits(count) + u" estrellas"_s;
    };

    table.game.youReached = [](int age) -> QString {
        // The four texts stand for ages 1 to 4 in that order, as age 0 gives an empty text.
        // Reordering them would announce the wrong age.
        return ageReached(age,
            {u"¡Llegaste a la era del hielo!", u"¡Llegaste a la era de los juguetes!",
                u"¡Llegaste a la era de los fuegos artificiales!", u"¡Llegaste a la era de la magia!"});
    };
    table.game.krampusReached = [](int age) -> QString {
        // Same order of ages as above, but with wording of its own for ages 2 and 3.
        return ageReached(age,
            {u"¡El Rey Gruñón llegó a la era del hielo!", u"¡El Rey Gruñón llegó a la era de los juguetes rotos!",
                u"¡El Rey Gruñón llegó a la era de los petardos fallidos y el humo!",
                u"¡El Rey Gruñón llegó a la era de la magia!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"Esperando a "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" no respondió"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" no puede jugar ahora"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" no está en línea ahora"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" te invita a jugar a Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" salió de la partida"_s; };
    table.game.friendWon = [](const QString& name) -> QString { return u"Esta vez ganó "_s + name; };
    table.game.beat = [](const QString& name) -> QString { return u"Le ganaste a "_s + name + u". ¡Feliz Navidad!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Jugador encontrado: "_s + name; };
}

} // namespace nivola::texts
