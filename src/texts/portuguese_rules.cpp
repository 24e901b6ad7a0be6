/*
 * Fills the rule slots of a text table with lambdas that turn run-time values into finished
 * European Portuguese sentences. None of them captures anything or reads the table, so a text
 * depends on its arguments alone and the assignments may stand in any order. Portuguese needs just
 * two forms for a counted noun, so those rules test for 1 themselves and give other counts, 0
 * included, the plural. The hour check and the choice of an age's sentence come from the shared
 * rule parts.
 */
#include "texts/portuguese_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
void setPortugueseRules(Strings& table)
{
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" de "_s + digits(steps); };
    table.onboarding.onScreen
        = [](const QString& line) -> QString { return u"Está no teu ecrã agora mesmo. "_s + line; };

    // The name follows a bare "de". With an article it would become "do" or "da" by the person's
    // gender, which the rule is not given.
    table.home.wishFrom = [](const QString& name) -> QString { return u"Um desejo de "_s + name; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Clica num para o pôr em "_s + screen; };
    // The whole effect name goes to small letters to sit inside the phrase, so "Neve" gives "Com
    // neve". A capital further inside a name would be lost as well.
    table.home.withWeather = [](const QString& effect) -> QString { return u"Com "_s + effect.toLower(); };
    // One o'clock is "a uma", every other hour plural.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        // The test reads the full leading number: "1:30" and "01:30" give "à", while "13:00" reads
        // as 13 and gives "às". A time that does not start with a digit also gets "às". The time
        // itself is put in as passed.
        return u"Ligado. A seguir: "_s + next + (isOneOClock(time) ? u" à "_s : u" às "_s) + time;
    };

    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" tem mais de 5 MB."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Versão "_s + version; };

    table.menu.everyMinutes = [](int minutes) -> QString { return u"A cada "_s + digits(minutes) + u" minutos"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Outros efeitos: "_s + weather + u"  ✓"_s; };

    table.friends.invitesLeft = [](int count) -> QString {
        // 0 falls through to the plural and reads "Ainda tens 0 convites hoje".
        if (count == 1)
            return u"Ainda tens 1 convite hoje"_s;
        return u"Ainda tens "_s + digits(count) + u" convites hoje"_s;
    };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return u"Pedido de amizade de "_s + name; };
    table.friends.waitingTrains = [](int count) -> QString {
        // Both verbs change with the count, "Vem" to "Vêm" and "Chega" to "Chegam", so the
        // singular is a sentence of its own and needs no number.
        if (count == 1)
            return u"Vem um comboio a caminho. Chega enquanto neva."_s;
        return u"Vêm "_s + digits(count) + u" comboios a caminho. Chegam enquanto neva."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Enviar um comboio a "_s + name; };
    table.friends.requestLine = [](const QString& name) -> QString {
        return name + u" quer juntar-se aos teus amigos no Nivola. Aceitas?"_s;
    };
    table.friends.fromName = [](const QString& name) -> QString { return u"De "_s + name; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Clica num boneco de neve ou numa árvore e eu levo o presente a "_s + name + u"."_s;
    };
    // The name is the subject and stands without an article. The pronouns in "recebe-o" and "o
    // abrir" stand for things and not for the friend, so the sentence fits any name. The 15
    // minutes are fixed in the text.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"Todos a bordo! "_s + name
            + u" recebe-o em menos de 15 minutos se o computador estiver ligado, ou assim que o abrir. O comboio chega "
              u"da próxima vez que nevar lá."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"Todos a bordo! A caminho de "_s + name + u"."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"Enviámos um código de 6 dígitos para "_s + address + u". Escreve-o aqui."_s;
    };

    // 3 of 20 reads "3 de 20 no ecrã"; the limit is passed in, so the text follows it when it
    // changes.
    table.decor.count
        = [](int up, int limit) -> QString { return digits(up) + u" de "_s + digits(limit) + u" no ecrã"_s; };
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" min"_s; };
    // One folder is "A tua pasta", with no number. From 2 on, noun, verb and adjective are all
    // plural: "3 pastas estão prontas".
    table.folders.done = [](int count) -> QString {
        if (count == 1)
            return u"A tua pasta está pronta para o Natal 🎄"_s;
        return digits(count) + u" pastas estão prontas para o Natal 🎄"_s;
    };
    // Only the noun changes here: "1 estrela", "5 estrelas", and "0 estrelas" for none.
    table.review.stars = [](int count) -> QString {
        if (count == 1)
            return u"1 estrela"_s;
        return digits(count) + u" estrelas"_s;
    };

    // The sentences stand in the order of the ages, because ageReached takes entry age - 1: age 2
    // gives the toys. Age 0 and numbers outside the game's ages give an empty text, which a caller
    // must be ready for.
    table.game.youReached = [](int age) -> QString {
        return ageReached(age,
            {u"Chegaste à era do gelo!", u"Chegaste à era dos brinquedos!", u"Chegaste à era do fogo de artifício!",
                u"Chegaste à era da magia!"});
    };
    // Same age order as the list above; an age added to the game needs a sentence in both, since a
    // missing last entry compiles and shows as an empty text.
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"O Rei Rabugento chegou à era do gelo!", u"O Rei Rabugento chegou à era dos brinquedos partidos!",
                u"O Rei Rabugento chegou à era dos petardos falhados e do fumo!",
                u"O Rei Rabugento chegou à era da magia!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"À espera de "_s + name + u"…"_s; };
    // The past tense is harmless next to a name here and in the rules below: "respondeu", "saiu"
    // and "ganhou" are the same for a man and a woman.
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" não respondeu"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" não pode jogar agora"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" não está online agora"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" convida-te para jogar Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" saiu do jogo"_s; };
    table.game.friendWon = [](const QString& name) -> QString { return u"Desta vez ganhou "_s + name; };
    table.game.beat = [](const QString& name) -> QString { return u"Venceste "_s + name + u". Feliz Natal!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Jogador encontrado: "_s + name; };
}

} // namespace nivola::texts
