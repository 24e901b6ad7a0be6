/*
 * Puts into a text table the functions that build French sentences from names, times, counts and
 * ages. Each function holds its sentence as fixed pieces and joins its arguments between them only
 * when called, so setFrenchRules itself builds no text. Sentences whose noun, verb or pronoun
 * follows the number are written twice, with a test for 1 choosing between them. The kind of space
 * before a punctuation mark is part of each piece and has to be kept when a text is edited.
 */
#include "texts/french_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// A no-break space (U+00A0) stands before the colon, exclamation or question mark in the texts
// shown as bubbles and menu items; the game and the other texts keep an ordinary space.
void setFrenchRules(Strings& table)
{
    // Step 2 of 5 reads "2 sur 5".
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" sur "_s + digits(steps); };
    table.onboarding.onScreen
        = [](const QString& line) -> QString { return u"C'est sur ton écran, là, maintenant. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"Un vœu de "_s + name; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Clique sur un fond pour le mettre sur "_s + screen; };
    // French writes common nouns in lower case within a sentence, so "Neige" gives "Avec neige".
    // Every letter of the effect's name is lowered.
    table.home.withWeather = [](const QString& effect) -> QString { return u"Avec "_s + effect.toLower(); };
    // The picture's name comes first and the time after "à", in the same order as the parameters.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"Activé. Ensuite : "_s + next + u" à "_s + time;
    };

    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" dépasse 5 Mo."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Version "_s + version; };

    // No singular: the menu says "Toutes les 1 minutes" for one minute.
    table.menu.everyMinutes = [](int minutes) -> QString { return u"Toutes les "_s + digits(minutes) + u" minutes"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Autre météo\u00a0: "_s + weather + u"  ✓"_s; };

    table.friends.invitesLeft = [](int count) -> QString {
        // "Encore" opens both forms and only the noun changes: 1 gives "1 invitation", 4 gives "4
        // invitations".
        if (count == 1)
            return u"Encore 1 invitation aujourd'hui"_s;
        return u"Encore "_s + digits(count) + u" invitations aujourd'hui"_s;
    };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" veut être ton ami"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // The pronoun and both verbs change with the noun, "Il arrive" against "Ils arrivent", so
        // each form is a full sentence. The plural opens with the number itself.
        if (count == 1)
            return u"Un train est en route vers toi. Il arrive pendant qu'il neige."_s;
        return digits(count) + u" trains sont en route vers toi. Ils arrivent pendant qu'il neige."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Envoyer un train à "_s + name; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u" veut être ton ami sur Nivola. Tu dis oui\u00a0?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"De "_s + name; };
    // "l'" stands for the snowman or the tree, whichever is clicked, so one sentence is enough.
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Clique sur un bonhomme de neige ou un sapin et je l'apporte à "_s + name + u"."_s;
    };
    // The no-break space keeps the exclamation mark from wrapping onto a line of its own in the
    // bubble. The literals after the name form one string, and the space that separates "la" from
    // "prochaine" stands at the end of the first.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"En voiture\u00a0! "_s + name
            + u" le reçoit dans les 15 minutes si son ordinateur est allumé, ou dès qu'il l'ouvre. Le train arrive la "
              u"prochaine fois qu'il neige chez lui."_s;
    };
    // Opens like allAboard, with the same no-break space, but leaves out when the train arrives.
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"En voiture\u00a0! En route vers "_s + name + u"."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"On a envoyé un code à 6 chiffres à "_s + address + u". Tape-le ici."_s;
    };

    // With 3 up and a limit of 10 this reads "3 sur 10"; unlike the English text it has no closing
    // word.
    table.decor.count = [](int up, int limit) -> QString { return digits(up) + u" sur "_s + digits(limit); };
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" min"_s; };
    table.folders.done = [](int count) -> QString {
        // One folder is addressed as "Ton dossier"; for 3 the number takes that place and "est
        // prêt" becomes "sont prêts".
        if (count == 1)
            return u"Ton dossier est prêt pour Noël 🎄"_s;
        return digits(count) + u" dossiers sont prêts pour Noël 🎄"_s;
    };
    table.review.stars = [](int count) -> QString {
        // "étoile" takes its s from the second branch, so 4 gives "4 étoiles".
        if (count == 1)
            return u"1 étoile"_s;
        return digits(count) + u" étoiles"_s;
    };

    table.game.youReached = [](int age) -> QString {
        // The article changes from age to age, "de la glace" but "des jouets", so four whole
        // sentences are given and not one sentence with the age's name put in. Their order is ice,
        // toys, fireworks, magic.
        return ageReached(age,
            {u"Tu as atteint l'âge de la glace !", u"Tu as atteint l'âge des jouets !",
                u"Tu as atteint l'âge des feux d'artifice !", u"Tu as atteint l'âge de la magie !"});
    };
    table.game.krampusReached = [](int age) -> QString {
        // The order is that of youReached. The second and third entries carry names used only for
        // this side: broken toys, then damp squibs and smoke.
        return ageReached(age,
            {u"Le Roi Ronchon a atteint l'âge de la glace !", u"Le Roi Ronchon a atteint l'âge des jouets cassés !",
                u"Le Roi Ronchon a atteint l'âge des pétards mouillés et de la fumée !",
                u"Le Roi Ronchon a atteint l'âge de la magie !"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"En attente de "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" n'a pas répondu"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" ne peut pas jouer pour l'instant"_s; };
    // The negation wraps around the verb, "n'est pas", and stands whole in the piece after the
    // name, so the name itself never has to change.
    table.game.notOnline
        = [](const QString& name) -> QString { return name + u" n'est pas en ligne pour l'instant"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" t'invite à jouer à Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" a quitté la partie"_s; };
    table.game.friendWon = [](const QString& name) -> QString { return name + u" a gagné cette fois"_s; };
    // The name ends its sentence directly at the full stop; the space before the exclamation mark
    // is an ordinary one, as in the ages above.
    table.game.beat = [](const QString& name) -> QString { return u"Tu as battu "_s + name + u". Joyeux Noël !"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Joueur trouvé : "_s + name; };
}

} // namespace nivola::texts
