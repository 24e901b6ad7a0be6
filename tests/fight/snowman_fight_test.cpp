/*
 * Drives the fight as its world would, with a hand-moved clock and scenes made up for each frame,
 * and checks when bouts start, pause, end and get out of a snowplough's way. Two paths lead to a
 * bout: the schedule, which start begins and which falls due at a set time, and send, which asks
 * for one on the next frame. Time only passes when a test moves the clock, and a bout only begins
 * or plays in a step, so the tests can place a frame just before or on a limit. The fixture's
 * settings are program-wide variables, put back around each test.
 */
#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "core/settings_mirrors.h"
#include "fight/frame_step.h"
#include "fight/layer.h"
#include "fight/snowman_fight.h"
#include "platform/null_desktop.h"
#include "snowman/snowman_fight_panel.h"
#include "support/fixed_random.h"
#include "support/manual_compositor.h"
#include "weather/snowball_feed.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::fight {
namespace {

using namespace Qt::StringLiterals;
using Kind = Move::Kind;

// The schedule's waits with every draw at the middle of its range.
constexpr double middleWait = 10800;
// How long the day's first fight waits once it has been brought forward, in place of the longer
// ordinary wait.
constexpr double dailyWait = 2100;
// Off the offscreen desktop's screens, a stage stands around the screen's middle.
constexpr double stageLeft = 600;
// The stage is 720 pt wide around the middle of a 1920 pt screen: 960 - 360 = 600 and 960 + 360 =
// 1320.
constexpr double stageRight = 1320;
constexpr double longestBout = 60;

const QRectF screen{0, 0, 1920, 1080};

class SnowmanFightTest : public ::testing::Test {
protected:
    // The mirrors are globals that outlive the fixture. Resetting them before and after keeps a
    // value set in one test from reaching the next.
    SnowmanFightTest() { resetMirrors(); }
    ~SnowmanFightTest() override { resetMirrors(); }

    static void resetMirrors()
    {
        currentOftenVisits = false;
        currentVisitorsAway = VisitorSet{};
        currentAcrossScreens = true;
    }

    double now() const { return m_clock.now(); }
    // One frame later of `stepped`, on `screens` (the visitors' screens and the shown ones alike),
    // with the snowplough where it is given.
    void stepOn(SnowmanFight& stepped, const std::vector<VisitScreen>& screens,
        const std::optional<PloughRun>& plough = std::nullopt)
    {
        // The clock moves first, so that the scene's now already includes the dt it reports.
        m_clock.advance(frameStep);
        const VisitScreens visitScreens{screens, screens, {}};
        const Ledges ledges;
        const std::vector<Obstacle> obstacles;
        stepped.step(DeskScene{
            .now = now(),
            .dt = frameStep,
            .focusHeld = m_attention.focusHeld(),
            .pointer = std::nullopt,
            .screens = visitScreens,
            .ledges = ledges,
            .obstacles = obstacles,
            .plough = plough,
        });
    }
    void step(const std::vector<VisitScreen>& screens = {{{screen, screen}, true, std::nullopt}},
        const std::optional<PloughRun>& plough = std::nullopt)
    {
        stepOn(fight, screens, plough);
    }
    // Frames until the bout has ended; false when it runs on past any story's length.
    bool playOut()
    {
        // Returns true at once when there is no bout, so a test must first make sure that one has
        // started.
        for (double played = 0; fight.bout(); played += frameStep) {
            if (played > longestBout)
                return false;
            step();
        }
        return true;
    }
    // The schedule started and the day's fight brought forward, as the first frames find it.
    void startSchedule()
    {
        // The step is needed as well as the start: the day's fight is brought forward by a frame,
        // not by start itself.
        fight.start(now());
        step();
    }
    // Frames until the natural fight is due, and one more.
    void waitForFight()
    {
        // Jumps to the due time without playing the frames between; the step then adds one frame
        // and lands just past it. The schedule must be running, or nextAt holds no real time.
        m_clock.advance(fight.visits().nextAt - now());
        step();
    }
    static PloughRun ploughAt(double front, double way = -1, bool onDock = false)
    {
        PloughRun run;
        run.front = front;
        run.way = way;
        run.onDock = onDock;
        return run;
    }

    // The order of the members matters. They are built from the top down and destroyed from the
    // bottom up, and each may use those above it: the defaults need the folder, the services refer
    // to nearly everything, and the fight must go first.
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
    SnowballFeed m_feed;
    test::FixedRandom m_random;
    NullWindowLevels m_levels;
    test::ManualCompositor m_compositor;
    AttentionQueue m_attention{m_clock};
    const SnowmanFight::Services m_services{
        .feed = m_feed,
        .defaults = m_defaults,
        .clock = m_clock,
        .events = m_events,
        .attention = m_attention,
        .random = m_random,
        .figures = {m_levels, m_compositor, m_clock},
        .coordinates =
            [] {
                return CoordinateSpace({{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}});
            },
    };
    // The fight most tests drive through step. A test that needs one with no past makes its own
    // from the same services.
    SnowmanFight fight{m_services};
};

TEST_F(SnowmanFightTest, NaturalFightsWaitHoursAndASixthWhileVisitorsComeOften)
{
    EXPECT_EQ(fight.visits().nextAt, DailyVisits::notScheduled) << "nothing before the first start";
    struct Row {
        bool often;
        double fraction;
        double wait;
    };
    // The draw runs from 7200 s to 14400 s, and frequent visits divide it by six: the middle,
    // 10800, becomes 1800.
    for (const Row& row : {Row{false, 0, 7200}, Row{false, 1, 14400}, Row{true, 0.5, 1800}}) {
        currentOftenVisits = row.often;
        m_random.fraction = row.fraction;
        // Stopping clears the schedule, so the start after it draws a new wait with the row's
        // settings. No frame is stepped, so the day's fight is not brought forward.
        fight.stop();
        fight.start(now());
        EXPECT_EQ(fight.visits().nextAt - now(), row.wait);
    }
}

TEST_F(SnowmanFightTest, ANaturalFightStartsWhenDueAndTheNextWaitsFromItsEnd)
{
    startSchedule();
    EXPECT_EQ(fight.visits().nextAt - now(), dailyWait) << "the day's fight is brought forward";
    // Two frames are left out and the step puts one back, so this frame falls one short of the due
    // time and the next one reaches it.
    m_clock.advance(dailyWait - 2 * frameStep);
    step();
    EXPECT_FALSE(fight.bout());
    EXPECT_FALSE(m_defaults.date(u"lastSnowmanFight"_s));

    step();
    ASSERT_TRUE(fight.bout());
    EXPECT_FALSE(fight.bout()->sent);
    // The date is written when the fight starts, not when it ends; before that frame there was
    // none.
    EXPECT_EQ(m_defaults.date(u"lastSnowmanFight"_s), m_clock.wallNow());
    EXPECT_TRUE(fight.panel().isShown());
    // The panel reaches 60 pt past each end of the stage: from 540, it is 720 + 120 = 840 pt wide.
    EXPECT_EQ(fight.panel().frame(), QRectF(stageLeft - 60, 0, stageRight - stageLeft + 120, 180));

    ASSERT_TRUE(playOut());
    // The new wait counts from the frame in which the bout went, not from the time the fight was
    // due.
    EXPECT_EQ(fight.visits().nextAt - now(), middleWait);
    EXPECT_FALSE(fight.panel().isShown());
    EXPECT_TRUE(m_events.events.empty()) << "only sent fights are reported";
}

TEST_F(SnowmanFightTest, ABoutEndsOnceItsStoryHasEndedAndItsMoundsHaveMelted)
{
    fight.send(SnowmanFight::Variant::both);
    step();
    while (fight.bout() && !fight.bout()->endedAt)
        step();
    ASSERT_TRUE(fight.bout());
    // Both times are taken while the bout exists. endedAt is an age of the bout, so it has to be
    // set against the bout's start and not the clock's zero.
    const double endedAt = *fight.bout()->endedAt;
    const double startedAt = now() - fight.bout()->age;
    ASSERT_TRUE(playOut());
    // The bout stays for afterEnd seconds past the end of its story, and the tolerance covers the
    // rounding to whole frames.
    EXPECT_NEAR(now() - startedAt, endedAt + SnowmanFight::afterEnd, 1.5 * frameStep);
    EXPECT_EQ(fight.visits().nextAt, DailyVisits::notScheduled) << "a sent fight moves no schedule";
}

TEST_F(SnowmanFightTest, SendingReportsTheFightAndStartsItOnTheNextFrame)
{
    struct Row {
        std::optional<SnowmanFight::Variant> variant;
        QString name;
    };
    // Without a variant the report says random, and longStory is reported as long.
    for (const Row& row : {Row{std::nullopt, u"random"_s}, Row{SnowmanFight::Variant::quick, u"quick"_s},
             Row{SnowmanFight::Variant::longStory, u"long"_s}}) {
        m_events.events.clear();
        fight.send(row.variant);
        ASSERT_EQ(m_events.events.size(), 1u);
        EXPECT_EQ(m_events.events[0].name, u"snowman fight"_s);
        EXPECT_EQ(m_events.events[0].properties, (QVariantMap{{u"how"_s, u"sent"_s}, {u"variant"_s, row.name}}));
        step();
        ASSERT_TRUE(fight.bout());
        EXPECT_TRUE(fight.bout()->sent);
        // Drops the running bout, so that the next row's step has to start one of its own.
        fight.stop();
    }
    EXPECT_FALSE(m_defaults.date(u"lastSnowmanFight"_s)) << "sent fights are no day's visit";
}

// While the game holds the focus, the fight pauses with the other visitors.
TEST_F(SnowmanFightTest, PausingEndsTheBoutAndMovesOnlyANaturalFightsSchedule)
{
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent" : "natural");
        // The second round must not inherit the first one's schedule or the fight sent while it
        // was paused.
        fight.stop();
        startSchedule();
        if (sent)
            fight.send();
        else
            waitForFight();
        // The sent fight begins in this frame; the natural one is already on and plays one more.
        step();
        ASSERT_TRUE(fight.bout());
        const double due = fight.visits().nextAt;
        m_attention.holdFocus();
        fight.pause(now()); // as the world does
        EXPECT_FALSE(fight.bout());
        EXPECT_FALSE(fight.panel().isShown());
        EXPECT_EQ(fight.visits().pausedAt, now());
        // A natural fight cut short counts as over, so the next is due 10800 s from now. A sent
        // one leaves the due time as it was.
        EXPECT_EQ(fight.visits().nextAt, sent ? due : now() + middleWait);

        const double paused = fight.visits().nextAt;
        fight.send();
        // This frame also moves the clock, so the pause lasts 100 s and one frame, the span added
        // below.
        step();
        EXPECT_FALSE(fight.bout()) << "no frame plays while the focus is held";
        m_clock.advance(100);
        m_attention.releaseFocus();
        fight.resume(now());
        EXPECT_NEAR(fight.visits().nextAt, paused + 100 + frameStep, 1e-6) << "moved on by the paused span";
        EXPECT_FALSE(fight.visits().pausedAt);
    }
}

// A stop leaves the schedule unpaused, so that the start after a rebuild begins it afresh
// rather than shifting a schedule that would never come; a stopped fight ignores the focus, and
// one started while the focus is held begins once it is given back.
TEST_F(SnowmanFightTest, AStoppedFightStartsAfreshAtTheNextStart)
{
    startSchedule();
    fight.send();
    m_attention.holdFocus();
    fight.pause(now());
    fight.stop();
    EXPECT_EQ(fight.visits().nextAt, DailyVisits::notScheduled);
    EXPECT_FALSE(fight.visits().pausedAt);
    // Giving the focus back must not bring a stopped schedule to life; only a start may do that.
    m_attention.releaseFocus();
    EXPECT_EQ(fight.visits().nextAt, DailyVisits::notScheduled);
    step();
    EXPECT_FALSE(fight.bout()) << "the sent fight was dropped";

    m_attention.holdFocus();
    fight.start(now());
    // The start is remembered, though: the resume below begins the schedule, with a full wait from
    // that moment.
    EXPECT_EQ(fight.visits().nextAt, DailyVisits::notScheduled) << "not while the focus is held";
    m_attention.releaseFocus();
    fight.resume(now());
    EXPECT_EQ(fight.visits().nextAt, now() + middleWait);
    waitForFight();
    EXPECT_TRUE(fight.bout());
}

TEST_F(SnowmanFightTest, SnowmenSentAwayComeOnlyWhenSent)
{
    // Sending the snowmen away holds back the natural fight even when it is due, but not one asked
    // for by send.
    currentVisitorsAway = VisitorSet{Visitor::snowmen};
    startSchedule();
    waitForFight();
    EXPECT_FALSE(fight.bout());
    fight.send();
    step();
    EXPECT_TRUE(fight.bout());
}

// A sent fight waits while the snowplough drives within 420 pt of the stage's ends; the plough
// along the dock or on another screen keeps none waiting.
TEST_F(SnowmanFightTest, ASentFightWaitsForASnowploughNearTheStage)
{
    // Its front is at the stage's right end, where it would keep the fight waiting, so only its
    // screen can let the fight start.
    PloughRun elsewhere = ploughAt(stageRight);
    elsewhere.screenX = 1920;
    struct Row {
        const char* name;
        PloughRun plough;
        bool starts;
    };
    // The limit itself is free: with the stage ending at 1320, a plough at 1739 holds the fight
    // back and one at 1740 does not. On the left the same holds for 181 and 180.
    const std::vector<Row> rows{
        {"419 pt right", ploughAt(stageRight + 419), false},
        {"420 pt right", ploughAt(stageRight + 420), true},
        {"419 pt left", ploughAt(stageLeft - 419), false},
        {"420 pt left", ploughAt(stageLeft - 420), true},
        {"on the stage along the dock", ploughAt(stageRight, -1, true), true},
        {"on another screen", elsewhere, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fight.stop();
        fight.send();
        step({{{screen, screen}, true, std::nullopt}}, row.plough);
        EXPECT_EQ(fight.bout().has_value(), row.starts);
    }
}

// Fighters on stage run from a snowplough within 420 pt, away from it, and dive into the snow
// at the stage's end; one not yet on stage is gone at once, and a crumbled one stays.
TEST_F(SnowmanFightTest, FightersFleeTheSnowplough)
{
    fight.send(SnowmanFight::Variant::quick);
    step();
    ASSERT_TRUE(fight.bout());
    EXPECT_EQ(fight.obstacles().size(), 1u) << "the late fighter is not on stage yet";
    // Taken once, before the plough appears, as both its distances are measured from here.
    const double x = fight.bout()->men[0].x;

    // The plough drives to the right, towards the fighter, and is still one point too far away to
    // frighten him.
    step({{{screen, screen}, true, std::nullopt}}, ploughAt(x - 421, 1));
    EXPECT_FALSE(fight.bout()->panicked);
    step({{{screen, screen}, true, std::nullopt}}, ploughAt(x - 419, 1));
    // Refers to the bout inside the fight, so it must not be used after playOut, which ends that
    // bout.
    const Bout& bout = *fight.bout();
    ASSERT_TRUE(bout.panicked);
    // The act index is moved past the last act, so the story cannot go on once the fighters have
    // fled.
    EXPECT_EQ(bout.act, bout.story.acts.size()) << "no further act starts";
    EXPECT_TRUE(bout.men[1].gone);
    EXPECT_TRUE(bout.men[1].moves.empty());
    std::vector<Kind> kinds;
    for (const Move& move : bout.men[0].moves)
        kinds.push_back(move.kind);
    // The panic replaces his script with these three moves. The walk goes to 1320 - 24 = 1296, the
    // same margin the stories keep.
    EXPECT_EQ(kinds, (std::vector{Kind::wait, Kind::walk, Kind::dive}));
    EXPECT_EQ(bout.men[0].moves[1].to, stageRight - 24) << "ahead of the plough, away from it";
    EXPECT_EQ(bout.men[0].moves[1].gait, Gait::run);

    ASSERT_TRUE(playOut());
    // Once the bout is gone, nothing may be left standing in the way of others on the floor.
    EXPECT_TRUE(fight.obstacles().empty());
}

TEST_F(SnowmanFightTest, TheStageTakesTheScreensInTurn)
{
    const VisitScreen left{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, true, std::nullopt};
    const VisitScreen right{{{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, true, std::nullopt};
    const VisitScreen above{{{0, 1080, 1920, 1080}, {0, 1080, 1920, 1080}}, true, std::nullopt};
    // Moved to x 3840 so that it lies beside the others and would join their row if it were shown.
    VisitScreen hidden = right;
    hidden.frame.moveLeft(3840);
    hidden.shown = false;
    struct Row {
        const char* name;
        bool acrossScreens;
        std::vector<VisitScreen> screens;
        std::vector<QRectF> taken;
    };
    // Taking one screen more than there are shows that the turn goes back to the first. With
    // acrossScreens off, the list's own order counts and no rows are made.
    const std::vector<Row> rows{
        {"one screen", true, {left}, {left.frame, left.frame}},
        {"the rows, higher first, left to right", true, {right, hidden, left, above},
            {above.frame, left.frame, right.frame, above.frame}},
        {"the shown screens as given", false, {right, hidden, left}, {right.frame, left.frame, right.frame}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        currentAcrossScreens = row.acrossScreens;
        // The turn is kept in the fight, so every row needs a new one; stopping it between bouts
        // does not set the turn back.
        SnowmanFight fresh{m_services};
        for (const QRectF& taken : row.taken) {
            fresh.send();
            stepOn(fresh, row.screens);
            ASSERT_TRUE(fresh.bout());
            EXPECT_EQ(fresh.bout()->screen, taken);
            EXPECT_EQ(fresh.bout()->floor, taken.y());
            fresh.stop();
        }
    }
}

// A crumbling fighter throws its snow into the weather at its feet, in the screen's own points.
TEST_F(SnowmanFightTest, ACrumbledFightersSnowFallsIntoTheWeather)
{
    // The screen starts at y 200, so a height measured from the desktop's zero would differ from
    // one measured from the screen's bottom edge.
    const QRectF raised{0, 200, 1920, 1080};
    fight.send(SnowmanFight::Variant::quick);
    std::optional<double> pileX;
    double k = 0;
    // Stops in the very frame that makes the mound, while the bout can still tell the fighter's x
    // and size.
    for (double played = 0; played < longestBout && !pileX; played += frameStep) {
        step({{{raised, raised}, true, std::nullopt}});
        ASSERT_TRUE(fight.bout());
        for (std::size_t i = 0; i < 2; ++i) {
            if (fight.bout()->men[i].pileAt) {
                pileX = fight.bout()->men[i].x;
                k = fight.bout()->k(i);
            }
        }
    }
    ASSERT_TRUE(pileX);
    const std::vector<SnowBurst> bursts = m_feed.takeBursts(raised);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_FLOAT_EQ(bursts[0].point.x, float(*pileX));
    // Only 24 k, without the screen's 200: the feed wants the height above the screen's own bottom
    // edge.
    EXPECT_FLOAT_EQ(bursts[0].point.y, float(24 * k));
    EXPECT_EQ(bursts[0].area, 380);
}

TEST_F(SnowmanFightTest, ABoutWhoseScreenIsGoneEndsAtOnce)
{
    fight.send();
    step();
    ASSERT_TRUE(fight.bout());
    // The screen is still listed, only not shown, and that does not end a bout. Below, the list
    // holds just another screen, and the bout goes in that same frame.
    step({{{screen, screen}, false, std::nullopt}});
    EXPECT_TRUE(fight.bout()) << "a screen not shown still plays, unseen";
    step({{{{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, true, std::nullopt}});
    EXPECT_FALSE(fight.bout());
    EXPECT_FALSE(fight.panel().isShown());
}

} // namespace
} // namespace nivola::fight
