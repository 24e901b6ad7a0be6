/*
 * Checks how edits to a player's name and avatar turn into saves, and how the answers come back as
 * errors, suggestions or the next save. ProfileEdits gets its save function from outside. Where a
 * test has to answer later it passes Saves::save(), which stores the change with its callback, and
 * then calls `done` with ProfileSaved, ProfileRefused or ProfileFailed. Until `done` is called
 * that save counts as running, and another of its kind is not started.
 */
#include "support/qt_printers.h"
#include "windows/layer.h"
#include "windows/profile_edits.h"

#include <gtest/gtest.h>
#include <vector>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// The player's saves as the account would run them: each waits for the test to answer.
struct Saves {
    struct Call {
        ProfileChange change;
        std::function<void(const ProfileSaveResult&)> done;
    };

    // The function returned holds on to this object, so the Saves must outlive the ProfileEdits
    // that uses it. The tests declare it first for that reason.
    ProfileEdits::Save save()
    {
        return [this](const ProfileChange& change, std::function<void(const ProfileSaveResult&)> done) {
            calls.push_back({change, std::move(done)});
        };
    }

    // Answered calls stay in the list, so its size is the number of saves started so far.
    std::vector<Call> calls;
};

TEST(ProfileEdits, TrimsSpacesButNotLineBreaks)
{
    // The tab and the wide or unbroken spaces go from both ends, and the space inside "snow man"
    // stays. In the fourth row trimming takes the leading space and stops at U+2028, which
    // separates lines.
    const std::pair<QString, QString> cases[] = {
        {u"  snow \t"_s, u"snow"_s},
        {u"\u00a0\u2003snow man\u3000"_s, u"snow man"_s}, // other space separators
        {u"\nsnow\n"_s, u"\nsnow\n"_s},
        {u" \u2028snow"_s, u"\u2028snow"_s},
        {u"   "_s, QString()},
    };
    for (const auto& [name, trimmed] : cases)
        EXPECT_EQ(ProfileEdits::trimmed(name), trimmed) << name.toStdString();
}

TEST(ProfileEdits, SaveIsOffForShortOrUnchangedNames)
{
    const std::optional<PlayerProfile> named = PlayerProfile{3, u"Frosty"_s, std::nullopt};
    const std::optional<PlayerProfile> nameless = PlayerProfile{3, std::nullopt, u"Flake42"_s};
    struct Case {
        QString name;
        std::optional<PlayerProfile> profile;
        bool notSaveable;
    };
    // Three characters are needed after trimming, counted as a reader sees them: the toned thumb
    // and the flag are four code points but two characters, so that name is too short. "Unchanged"
    // means equal to the username once trimmed. With no username there is nothing to be equal to,
    // so "Frosty" can be saved for `nameless`.
    const Case cases[] = {
        {QString(), std::nullopt, true},
        {u"  ab  "_s, nameless, true},
        {u"abc"_s, std::nullopt, false},
        {u"e\u0301e\u0301"_s, nameless, true}, // two letters, each with its accent composed on
        {u"e\u0301e\u0301e\u0301"_s, nameless, false},
        {u"\U0001F44D\U0001F3FD\U0001F1E9\U0001F1EA"_s, nameless, true}, // a toned thumb and a flag
        {u"Frosty"_s, named, true},
        {u" Frosty "_s, named, true},
        {u"frosty"_s, named, false}, // the case counts
        {u"Frosty"_s, nameless, false},
    };
    // The save function does nothing, since nameNotSaveable() is asked without starting a save.
    ProfileEdits edits([](const ProfileChange&, auto) {});
    for (const Case& c : cases) {
        edits.setName(c.name);
        EXPECT_EQ(edits.nameNotSaveable(c.profile), c.notSaveable) << c.name.toStdString();
    }
}

TEST(ProfileEdits, SavesTheFirstSixteenCharactersOnce)
{
    Saves saves;
    ProfileEdits edits(saves.save());
    edits.setName(u"   "_s);
    // Nothing is left of this name after trimming, so no save starts.
    edits.saveName();
    EXPECT_TRUE(saves.calls.empty());

    // Twenty characters, the sixteenth an e with its accent composed on.
    edits.setName(u" abcdefghijklmnoe\u0301qrst "_s);
    // Trimming comes first, so the leading space takes none of the sixteen places. The letters a
    // to o fill fifteen and the accented e the last. That makes 17 UTF-16 units, so a cut after 16
    // units would lose the accent.
    edits.saveName();
    edits.saveName(); // while one runs
    ASSERT_EQ(saves.calls.size(), 1U);
    EXPECT_TRUE(edits.savingName());
    const ProfileChange& change = saves.calls.front().change;
    EXPECT_EQ(change.username, u"abcdefghijklmnoe\u0301"_s);
    EXPECT_FALSE(change.avatar);
    EXPECT_FALSE(change.first);

    saves.calls.front().done(ProfileSaved{});
    EXPECT_FALSE(edits.savingName());
    EXPECT_FALSE(edits.nameError());

    // A short name is still sent from the field; the server decides.
    edits.setName(u"ab"_s);
    // Two letters are too few for nameNotSaveable(), but saveName() doesn't hold them back.
    edits.saveName();
    ASSERT_EQ(saves.calls.size(), 2U);
    EXPECT_EQ(saves.calls.back().change.username, u"ab"_s);
}

TEST(ProfileEdits, RefusalsAndFailuresShowBesideTheField)
{
    Saves saves;
    ProfileEdits edits(saves.save());
    edits.setName(u"Frosty"_s);
    edits.saveName();
    // A refusal brings a message and names to try instead; the failure further down brings a
    // message alone. Either one ends the save, so the next can start.
    saves.calls.back().done(ProfileRefused{u"Taken"_s, {u"Frosty1"_s, u"Frosty_"_s}});
    EXPECT_EQ(edits.nameError(), u"Taken"_s);
    EXPECT_EQ(edits.nameSuggestions(), (QStringList{u"Frosty1"_s, u"Frosty_"_s}));
    EXPECT_FALSE(edits.savingName());

    // The next try clears them at once.
    edits.saveName();
    // The second save has no answer yet, so it was its start that cleared the old message and
    // names.
    EXPECT_FALSE(edits.nameError());
    EXPECT_TRUE(edits.nameSuggestions().isEmpty());
    saves.calls.back().done(ProfileFailed{u"Offline"_s});
    EXPECT_EQ(edits.nameError(), u"Offline"_s);
    EXPECT_TRUE(edits.nameSuggestions().isEmpty());
    EXPECT_FALSE(edits.savingName());
}

TEST(ProfileEdits, FillsOnlyAnEmptyField)
{
    struct Case {
        QString typed;
        std::optional<PlayerProfile> profile;
        QString filled;
    };
    // The username comes first, then the third value of the profile, then nothing. The last row
    // shows that the field isn't trimmed before it is judged empty: two spaces count as typed and
    // stay.
    const Case cases[] = {
        {QString(), PlayerProfile{1, u"Frosty"_s, u"Flake42"_s}, u"Frosty"_s},
        {QString(), PlayerProfile{1, std::nullopt, u"Flake42"_s}, u"Flake42"_s},
        {QString(), PlayerProfile{1, std::nullopt, std::nullopt}, QString()},
        {QString(), std::nullopt, QString()},
        {u"Sno"_s, PlayerProfile{1, u"Frosty"_s, std::nullopt}, u"Sno"_s},
        {u"  "_s, PlayerProfile{1, u"Frosty"_s, std::nullopt}, u"  "_s},
    };
    for (const Case& c : cases) {
        ProfileEdits edits([](const ProfileChange&, auto) {});
        edits.setName(c.typed);
        edits.fillName(c.profile);
        EXPECT_EQ(edits.name(), c.filled) << c.typed.toStdString();
    }
}

TEST(ProfileEdits, QuickAvatarPicksAreSavedInOrderTheLastOneLast)
{
    Saves saves;
    ProfileEdits edits(saves.save());
    edits.setPickingAvatar(true);
    edits.pickAvatar(1);
    EXPECT_FALSE(edits.pickingAvatar());
    edits.pickAvatar(2);
    edits.pickAvatar(3);
    // 2 and 3 were picked while the save of 1 was running. There is room for one waiting pick, so
    // 3 took the place of 2, which is not sent at all.
    ASSERT_EQ(saves.calls.size(), 1U);
    EXPECT_EQ(saves.calls[0].change.avatar, 1);
    EXPECT_FALSE(saves.calls[0].change.username);

    // The waiting pick goes out although the save before it failed.
    saves.calls[0].done(ProfileFailed{u"Offline"_s});
    ASSERT_EQ(saves.calls.size(), 2U);
    EXPECT_EQ(saves.calls[1].change.avatar, 3);
    saves.calls[1].done(ProfileSaved{});
    // No pick was waiting any more, so this answer starts nothing.
    EXPECT_EQ(saves.calls.size(), 2U);
    EXPECT_FALSE(edits.nameError()); // an avatar's failure is not the name's
    EXPECT_FALSE(edits.avatarError()) << "the pick that replaced the failed one was saved";

    // A save that answers at once leaves the next pick free to go.
    std::vector<int> sent;
    // Here `done` runs before the save function has returned. The save must be marked as running
    // before this call: marked afterwards, it would look unfinished for good, and 5 would wait
    // without end.
    ProfileEdits quick([&sent](const ProfileChange& change, auto done) {
        sent.push_back(change.avatar.value_or(-1));
        done(ProfileSaved{});
    });
    quick.pickAvatar(4);
    quick.pickAvatar(5);
    EXPECT_EQ(sent, (std::vector<int>{4, 5}));
}

TEST(ProfileEdits, AnAvatarThatIsNotSavedSaysWhyUntilTheNextPick)
{
    Saves saves;
    ProfileEdits edits(saves.save());
    int changes = 0;
    QObject::connect(&edits, &ProfileEdits::changed, [&changes] { ++changes; });
    edits.pickAvatar(2);
    ASSERT_EQ(saves.calls.size(), 1U);
    // Taken after the pick's own signals, so that a higher count can come only from the failure.
    const int before = changes;
    saves.calls[0].done(ProfileFailed{u"No server"_s});
    EXPECT_EQ(edits.avatarError(), u"No server"_s);
    EXPECT_GT(changes, before) << "the pane hears of it";
    EXPECT_FALSE(edits.nameError());

    edits.pickAvatar(3);
    // The second save is still open here, so the pick itself took the old error away, not a
    // success.
    EXPECT_FALSE(edits.avatarError()) << "a new pick starts afresh";
    ASSERT_EQ(saves.calls.size(), 2U);
    saves.calls[1].done(ProfileSaved{});
    EXPECT_FALSE(edits.avatarError());
}

} // namespace
} // namespace nivola::windows
