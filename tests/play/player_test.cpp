/*
 * Checks the account: the profile it keeps in settings, the avatar tiers, saving and reporting,
 * hidden players, and the leaderboard. Each test queues the server's answers for a path, calls the
 * account, and then looks at the result, the requests the server got and what was stored. A
 * relaunch builds a new account on the same settings, which shows what survives. Requests run in
 * real time, but the waits between report attempts run on the stepped clock. Text from the server
 * and from settings is expected to come out cleaned and cut to size.
 */
#include "play/layer.h"
#include "play/player.h"
#include "support/layer.h"

#include "core/language_choice.h"
#include "network/server_api.h"
#include "platform/defaults.h"
#include "play/play_fixtures.h"
#include "support/wait.h"
#include "texts/strings.h"

#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// The message a failed save shows when the server gave no readable one, in the current language.
const QString generic()
{
    return strings(currentLanguage()).errors.generic;
}

class PlayerTest : public ::testing::Test, public PlayerFixture {
protected:
    // Starts the account and lets its first refresh (answered with `profile`) land.
    void started(const QByteArray& profile)
    {
        // Queued before the start, because starting sends the first refresh at once and a path
        // without an answer gives 404.
        answer("/api/play/profile", {{200, profile}});
        player().start(m_api, [this](const QString& name) { m_named.append(name); });
        // Waits for any profile, so with one already stored it returns before the refresh has
        // landed; such a test must wait for the new values itself.
        ASSERT_TRUE(waitUntil([&] { return player().profile().has_value(); }));
    }

    // The names the account handed to the callback given at its start, in order.
    QStringList m_named;
};

TEST_F(PlayerTest, StoredValuesComeBackAndBadOnesAreDropped)
{
    EXPECT_FALSE(player().profile());
    EXPECT_TRUE(player().standIns().empty());
    EXPECT_EQ(player().avatarScore(), 0);
    EXPECT_FALSE(player().hasNewAvatars());

    Defaults& defaults = m_fixture.defaults;
    // A profile without its hidden list is refused as a whole, instead of being read with an empty
    // one.
    defaults.setText(Player::profileKey, u"{\"id\":1,\"avatar\":2,\"points\":3,\"wins\":0,\"losses\":0,\"draws\":0}"_s);
    defaults.setText(Player::standInsKey, u"[{\"id\":-1,\"username\":\"Bot\"}]"_s);
    EXPECT_FALSE(relaunched().profile()) << "no \"hidden\" list";
    EXPECT_TRUE(player().standIns().empty()) << "an entry without its avatar and kind";

    // The empty name leaves the username key out altogether, and a profile without it is still
    // valid.
    defaults.setText(Player::profileKey, QString::fromUtf8(profileJson({}, 40)));
    defaults.setText(Player::standInsKey, u"[{\"id\":-1,\"username\":\"Bot\",\"avatar\":4,\"kind\":\"mute\"}]"_s);
    // Settings are read by a new account, so values written behind a running one show only after
    // this. The reference holds until the next relaunch.
    const Player& again = relaunched();
    ASSERT_TRUE(again.profile());
    EXPECT_FALSE(again.profile()->username);
    EXPECT_FALSE(again.profile()->best);
    EXPECT_EQ(again.profile()->points, 40);
    EXPECT_EQ(again.standIns(), (std::vector<HiddenPlayer>{{-1, u"Bot"_s, 4, u"mute"_s}}));
}

TEST_F(PlayerTest, TiersFollowTheBetterOfBestAndPoints)
{
    // Tiers begin at 300, 1000, 2500 and 5000, and the rows test the last score below each and the
    // first one on it. A negative score stays in tier 0.
    const struct {
        qint64 score;
        int tier;
    } tiers[] = {{0, 0}, {299, 0}, {300, 1}, {999, 1}, {1000, 2}, {2499, 2}, {2500, 3}, {4999, 3}, {5000, 4}, {-20, 0},
        {1'000'000, 4}};
    for (const auto& row : tiers)
        EXPECT_EQ(Player::avatarTier(row.score), row.tier) << row.score;

    Defaults& defaults = m_fixture.defaults;
    // The best of 320 beats the 250 points and reaches tier 1, which has not been seen yet; the
    // points alone would have stayed in tier 0.
    defaults.setText(Player::profileKey, QString::fromUtf8(profileJson("\"a\"", 250, "[]", R"(,"best":320)")));
    EXPECT_EQ(relaunched().avatarScore(), 320);
    EXPECT_TRUE(player().hasNewAvatars());
    defaults.setInteger(Player::seenTierKey, 1);
    EXPECT_FALSE(player().hasNewAvatars());
    // Without a best the points count: 2600 is tier 3, above the seen tier 1, so there are new
    // avatars again.
    defaults.setText(Player::profileKey, QString::fromUtf8(profileJson("\"a\"", 2600)));
    EXPECT_TRUE(relaunched().hasNewAvatars());
}

TEST_F(PlayerTest, CallsBeforeStartFailWithoutARequest)
{
    // The call itself returns normally; the failure comes out when its result is awaited.
    auto refresh = player().refresh();
    EXPECT_THROW(finish(refresh), ServerAPI::Failure);
    auto board = player().leaderboard();
    EXPECT_THROW(finish(board), ServerAPI::Failure);
    auto save = player().saveProfile(u"ada"_s, std::nullopt, true);
    // A save reports failure as one of its outcomes and a report as an empty result, where the two
    // calls above throw.
    EXPECT_TRUE(std::holds_alternative<SaveFailed>(finish(save)));
    auto report = player().report(u"t"_s, u"win"_s, 30);
    EXPECT_FALSE(finish(report));
    EXPECT_TRUE(m_server.requests().empty());
}

// What the server answers a save, and what the account makes of it.
TEST_F(PlayerTest, SaveOutcomesFollowTheStatusAndTheBody)
{
    started(profileJson("\"ada\""));
    // A copy, so that it still holds the old values if a save wrongly changes the profile.
    const Profile before = *player().profile();
    // A 409 means the name is taken even with an empty body, which then gives the generic message
    // and no suggestions. Other errors use the server's message if the body has one. A 200 whose
    // body is no profile is a failed save too.
    const struct {
        int status;
        QByteArray body;
        SaveOutcome expected;
    } cases[] = {
        {409, R"({"error":"Taken","suggestions":["ada_1","ada.x"]})", NameTaken{u"Taken"_s, {u"ada_1"_s, u"ada.x"_s}}},
        {409, "", NameTaken{generic(), {}}},
        {409, R"({"error":"Taken"})", NameTaken{u"Taken"_s, {}}},
        {500, R"({"error":"Down for a moment"})", SaveFailed{u"Down for a moment"_s}},
        {500, "<html>", SaveFailed{generic()}},
        {200, R"({"ok":true})", SaveFailed{generic()}},
    };
    for (const auto& row : cases) {
        // Replaces whatever was queued for the path, so each row meets only its own answer.
        answer("/api/play/profile", {{row.status, row.body}});
        auto save = player().saveProfile(u"bob"_s, std::nullopt, false);
        const SaveOutcome outcome = finish(save);
        // Compares which outcome it is first; the details below are read only for the kind that
        // came back.
        EXPECT_EQ(outcome.index(), row.expected.index()) << row.status << ' ' << row.body.toStdString();
        if (const auto* taken = std::get_if<NameTaken>(&outcome)) {
            EXPECT_EQ(taken->message, std::get<NameTaken>(row.expected).message);
            EXPECT_EQ(taken->suggestions, std::get<NameTaken>(row.expected).suggestions);
        }
        if (const auto* failed = std::get_if<SaveFailed>(&outcome)) {
            EXPECT_EQ(failed->message, std::get<SaveFailed>(row.expected).message);
        }
        EXPECT_EQ(*player().profile(), before);
    }
    // No name is handed on by a failed save, nor by the refresh at the start.
    EXPECT_TRUE(m_named.isEmpty());
    // The stored text has to be unchanged as well, or a relaunch would bring back something else
    // than the account shows.
    EXPECT_EQ(m_fixture.defaults.text(Player::profileKey), QString::fromStdString(Json(before).dump()));
}

TEST_F(PlayerTest, TheOwnProfileAndRefusalsAreBoundedAsTheUsersOwnInput)
{
    const QByteArray longName = '"' + QByteArray(5000, 'a') + '"';
    // The name is an override, "ada" and 4999 more letters. Dropping the override and keeping 16
    // characters leaves "ada" and 13 letters. The suggestion of 40 letters is cut to 16 in the
    // same way.
    started(profileJson(R"("\u202eada)" + QByteArray(5000, 'a').sliced(1) + '"', 0, "[]",
        R"(,"suggestion":"\u2066)" + QByteArray(40, 's') + '"'));
    ASSERT_TRUE(player().profile()->username);
    EXPECT_EQ(*player().profile()->username, u"ada"_s + QString(13, u'a')) << "16 characters, no override";
    EXPECT_EQ(player().profile()->suggestion, QString(16, u's'));
    EXPECT_TRUE(m_fixture.defaults.text(Player::profileKey)->size() < 1000) << "stored bounded";

    answer("/api/play/profile",
        {{409, R"({"error":"\u202e)" + QByteArray(100'000, 'e') + R"(","suggestions":[)" + longName + "]}"}});
    auto save = player().saveProfile(u"bob"_s, std::nullopt, false);
    const SaveOutcome outcome = finish(save);
    const auto* taken = std::get_if<NameTaken>(&outcome);
    ASSERT_TRUE(taken);
    // A cut message ends in an ellipsis that counts towards the limit, so one letter fewer than
    // the limit remains.
    EXPECT_EQ(taken->message, QString(ServerAPI::longestProblem - 1, u'e') + u"…"_s);
    // Suggested names are cut to the same length as the message, not to 16 characters, and get no
    // ellipsis.
    EXPECT_EQ(taken->suggestions, QStringList{QString(ServerAPI::longestProblem, u'a')});
}

TEST_F(PlayerTest, ASavedAvatarSendsNoNameAndStillHandsTheNameOn)
{
    started(profileJson("\"ada\""));
    answer("/api/play/profile", {{200, profileJson("\"ada\"", 0, "[]", R"(,"best":50)")}});
    // No name is passed, only the avatar, so the request must leave the username out instead of
    // sending it empty.
    auto save = player().saveProfile(std::nullopt, 12, false);
    EXPECT_TRUE(std::holds_alternative<SavedProfile>(finish(save)));

    const auto requests = requestsTo("/api/play/profile");
    // The refresh at the start and the save use the same path, so the save is the second request.
    ASSERT_EQ(requests.size(), 2u);
    // Only the beginning is compared, as the value after the last key is not set by the test.
    EXPECT_TRUE(requests[1].body.startsWith(R"({"avatar":12,"first":false,"mac":)")) << requests[1].body.toStdString();
    // The name comes from the profile in the answer, so it is handed on although the save did not
    // mention it.
    EXPECT_EQ(m_named, QStringList{u"ada"_s});
    EXPECT_EQ(player().profile()->best, 50);
    EXPECT_EQ(relaunched().profile()->best, 50) << "stored";
}

TEST_F(PlayerTest, AReportIsTriedThreeTimesThenRefreshesOnce)
{
    started(profileJson("\"ada\"", 990));
    // A 200 with a null body counts as a failed attempt just like the 503, so only the third
    // answer gives points.
    answer("/api/play/result", {{200, "null"}, {503, "{}"}, {200, R"({"points":20})"}});
    answer("/api/play/profile", {{200, profileJson("\"ada\"", 1010)}});

    auto report = player().report(u"T1"_s, u"win"_s, 42);
    const auto attempts = [&] { return requestsTo("/api/play/result").size(); };
    // The request count alone is not enough: the wait for the next attempt must be on the clock
    // before it is stepped, or the step would be lost on it.
    ASSERT_TRUE(waitUntil([&] { return attempts() == 1 && m_clock.pending() == 1; }));
    // The first wait is 3 s and the second 10 s. Each is stepped to 0.1 s before its end, where no
    // new request may appear, and then to the end.
    m_clock.advance(2.9);
    EXPECT_EQ(attempts(), 1u);
    m_clock.advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return attempts() == 2 && m_clock.pending() == 1; }));
    m_clock.advance(9.9);
    EXPECT_EQ(attempts(), 2u);
    m_clock.advance(0.1);

    const std::optional<MatchPoints> points = finish(report);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->points, 20);
    EXPECT_TRUE(points->tierUp) << "990 to 1010 crosses into tier 2";
    EXPECT_EQ(requestsTo("/api/play/profile").size(), 2u) << "the start's refresh and one after the report";
    EXPECT_TRUE(requestsTo("/api/play/result")[0].body.startsWith(R"({"ticket":"T1","outcome":"win","seconds":42,)"));
}

TEST_F(PlayerTest, ThreeFailedReportsGiveNothingAndNoRefresh)
{
    started(profileJson("\"ada\"", 0, "[]", R"(,"best":1200)"));
    // The last answer in a queue stays, so this one serves all three attempts.
    answer("/api/play/result", {{500, "{}"}});
    auto report = player().report(u"T"_s, u"loss"_s, 5);
    for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return requestsTo("/api/play/result").size() == attempt; }));
        // After the third failure no wait follows and the report is finished, so either condition
        // lets the loop go on.
        ASSERT_TRUE(waitUntil([&] { return m_clock.pending() == 1 || report.isReady(); }));
        // Long enough for both waits, the 3 s and the 10 s one.
        m_clock.advance(10);
    }
    EXPECT_FALSE(finish(report));
    // The only profile request is the one from the start; a report that failed has nothing new to
    // fetch.
    EXPECT_EQ(requestsTo("/api/play/profile").size(), 1u);
}

TEST_F(PlayerTest, StandInsAreHiddenHereByName)
{
    started(profileJson("\"ada\""));
    player().hide({u"Frosty"_s, 1, std::nullopt}, u"mute"_s, std::nullopt);
    // The same name again updates the existing entry: it keeps its id of -1 and takes the new
    // avatar and kind.
    player().hide({u"Frosty"_s, 2, std::nullopt}, u"block"_s, u"T"_s);
    player().hide({u"Sleet"_s, 3, std::nullopt}, u"mute"_s, std::nullopt);
    const std::vector<HiddenPlayer> expected{{-2, u"Sleet"_s, 3, u"mute"_s}, {-1, u"Frosty"_s, 2, u"block"_s}};
    EXPECT_EQ(player().standIns(), expected);
    EXPECT_TRUE(player().isHidden({u"Frosty"_s, 9, std::nullopt})) << "by name, whatever the avatar";
    EXPECT_FALSE(player().isHidden({u"Frosty"_s, 2, 5})) << "a real player is not a stand-in";
    EXPECT_EQ(relaunched().standIns(), expected);

    player().unhide(expected[1]);
    EXPECT_EQ(player().standIns(), (std::vector<HiddenPlayer>{expected[0]}));
    // Gives a request that was wrongly started the chance to go out before the server is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsTo("/api/play/block").empty());
    EXPECT_TRUE(requestsTo("/api/play/unblock").empty());
}

TEST_F(PlayerTest, RealPlayersAreHiddenAtOnceAndOnTheServer)
{
    started(profileJson("\"ada\"", 0, R"([{"id":5,"username":"x","avatar":0,"kind":"mute"}])"));
    answer("/api/play/block", {{200, "{}"}});
    player().hide({u"Bo"_s, 4, 9}, u"mute"_s, std::nullopt);
    // Id 5 is already in the profile as muted. Its old entry is replaced and the new one goes to
    // the front, ahead of id 9, which was added a moment before.
    player().hide({u"Cy"_s, 6, 5}, u"block"_s, u"T7"_s);
    player().hide({u"Stand"_s, 1, std::nullopt}, u"mute"_s, std::nullopt);

    const std::vector<HiddenPlayer> hidden = player().hiddenPlayers();
    ASSERT_EQ(hidden.size(), 3u);
    EXPECT_EQ(hidden[0], (HiddenPlayer{5, u"Cy"_s, 6, u"block"_s})) << "one entry for id 5, at the front";
    EXPECT_EQ(hidden[1].id, 9);
    EXPECT_EQ(hidden[2].id, -1) << "the stand-ins after the server's entries";
    ASSERT_TRUE(m_server.waitForRequests(3));
    const auto blocks = requestsTo("/api/play/block");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0].body.startsWith(R"({"player":9,"kind":"mute","mac":)")) << "no ticket key";
    EXPECT_TRUE(blocks[1].body.startsWith(R"({"player":5,"kind":"block","ticket":"T7","mac":)"));
    letAnswersLand();
}

TEST_F(PlayerTest, BlockingWithoutAProfileOnlyTellsTheServer)
{
    answer("/api/play/profile", {{500, "{}"}});
    answer("/api/play/block", {{200, "{}"}});
    // The refresh fails, so the account has no profile and therefore no list to put a hidden
    // player in. An empty callback is allowed.
    player().start(m_api, {});
    player().hide({u"Cy"_s, 6, 5}, u"block"_s, u"T"_s);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/api/play/block").size() == 1; }));
    EXPECT_TRUE(player().hiddenPlayers().empty());
    EXPECT_FALSE(player().isHidden({u"Cy"_s, 6, 5}));
    letAnswersLand();
}

TEST_F(PlayerTest, UnhidingARealPlayerRefreshesEvenWhenTheServerFails)
{
    started(profileJson("\"ada\"", 0, R"([{"id":5,"username":"x","avatar":0,"kind":"block"}])"));
    answer("/api/play/unblock", {{500, "{}"}});
    answer("/api/play/profile", {{200, profileJson("\"ada\"", 77)}});
    // The entry goes from the local list before the server has answered, so the check right after
    // needs no wait.
    player().unhide(player().hiddenPlayers().front());
    EXPECT_TRUE(player().hiddenPlayers().empty()) << "at once";
    // The 77 points exist only in the second profile, so seeing them proves a refresh took place
    // despite the failed unblock.
    ASSERT_TRUE(waitUntil([&] { return player().profile()->points == 77; }));
    const auto unblocks = requestsTo("/api/play/unblock");
    ASSERT_EQ(unblocks.size(), 1u);
    EXPECT_TRUE(unblocks[0].body.startsWith(R"({"player":5,"mac":)"));
}

// Names from the server as they come, and as they are shown: without control and format
// characters (the right-to-left override among them), trimmed, cut to 16 graphemes.
struct ServerName {
    // What stands between the quotes in the JSON, with its escapes still unread.
    QByteArray json;
    QString shown;
};
// Hebrew letters stay, because only the marks that force a direction are removed. The 20 letters
// are cut to 16. An e with its combining accent counts as one character, so 17 of them become 16
// pairs and no accent is torn off.
const std::vector<ServerName> serverNames{
    {R"(\u202eEve\u0007 )", u"Eve"_s},
    {R"(  An\u200bn\t)", u"Ann"_s},
    {R"(\u05e9\u05dc\u05d5\u05dd)", u"\u05e9\u05dc\u05d5\u05dd"_s},
    {"abcdefghijklmnopqrst", u"abcdefghijklmnop"_s},
    {QByteArray(R"(e\u0301)").repeated(17), QString(u"e\u0301"_s).repeated(16)},
};

TEST_F(PlayerTest, TheLeaderboardIsTakenBoundedAndNeedsItsTop)
{
    started(profileJson("\"ada\""));
    QByteArray rows;
    // The first rows carry the names to be cleaned and the rest a plain "p"; 150 rows go past the
    // limit of 100.
    for (int rank = 1; rank <= 150; ++rank) {
        const QByteArray name = std::size_t(rank) <= serverNames.size() ? serverNames[rank - 1].json : "p";
        rows += QByteArray(rank > 1 ? "," : "") + R"({"rank":)" + QByteArray::number(rank) + R"(,"username":")" + name
            + R"(","avatar":1,"points":10,"wins":1})";
    }
    answer("/api/play/leaderboard",
        {{200,
            R"({"top":[)" + rows + R"(],"me":{"rank":1,"username":")" + serverNames[0].json
                + R"(","avatar":1,"points":10,"wins":1}})"}});
    auto board = player().leaderboard();
    const Board got = finish(board);
    EXPECT_EQ(got.top.size(), 100u);
    for (std::size_t i = 0; i < serverNames.size(); ++i)
        EXPECT_EQ(got.top[i].username, serverNames[i].shown) << i;
    ASSERT_TRUE(got.me);
    // The player's own row stands apart from the top list and has to be cleaned as well.
    EXPECT_EQ(got.me->username, u"Eve"_s);

    // The own row is valid here, but a board without its top list is an error and not an empty
    // board.
    answer("/api/play/leaderboard", {{200, R"({"me":{"rank":3,"username":"a","avatar":1,"points":1,"wins":0}})"}});
    auto broken = player().leaderboard();
    EXPECT_THROW(finish(broken), ServerAPI::DecodingError);
}

TEST_F(PlayerTest, HiddenListsAreCutTo200AndTheirNamesCleaned)
{
    const auto entries = [](qint64 firstID, int count) {
        QByteArray list = "[";
        for (int i = 0; i < count; ++i) {
            const QByteArray name = std::size_t(i) < serverNames.size() ? serverNames[i].json : "p";
            list += QByteArray(i > 0 ? "," : "") + R"({"id":)" + QByteArray::number(firstID + (firstID < 0 ? -i : i))
                + R"(,"username":")" + name + R"(","avatar":1,"kind":"mute"})";
        }
        return list + "]";
    };
    const auto check = [](const std::vector<HiddenPlayer>& list, qint64 firstID) {
        ASSERT_EQ(list.size(), Player::mostHidden);
        EXPECT_EQ(list.front().id, firstID);
        // From 1 the last of 200 entries is 200, and from -1 it is -200, so the cut takes the end
        // of the list and not the start.
        EXPECT_EQ(list.back().id, firstID + (firstID < 0 ? -199 : 199)) << "the first 200, in their order";
        for (std::size_t i = 0; i < serverNames.size(); ++i)
            EXPECT_EQ(list[i].username, serverNames[i].shown) << i;
    };

    // Stored lists are read so, as a changed settings file may hold anything.
    Defaults& defaults = m_fixture.defaults;
    defaults.setText(Player::profileKey, QString::fromUtf8(profileJson({}, 0, entries(1, 250))));
    defaults.setText(Player::standInsKey, QString::fromUtf8(entries(-1, 250)));
    ASSERT_TRUE(relaunched().profile());
    check(player().profile()->hidden, 1);
    check(player().standIns(), -1);

    // And the server's.
    started(profileJson("\"ada\"", 0, entries(1000, 250)));
    // The stored profile already satisfied the wait inside the start, so this waits until the
    // server's list, beginning at 1000, has taken its place.
    ASSERT_TRUE(waitUntil([&] { return player().profile()->hidden.front().id == 1000; }));
    check(player().profile()->hidden, 1000);
    EXPECT_EQ(player().hiddenPlayers().size(), 2 * Player::mostHidden);
}

} // namespace
} // namespace nivola::test
