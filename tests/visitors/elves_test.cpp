/*
 * Tests what the Elves object decides and reports: where a scene starts, which ending it takes,
 * the order of its phases, hits on the yeti, obstacles and the wait between visits. The fixture's
 * step() advances the manual clock, steps the elves and then collects what came out: snowmen
 * handed over, changes of phase and snow bursts. Randomness is scripted, so expected values can be
 * worked out by hand; with nothing scripted each draw falls in the middle of its range. Tests that
 * need time to pass without motion advance the clock themselves and call the elves directly.
 */
#include "core/core_fixtures.h"
#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "support/manual_clock.h"
#include "visitors/elves/elves.h"
#include "visitors/layer.h"
#include "visitors/visit_screens.h"
#include "weather/snowball_feed.h"

#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;
using Ending = Elves::Ending;

// Draws the fractions it is given in turn, then `fallback`.
class ScriptedRandom final : public RandomSource {
public:
    // A fraction of 0 gives the low bound and 1 the high bound itself, so code under test also
    // meets the very end of a range. With the fallback, 1200 to 3600 gives 1200 + 2400 * 0.5 =
    // 2400. Scripted fractions are used up in the order of the calls, so a new draw placed before
    // the others in the elves' code shifts them all.
    double uniform(double low, double high) override
    {
        double fraction = fallback;
        if (!fractions.empty()) {
            fraction = fractions.front();
            fractions.pop_front();
        }
        return low + (high - low) * fraction;
    }
    std::deque<double> fractions;
    double fallback = 0.5;
};

class ElvesTest : public ::testing::Test {
protected:
    using Phase = Elves::Phase;

    // The set of visitors away is shared by the whole program, so it is cleared before and after
    // each test; a test that switches one off would otherwise change the next.
    ElvesTest() { currentVisitorsAway = VisitorSet{}; }
    ~ElvesTest() override { currentVisitorsAway = VisitorSet{}; }

    double now() const { return m_clock.now(); }
    void step(const std::vector<VisitScreen>& screens = {shown(main)}, bool mayStart = true)
    {
        m_clock.advance(frame);
        if (const std::optional<Elves::Built> built = elves.step(screens, mayStart, now(), frame).built)
            handed.push_back(*built);
        // A phase is noted only when it differs from the last one noted, so a long phase appears
        // once. One that begins and ends within a single step is not seen, and a change made by
        // hitYeti() is noted at the next step.
        if (elves.scene() && (phases.empty() || phases.back() != elves.scene()->phase))
            phases.push_back(elves.scene()->phase);
        // A burst is filed under the phase the scene is in after the step, or under none if that
        // step ended the scene.
        for (const SnowBurst& burst : m_feed.takeBursts(main))
            bursts.push_back({burst, elves.scene() ? std::optional(elves.scene()->phase) : std::nullopt});
    }
    template <typename Done>
    bool stepUntil(Done done, double seconds = 60, const std::vector<VisitScreen>& screens = {shown(main)})
    {
        // Counts 60 steps to a second and tests the condition after each, so at least one step
        // runs when the limit allows any.
        for (int frames = 0; frames < int(seconds * 60); ++frames) {
            step(screens);
            if (done())
                return true;
        }
        return false;
    }
    // A ball thrown at the scene's yeti: whether it hit; the snowman it saved is handed over.
    bool hitYeti(QPointF point, double radius)
    {
        // A snowman saved by a hit comes back from this call and not from the next step, so it has
        // to be collected here as well. The clock does not move.
        const Elves::Hit hit = elves.hitYeti(point, radius, now());
        if (hit.built)
            handed.push_back(*hit.built);
        return hit.hit;
    }
    bool inPhase(Phase phase) const { return elves.scene() && elves.scene()->phase == phase; }
    const Elves::Scene& scene() const { return *elves.scene(); }
    // Needs a scene with a yeti in it; neither is checked.
    QPointF yetiMiddle() const { return {scene().yeti->x, scene().yeti->bottom + Elves::yetiMiddle}; }
    qsizetype events(const QString& name) const { return m_events.names().count(name); }
    const test::RecordedEvents::Event& lastEvent() const { return m_events.events.back(); }

    struct Burst {
        SnowBurst burst;
        std::optional<Phase> phase;
    };

    // The order matters: the settings file lies in the folder, and the elves are given the feed,
    // the events and the random source, so they are declared after them and destroyed first.
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
    ScriptedRandom m_random;
    SnowballFeed m_feed;
    Elves elves{{&m_feed, m_events, m_random}};
    std::vector<Elves::Built> handed;
    std::vector<Phase> phases;
    std::vector<Burst> bursts;
};

TEST_F(ElvesTest, ASeededStartPlacesTheSnowmanTheBallsAndTheElves)
{
    struct Row {
        const char* what;
        double draw; // every draw at this fraction
        VisitScreen screen;
        double spot;
        double home;
        std::array<double, 3> radii;
        std::uint64_t base; // of the seeds
        std::size_t elves;
        SnowmanLook look;
    };
    using Look = SnowmanLook;
    // The dock from 500 to 1960 leaves 500 pt on its left and 40 on its right, so the snowman goes
    // to the left, at 250. On the main screen the extreme draws place it at 830 and 1090, 130 pt
    // to either side of 960.
    const QRectF narrow{0, 0, 2000, 900};
    const std::vector<Row> rows{
        {"low draws", 0, shown(main), 830, 1, {26, 26 * 0.68, 26 * 0.48}, 0, 2,
            {std::nullopt, Look::Face::classic, Look::Arms::sticks, Look::Outfit::scarf}},
        {"high draws", 1, shown(main), 1090, -1, {34, 34 * 0.76, 34 * 0.56}, 4294967294, 3,
            {Look::Hat::bobble, Look::Face::happy, Look::Arms::mittens, std::nullopt}},
        // Beside a dock that leaves 460 pt, the spot stands in the middle of it.
        {"a stage of 460 pt", 0,
            VisitScreen{{narrow, narrow.adjusted(0, 70, 0, 0)}, true, VisitScreen::Dock{500, 1960, 70}}, 250, 1,
            {26, 26 * 0.68, 26 * 0.48}, 0, 2,
            {std::nullopt, Look::Face::classic, Look::Arms::sticks, Look::Outfit::scarf}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new object for each row, so no scene or wait is carried over; the clock, the events
        // and the random source are shared.
        Elves fresh{{&m_feed, m_events, m_random}};
        // Fractions still queued would be drawn before the fallback, so they go first.
        m_random.fractions.clear();
        m_random.fallback = row.draw;
        fresh.send(Ending::kept);
        m_clock.advance(frame);
        fresh.step({row.screen}, true, now(), frame);
        ASSERT_TRUE(fresh.scene());
        const Elves::Scene& s = *fresh.scene();
        const double ground = 4;
        EXPECT_EQ(s.screen, row.screen.frame);
        EXPECT_TRUE(s.sent);
        EXPECT_DOUBLE_EQ(s.spot, row.spot);
        EXPECT_EQ(s.home, row.home);
        EXPECT_DOUBLE_EQ(s.bottom, row.radii[0]);
        EXPECT_EQ(s.look, row.look);
        ASSERT_EQ(s.balls.size(), 3U);
        const double r0 = row.radii[0];
        const double r1 = row.radii[1];
        const double r2 = row.radii[2];
        // Where each ball starts and stops rolling. With low draws the first goes from 830 - 150 =
        // 680 to 830. The second stops 26 + 17.68 + 16 = 59.68 beyond the spot, at 889.68, and
        // starts 120 further out, at 1009.68. The third does the same on the other side, from
        // 655.52 to 775.52. A home of -1 mirrors all of it.
        const std::array<std::pair<double, double>, 3> ways{std::pair{row.spot - 150 * row.home, row.spot},
            std::pair{row.spot + (r0 + r1 + 16 + 120) * row.home, row.spot + (r0 + r1 + 16) * row.home},
            std::pair{row.spot - (r0 + r2 + 16 + 120) * row.home, row.spot - (r0 + r2 + 16) * row.home}};
        // Stacked balls sink into each other: their centres are 0.82 of the sum of their radii
        // apart. Low draws give 4 + 26 = 30, then 30 + 0.82 * 43.68 = 65.82, then 65.82 + 0.82 *
        // 30.16 = 90.55.
        const std::array<double, 3> rests{
            ground + r0, ground + r0 + 0.82 * (r0 + r1), ground + r0 + 0.82 * (r0 + r1) + 0.82 * (r1 + r2)};
        for (std::size_t i = 0; i < 3; ++i) {
            const Elves::Ball& ball = s.balls[i];
            EXPECT_NEAR(ball.radius, row.radii[i], 1e-9) << i;
            // The third ball's seed is already 5308871523 with a base of 0, which no longer fits
            // 32 bits, so the sum has to be made in 64.
            EXPECT_EQ(ball.seed, row.base + 1 + i * 2654435761ULL) << i;
            EXPECT_NEAR(ball.from, ways[i].first, 1e-9) << i;
            EXPECT_NEAR(ball.to, ways[i].second, 1e-9) << i;
            EXPECT_NEAR(ball.rest.y(), rests[i], 1e-9) << i;
            EXPECT_FALSE(ball.shown);
        }
        ASSERT_EQ(s.elves.size(), row.elves);
        // The first and third balls come from one side and the second from the other. With low
        // draws the first elf stands at 680 - 13 = 667 and faces right, the second at 1009.68 + 13
        // = 1022.68 and faces left.
        const std::array<double, 3> sides{-row.home, row.home, -row.home};
        for (std::size_t i = 0; i < row.elves; ++i) {
            // Each elf pops up 13 pt beyond the ball it will push, facing the spot.
            EXPECT_NEAR(s.elves[i].x, s.balls[i].from + 13 * sides[i], 1e-9) << i;
            EXPECT_EQ(s.elves[i].way, -sides[i]) << i;
        }
        EXPECT_EQ(lastEvent().name, u"elves came"_s);
        EXPECT_EQ(lastEvent().properties,
            (QVariantMap{{u"how"_s, u"sent"_s}, {u"ending"_s, u"kept"_s}, {u"elves"_s, int(row.elves)}}));
    }
}

TEST_F(ElvesTest, TheEndingFollowsTheSendTheDrawAndTheYetisSwitch)
{
    struct Row {
        const char* what;
        bool yetiAway;
        std::optional<Ending> sent;
        std::vector<double> draws; // the screen's, then the ending's
        Ending ending;
    };
    // The rows stand on both sides of each limit: 0.19 and 0.2 for the chase, 0.54 and 0.55 for
    // the yeti. Between those a third draw picks one of three endings, and a draw of exactly 1
    // must still give the last one. With the yeti away a draw of 0.1 keeps the snowman instead of
    // starting a chase, while an ending that was sent wins over the switch.
    const std::vector<Row> rows{
        {"the yeti away keeps the snowman", true, std::nullopt, {0, 0.1}, Ending::kept},
        {"the yeti away, a chase sent", true, Ending::chase, {0}, Ending::chase},
        {"the yeti away, a smash sent", true, Ending::chasedOff, {0}, Ending::chasedOff},
        {"a chase below 0.2", false, std::nullopt, {0, 0.19}, Ending::chase},
        {"a yeti ending from 0.2", false, std::nullopt, {0, 0.2, 0}, Ending::chasedOff},
        {"the middle one", false, std::nullopt, {0, 0.4, 0.5}, Ending::getsAway},
        {"the last one", false, std::nullopt, {0, 0.54, 1}, Ending::snowball},
        {"kept from 0.55", false, std::nullopt, {0, 0.55}, Ending::kept},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        currentVisitorsAway = row.yetiAway ? VisitorSet{Visitor::yeti} : VisitorSet{};
        Elves fresh{{&m_feed, m_events, m_random}};
        // Replaces whatever the row before left unused. Draws after the scripted ones get the
        // fallback of 0.5.
        m_random.fractions = {row.draws.begin(), row.draws.end()};
        fresh.send(row.sent);
        m_clock.advance(frame);
        fresh.step({shown(main)}, true, now(), frame);
        ASSERT_TRUE(fresh.scene());
        EXPECT_EQ(fresh.scene()->ending, row.ending);
        EXPECT_EQ(lastEvent().properties[u"ending"_s], Elves::name(row.ending));
        // A chase has no snowman to build, so its scene starts in the middle of the running.
        EXPECT_EQ(fresh.scene()->phase, row.ending == Ending::chase ? Phase::chasing : Phase::arriving);
    }
    EXPECT_EQ(Elves::ending(u"getsAway"_s), Ending::getsAway);
    EXPECT_EQ(Elves::ending(u"smash"_s), std::nullopt);
}

TEST_F(ElvesTest, EveryEndingRunsItsPhasesToTheEnd)
{
    // Rolling, picking and tossing come twice because two of the three balls are tossed up onto
    // the one below.
    const std::vector<Phase> built{Phase::arriving, Phase::rolling, Phase::picking, Phase::tossing, Phase::rolling,
        Phase::picking, Phase::tossing, Phase::dressing, Phase::gathering, Phase::cheering};
    const auto then = [&built](std::vector<Phase> rest) {
        std::vector<Phase> all = built;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    struct Row {
        Ending ending;
        std::vector<Phase> phases;
        bool kept;
        bool yetiHit;
    };
    const std::vector<Row> rows{
        {Ending::kept, then({Phase::waving, Phase::leaving}), true, false},
        {Ending::chasedOff, then({Phase::smashed, Phase::charging, Phase::chasing}), false, false},
        {Ending::getsAway, then({Phase::smashed, Phase::charging, Phase::chasing, Phase::shaking, Phase::leaving}),
            false, false},
        {Ending::snowball,
            then(
                {Phase::smashed, Phase::charging, Phase::chasing, Phase::throwing, Phase::celebrating, Phase::leaving}),
            false, true},
        {Ending::chase, {Phase::chasing}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Elves::name(row.ending).toStdString());
        // The records grow over the whole test, so each row clears them. The elves are the same
        // throughout, which also shows that a finished scene leaves nothing behind to disturb the
        // next.
        phases.clear();
        handed.clear();
        bursts.clear();
        m_events.events.clear();
        elves.send(row.ending);
        ASSERT_TRUE(stepUntil([this] { return !elves.scene(); })) << int(phases.back());
        EXPECT_EQ(phases, row.phases);
        ASSERT_EQ(handed.size(), row.kept ? 1U : 0U);
        // The snowball ending hits here because of the middle draws; other draws can make the
        // elves miss or not throw at all.
        EXPECT_EQ(events(u"elves hit the yeti"_s), row.yetiHit ? 1 : 0);
        if (row.kept) {
            EXPECT_EQ(handed[0].snowman.radii.size(), 3U);
            // The middle draw puts the snowman halfway between 830 and 1090.
            EXPECT_EQ(handed[0].x, 960);
            EXPECT_EQ(handed[0].screen, main);
        }
        if (row.ending == Ending::kept || row.ending == Ending::getsAway) {
            // Leaving, each elf vanishes in exactly one puff.
            const auto puffs = std::count_if(bursts.begin(), bursts.end(),
                [](const Burst& each) { return each.phase == Phase::leaving && each.burst.area == 160; });
            EXPECT_EQ(puffs, 3); // the middle draw brings three elves
        }
        EXPECT_EQ(elves.left, Elves::never); // a sent visit leaves the wait as it was
    }
}

TEST_F(ElvesTest, AThrownBallHitsTheYetiOncePerHalfSecond)
{
    elves.send(Ending::getsAway);
    step();
    EXPECT_FALSE(hitYeti({960, 40}, 10)); // no yeti before the cheering
    ASSERT_TRUE(stepUntil([this] { return inPhase(Phase::chasing); }));
    const QPointF middle = yetiMiddle();
    // The distance has to be less than 26 plus the ball's radius: at exactly 36 it misses, at 35.9
    // it hits. The miss does not start the half second, since the second ball counts at the same
    // moment.
    EXPECT_FALSE(hitYeti(middle + QPointF(36, 0), 10)); // 26 + 10 away: a miss
    EXPECT_TRUE(hitYeti(middle + QPointF(35.9, 0), 10));
    EXPECT_TRUE(inPhase(Phase::celebrating));
    // Only the clock moves, not the scene, so the yeti stays put and time alone decides: 0.49 s
    // after the hit even a ball at its middle is refused, and 0.51 s after it one counts again.
    m_clock.advance(0.49);
    EXPECT_FALSE(hitYeti(yetiMiddle(), 10));
    m_clock.advance(0.02);
    EXPECT_TRUE(hitYeti(yetiMiddle(), 10));
    EXPECT_TRUE(inPhase(Phase::celebrating));
    // By the time of the chase the snowman is already smashed, so there is nothing left to save.
    EXPECT_TRUE(handed.empty());
}

TEST_F(ElvesTest, AHitOnTheYetiWalkingInSavesTheSnowman)
{
    elves.send(Ending::chasedOff);
    // The yeti walks in during the cheering, while the snowman still stands. This is the stretch
    // in which a hit can save it.
    ASSERT_TRUE(stepUntil([this] { return inPhase(Phase::cheering) && scene().yeti; }));
    ASSERT_FALSE(elves.obstacles().empty());
    EXPECT_TRUE(hitYeti(yetiMiddle(), 8));
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_TRUE(scene().built);
    EXPECT_TRUE(inPhase(Phase::celebrating));
    EXPECT_TRUE(elves.obstacles().empty());
    ASSERT_TRUE(stepUntil([this] { return !elves.scene(); }));
    // The hit turns this ending around: left alone, it closes with the chase and the elves never
    // come to the leaving phase. The snowman must not be handed over again on the way out.
    EXPECT_EQ(phases.back(), Phase::leaving);
    EXPECT_EQ(handed.size(), 1U);
}

TEST_F(ElvesTest, GatheringGivesUpAfterFiveSeconds)
{
    elves.send(Ending::kept);
    ASSERT_TRUE(stepUntil([this] { return inPhase(Phase::gathering); }));
    // Time runs on while the elves hardly move.
    for (int i = 0; i < 5; ++i) {
        // The elves move by the step's length but give up by the clock, so a tiny step with a
        // large advance holds them in place. Five times 0.99 makes 4.95 s, still within the limit,
        // and the last 0.1 brings it to 5.05.
        m_clock.advance(0.99);
        elves.step({shown(main)}, true, now(), 1e-4);
        EXPECT_TRUE(inPhase(Phase::gathering));
    }
    m_clock.advance(0.1);
    elves.step({shown(main)}, true, now(), 1e-4);
    EXPECT_TRUE(inPhase(Phase::cheering));
}

TEST_F(ElvesTest, TheSnowmanUnderWayIsAnObstacle)
{
    elves.send(Ending::kept);
    step();
    EXPECT_TRUE(elves.obstacles().empty()); // no ball shows yet
    ASSERT_TRUE(stepUntil([this] { return scene().balls[0].shown; }));
    const Elves::Ball& ball = scene().balls[0];
    // The obstacle reaches 40 pt beyond the ball on both sides, so a radius of 30 would block 890
    // to 1030. Its top follows the ball's present size.
    EXPECT_EQ(elves.obstacles(),
        (std::vector<Obstacle>{
            {main, 960 - ball.radius - 40, 960 + ball.radius + 40, 0, ball.center.y() + ball.size}}));
    ASSERT_TRUE(stepUntil([this] { return inPhase(Phase::dressing); }));
    EXPECT_NEAR(elves.obstacles()[0].top, scene().balls[2].rest.y() + scene().balls[2].radius, 1e-9);
    ASSERT_TRUE(stepUntil([this] { return !handed.empty(); }));
    // Once handed over, the snowman is no longer the elves' to report.
    EXPECT_TRUE(elves.obstacles().empty());
}

TEST_F(ElvesTest, TheWaitPauseAndStop)
{
    elves.resume();
    EXPECT_EQ(elves.left, 2400); // 1200 to 3600 s after the world resumes
    elves.send(std::nullopt);
    step({shown(main)}, false);
    EXPECT_FALSE(elves.scene()); // a sent visit waits for leave to start
    // Pausing drops a sent visit that has not started. The frame stepped before it did not count
    // against the wait, which is still 2400 below.
    elves.pause();
    EXPECT_FALSE(elves.sent());
    EXPECT_TRUE(elves.paused());
    elves.resume();
    EXPECT_FALSE(elves.paused());
    EXPECT_EQ(elves.left, 2400); // the wait goes on where it was

    // A natural visit comes once the wait has run out and ends in a new wait of hours.
    elves.left = frame / 2;
    step();
    ASSERT_TRUE(elves.scene());
    EXPECT_EQ(lastEvent().properties[u"how"_s], u"scheduled"_s);
    elves.pause();
    EXPECT_FALSE(elves.scene());
    EXPECT_EQ(elves.left, 9000);
    // A value no draw would give, so that a wait drawn anew by the second pause would show.
    elves.left = 5;
    elves.pause(); // a second pause changes nothing
    EXPECT_EQ(elves.left, 5);

    // The elves turned off put a due visit off again.
    elves.resume();
    currentVisitorsAway = VisitorSet{Visitor::elves};
    // The visit is due at once, but with the elves switched off the step draws a new wait of 9000
    // s instead of starting a scene.
    elves.left = 0;
    step();
    EXPECT_FALSE(elves.scene());
    EXPECT_EQ(elves.left, 9000);

    elves.send(Ending::kept);
    step(); // a sent visit comes all the same
    ASSERT_TRUE(elves.scene());
    // Its screen changes its frame: the scene ends at once.
    step({shown(main.adjusted(0, 0, 1, 0))});
    EXPECT_FALSE(elves.scene());
    // The wait is still the one drawn before, since this visit was sent and cutting it short does
    // not draw another.
    EXPECT_EQ(elves.left, 9000);
}

} // namespace
} // namespace nivola::visitors
