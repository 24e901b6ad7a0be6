/*
 * Gives a text table its English sentences that depend on a value: step numbers, names, files,
 * counts and ages. setEnglishRules assigns one small function per text, and each joins fixed
 * pieces and its arguments into a new QString when called. The functions share no state and
 * capture nothing. Where a count decides between singular and plural, exactly 1 is tested and
 * every other number, 0 included, takes the plural.
 */
#include "texts/english_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
void setEnglishRules(Strings& table)
{
    // Step 2 of 5 reads "2 of 5". The written return type makes the lambda hand back a finished
    // QString; where Qt's QStringBuilder is turned on, a deduced type would be a builder that
    // still refers to temporaries already gone.
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" of "_s + digits(steps); };
    table.onboarding.onScreen
        = [](const QString& line) -> QString { return u"It's on your screen right now. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"A wish from "_s + name; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"Click one to set it on "_s + screen; };
    // Lower case suits a name in mid-sentence: "Snow" gives "With snow". The whole name is
    // lowered, not just its first letter.
    table.home.withWeather = [](const QString& effect) -> QString { return u"With "_s + effect.toLower(); };
    // Both values arrive as finished text; the time is not formatted here, only placed after the
    // name.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"On. Next up: "_s + next + u" at "_s + time;
    };

    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" is over 5 MB."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Version "_s + version; };

    table.menu.everyMinutes = [](int minutes) -> QString { return u"Every "_s + digits(minutes) + u" minutes"_s; };
    // The tick is part of the text itself, set off from the weather by two spaces.
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Other weather: "_s + weather + u"  ✓"_s; };

    table.friends.invitesLeft = [](int count) -> QString {
        // 1 is worded as a fixed sentence; 5 gives "5 invites left today" and 0 gives "0 invites
        // left today".
        if (count == 1)
            return u"1 invite left today"_s;
        return digits(count) + u" invites left today"_s;
    };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" wants to be friends"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // Not only the noun changes but also "is" to "are" and "It comes" to "They come", so a
        // plural ending alone would not do.
        if (count == 1)
            return u"A train is on its way to you. It comes while it snows."_s;
        return digits(count) + u" trains are on their way to you. They come while it snows."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"Send a train to "_s + name; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u" wants to be friends on Nivola. Say yes?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"From "_s + name; };
    // "it" covers the snowman and the tree alike, so the sentence doesn't depend on which one is
    // clicked.
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Click a snowman or a tree and I'll take it to "_s + name + u"."_s;
    };
    table.friends.allAboard = [](const QString& name) -> QString {
        // The neighbouring literals after the name are joined into one when compiled, and the
        // closing _s applies to the whole. Each piece must carry its own space at the break, or
        // two words would run together.
        return u"All aboard! "_s + name
            + u" gets it within 15 minutes if their computer is on, or as soon as they open it. The train arrives the "
              u"next "
              u"time it snows there."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"All aboard! On its way to "_s + name + u"."_s; };
    // The address stands in mid-sentence, and the length of the code is fixed in the words, not
    // passed in.
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"We sent a 6 digit code to "_s + address + u". Type it here."_s;
    };

    // The first number is how many are up, the second the limit: 3 and 10 give "3 of 10 up".
    table.decor.count = [](int up, int limit) -> QString { return digits(up) + u" of "_s + digits(limit) + u" up"_s; };
    // "min" stays the same for 1 and for more, so the count needs no test.
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" min"_s; };
    table.folders.done = [](int count) -> QString {
        // The singular says "Your folder" without a number, while 3 gives "3 folders are ready for
        // Christmas 🎄".
        if (count == 1)
            return u"Your folder is ready for Christmas 🎄"_s;
        return digits(count) + u" folders are ready for Christmas 🎄"_s;
    };
    table.review.stars = [](int count) -> QString {
        // Only the noun differs here: "1 star", but "4 stars" and "0 stars".
        if (count == 1)
            return u"1 star"_s;
        return digits(count) + u" stars"_s;
    };

    // The list runs ice, toys, fireworks, magic. A sentence is matched to its age by its place
    // alone, so new wording must keep its position.
    table.game.youReached = [](int age) -> QString {
        return ageReached(age,
            {u"You reached the Ice Age!", u"You reached the Toy Age!", u"You reached the Fireworks Age!",
                u"You reached the Magic Age!"});
    };
    // The places match youReached, though the second and third sentences name broken toys and duds
    // and smoke instead.
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"The Humbug King reached the Ice Age!", u"The Humbug King reached the Age of Broken Toys!",
                u"The Humbug King reached the Age of Duds and Smoke!", u"The Humbug King reached the Magic Age!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"Waiting for "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" didn't answer"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" can't play right now"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" isn't online right now"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" invited you to play Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" left the game"_s; };
    table.game.friendWon = [](const QString& name) -> QString { return name + u" won this time"_s; };
    // The full stop follows the name directly, so it sits in the piece after it and not in a
    // separate sentence.
    table.game.beat = [](const QString& name) -> QString { return u"You beat "_s + name + u". Merry Christmas!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Found a player: "_s + name; };
}

} // namespace nivola::texts
