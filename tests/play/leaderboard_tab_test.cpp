/*
 * Runs a LeaderboardTab against prepared server answers and checks its list, the foot under it and
 * how it loads. Answers are set with answer() before the step that asks for them, startWith()
 * gives the player a profile, and shown() then builds the tab, which starts to load without a
 * further call. Loading ends asynchronously, so a test waits on loaded() before it checks the
 * outcome.
 */
#include "play/layer.h"
#include "support/layer.h"

#include "play/first_play.h"
#include "play/first_play_view.h"
#include "play/leaderboard_tab.h"
#include "play/play_fixtures.h"
#include "play/username_field.h"
#include "support/manual_compositor.h"
#include "support/wait.h"
#include "texts/player_strings.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// Builds one board entry as JSON. The name goes in unescaped, so it must hold no quotes or
// backslashes; avatar and wins are the same for every row.
QByteArray row(int rank, const char* name, int points = 10)
{
    return R"({"rank":)" + QByteArray::number(rank) + R"(,"username":")" + name + R"(","avatar":1,"points":)"
        + QByteArray::number(points) + R"(,"wins":3})";
}

class LeaderboardTabTest : public ::testing::Test, public PlayerFixture {
protected:
    // Returns once the profile has arrived, so a tab built afterwards finds it in place. A failed
    // assertion here leaves only this helper, and the test itself runs on.
    void startWith(const QByteArray& profile)
    {
        answer("/api/play/profile", {{200, profile}});
        player().start(m_api, {});
        ASSERT_TRUE(waitUntil([&] { return player().profile().has_value(); }));
    }

    // Makes a new gate and a new tab on each call, so a test that loops over boards gets a fresh
    // load for each of them.
    LeaderboardTab& shown()
    {
        m_gate = std::make_unique<FirstPlay>(
            FirstPlay::Services{player(), m_fixture.defaults, m_clock, [](int) { return QImage(); }, m_compositor});
        m_tab = std::make_unique<LeaderboardTab>(
            LeaderboardTab::Services{player(), m_gate.get(), [](int) { return QImage(); }});
        m_tab->resize(900, 600);
        m_tab->show();
        return *m_tab;
    }
    bool loaded()
    {
        return waitUntil([&] { return !m_tab->loading(); });
    }

    ManualCompositor m_compositor;
    // Declared before the tab, which is given a plain pointer to it, so that at the end of a test
    // the tab is destroyed first.
    std::unique_ptr<FirstPlay> m_gate;
    std::unique_ptr<LeaderboardTab> m_tab;
};

TEST_F(LeaderboardTabTest, TheOwnRowIsHighlightedInTheListOrShownUnderIt)
{
    startWith(profileJson(R"("ada")", 1250));
    // mine has one flag for each listed row. The own row goes to the foot when the list lacks it,
    // even if the list is empty, and an answer without "me" leaves the foot out. In the third
    // board bo and ada share rank 1 and bo must stay unmarked, so a match by rank alone would
    // fail.
    const struct {
        QByteArray board;
        std::vector<bool> mine;
        LeaderboardTab::Foot foot;
    } cases[] = {
        {"{\"top\":[" + row(1, "bo") + "," + row(2, "ada") + "],\"me\":" + row(2, "ada") + "}", {false, true},
            LeaderboardTab::Foot::none},
        {"{\"top\":[" + row(1, "bo") + "],\"me\":" + row(431, "ada") + "}", {false}, LeaderboardTab::Foot::ownRow},
        {"{\"top\":[" + row(1, "bo") + "],\"me\":" + row(1, "ada") + "}", {false}, LeaderboardTab::Foot::ownRow},
        {"{\"top\":[" + row(1, "bo") + "]}", {false}, LeaderboardTab::Foot::none},
        {"{\"top\":[],\"me\":" + row(9, "ada") + "}", {}, LeaderboardTab::Foot::ownRow},
    };
    // Here row names the case and hides the row() helper, so boards cannot be built inside the
    // loop.
    for (const auto& row : cases) {
        answer("/api/play/leaderboard", {{200, row.board}});
        LeaderboardTab& tab = shown();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(tab.body(), row.mine.empty() ? LeaderboardTab::Body::empty : LeaderboardTab::Body::list);
        // Stops the test on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(tab.rows().size(), row.mine.size());
        for (std::size_t i = 0; i < row.mine.size(); ++i)
            EXPECT_EQ(tab.rows()[i]->mine(), row.mine[i]) << row.board.toStdString();
        EXPECT_EQ(tab.foot(), row.foot) << row.board.toStdString();
        if (row.foot == LeaderboardTab::Foot::ownRow) {
            ASSERT_TRUE(tab.footRow());
            EXPECT_TRUE(tab.footRow()->mine());
        }
    }
}

TEST_F(LeaderboardTabTest, CrownsForTheFirstThreeAndNumbersWithoutSeparators)
{
    startWith(profileJson(R"("ada")", 1250));
    answer("/api/play/leaderboard",
        {{200, "{\"top\":[" + row(1, "a", 1250) + "," + row(2, "b") + "," + row(3, "c") + "," + row(4, "d") + "]}"}});
    LeaderboardTab& tab = shown();
    ASSERT_TRUE(loaded());
    ASSERT_EQ(tab.rows().size(), 4u);
    EXPECT_EQ(tab.rows()[0]->crown(), QColor::fromRgbF(1.0f, 0.8f, 0.35f));
    EXPECT_EQ(tab.rows()[1]->crown(), QColor::fromRgbF(0.82f, 0.82f, 0.82f));
    EXPECT_EQ(tab.rows()[2]->crown(), QColor::fromRgbF(0.86f, 0.56f, 0.34f));
    EXPECT_FALSE(tab.rows()[3]->crown());
    EXPECT_EQ(tab.rows()[0]->pointsText(), u"1250"_s);
    // The card groups its thousands while the list above does not. This board sends no "me", so
    // the card's number is the profile's 1250.
    EXPECT_EQ(tab.ownCardPoints(), u"1,250 points"_s);
    // Grabbing the tab makes it paint, so the drawing code runs although only a non-null picture
    // is asked for.
    const QImage picture = tab.grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

TEST_F(LeaderboardTabTest, AFailureOffersTryAgainUntilABoardComes)
{
    startWith(profileJson({}));
    answer("/api/play/leaderboard", {{500, R"({"error":"Resting"})"}});
    LeaderboardTab& tab = shown();
    EXPECT_EQ(tab.body(), LeaderboardTab::Body::loading);
    EXPECT_EQ(tab.foot(), LeaderboardTab::Foot::none) << "nothing under the list while it loads";
    ASSERT_TRUE(loaded());
    EXPECT_EQ(tab.body(), LeaderboardTab::Body::failed);
    EXPECT_EQ(tab.failure(), u"Resting"_s);
    EXPECT_FALSE(tab.ownCard()) << "no name, no card";

    // The new answer must be in place before the click, which sends the request.
    answer("/api/play/leaderboard", {{200, "{\"top\":[" + row(1, "a") + "]}"}});
    static_cast<QAbstractButton*>(tab.actionButton())->click();
    // The message stays while the button says that it tries.
    EXPECT_EQ(tab.body(), LeaderboardTab::Body::failed);
    auto* trying = static_cast<QAbstractButton*>(tab.actionButton());
    ASSERT_TRUE(trying);
    EXPECT_EQ(trying->text(), playerStrings(Language::en).trying);
    EXPECT_FALSE(trying->isEnabled());
    // A call while the retry is still under way must not send anything: the failed load and the
    // retry make two requests.
    tab.load();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(requestsTo("/api/play/leaderboard").size(), 2u) << "one load at a time";
    EXPECT_EQ(tab.body(), LeaderboardTab::Body::list);
    EXPECT_EQ(tab.foot(), LeaderboardTab::Foot::pickName);

    // A name saved in the panel shows the card at once and loads the board again.
    static_cast<QAbstractButton*>(tab.actionButton())->click();
    // With a board loaded and no name chosen, the action button is the foot's, and it opens the
    // gate's view instead of loading again.
    ASSERT_TRUE(m_gate->view());
    answer("/api/play/profile", {{200, profileJson(R"("newbie")")}});
    m_gate->view()->field()->setText(u"newbie"_s);
    // The signal is emitted by hand, in place of the typing that would raise it.
    Q_EMIT m_gate->view()->field()->edited(u"newbie"_s);
    m_gate->view()->save();
    // Both conditions are needed: before the save lands the tab is not loading yet, and once the
    // third request is out its answer may still be on the way.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/api/play/leaderboard").size() == 3 && !tab.loading(); }));
    EXPECT_TRUE(tab.ownCard());
    EXPECT_EQ(tab.foot(), LeaderboardTab::Foot::none);
}

// A build that names no web API says so, and offers nothing to try again.
TEST_F(LeaderboardTabTest, WithoutAServerItSaysSoAndOffersNoTryAgain)
{
    // The player is never started here, so there is no API to ask and the load ends in a failure
    // without a request.
    LeaderboardTab& tab = shown();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(tab.body(), LeaderboardTab::Body::failed);
    EXPECT_EQ(tab.failure(), strings(Language::en).errors.noServer);
    EXPECT_EQ(tab.actionButton(), nullptr);
    EXPECT_TRUE(requestsTo("/api/play/leaderboard").empty());
}

} // namespace
} // namespace nivola::test
