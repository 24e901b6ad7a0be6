/*
 * Drives a real plough frame by frame on a hand-moved clock and checks when it comes, where it
 * drives and what it leaves in the snow feed. A test sets the interval, the depth or a request,
 * steps until the drive reaches some point, then compares the plough's run, the returned panels
 * and the recorded events. Settings and feed belong to the fixture, but the visitor mirrors are
 * process-wide and have to be put back around a test. The last tests check the obstacle it reports
 * and the pictures it is drawn from.
 */
#include "core/app_settings.h"
#include "core/core_fixtures.h"
#include "core/settings_mirrors.h"
#include "kit/figure/rgb.h"
#include "support/canvas_probe.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"
#include "visitors/layer.h"
#include "visitors/snowplough/snowplough.h"
#include "visitors/snowplough/snowplough_figure.h"
#include "visitors/visit_screens.h"
#include "weather/snowball_feed.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

class SnowploughTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the globals start at these values
    // whatever building the settings did to them.
    SnowploughTest()
    {
        resetMirrors();
        m_random.fraction = 0; // drives right
    }
    // Reset again on the way out, since the mirrors are globals and a test that sends the plough
    // away would otherwise change the tests after it.
    ~SnowploughTest() override { resetMirrors(); }

    static void resetMirrors()
    {
        currentVisitorsAway = VisitorSet{};
        currentAcrossScreens = true;
    }

    double now() const { return m_clock.now(); }
    // The clock moves before the plough steps, so after this returns now() is still the time the
    // plough was given. That is why tests can compare nextAt with now() exactly.
    Snowplough::Frame step(const std::vector<VisitScreen>& screens)
    {
        m_clock.advance(frame);
        last = plough.step(screens, now(), frame);
        return last;
    }
    // Frames until `done` holds; false when it never did.
    template <typename Done>
    bool stepUntil(const std::vector<VisitScreen>& screens, Done done, double seconds = 60)
    {
        // Counts frames at 60 to the second: the default 60 s gives up after 3600 steps, so a
        // drive that never ends fails the test instead of hanging it.
        for (int frames = 0; frames < int(seconds * 60); ++frames) {
            step(screens);
            if (done())
                return true;
        }
        return false;
    }
    // Frames until the drive is over.
    bool driveToEnd(const std::vector<VisitScreen>& screens)
    {
        return stepUntil(screens, [this] { return !plough.run(); });
    }
    qsizetype visits() const { return m_events.names().count(u"snowplough came"_s); }
    // The feed has one call for both directions: it takes a screen's snow depth and returns the
    // blade working there. Reading the blade this way therefore also reports a depth of 0 for that
    // screen.
    std::optional<SnowBlade> blade(const QRectF& screen) { return m_feed.plough(0, screen); }

    // Order matters from here down: members are built top to bottom, and the defaults need the
    // folder, the settings need the defaults, power source and events, and the plough needs the
    // feed, settings, events and random source.
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
    test::TestPowerSource m_power;
    AppSettings m_settings{m_defaults, m_power, m_events};
    test::FixedRandom m_random;
    SnowballFeed m_feed;
    Snowplough plough{{m_feed, m_settings, m_events, m_random}};
    Snowplough::Frame last;
};

TEST_F(SnowploughTest, ItComesOnItsIntervalOrWhenTheGroundSnowIsDeep)
{
    struct Case {
        const char* name = nullptr;
        // Minutes between visits; 0 selects the mode in which deep ground snow brings the plough.
        qint64 every = 0;
        float depth = 0; // reported for the right screen
        bool comes = false;
    };
    // The depth threshold is inclusive: 19.9 does not bring the plough, exactly 20 does.
    for (const Case& c : {Case{"every 5 minutes", 5, 0, true}, Case{"deep mode, shallow snow", 0, 19.9F, false},
             Case{"deep mode, 20 deep", 0, 20, true}}) {
        SCOPED_TRACE(c.name);
        m_settings.setPloughEvery(c.every);
        // With touring off, a drive stays on one screen, so the screen it picked can be checked by
        // itself.
        currentAcrossScreens = false;
        // Depths are reported for both screens, with main bare, so in the deep mode the right
        // screen alone can be the reason for a visit.
        m_feed.plough(0, main);
        m_feed.plough(c.depth, right);
        plough.resume(now());
        EXPECT_GE(plough.nextAt, now() + 300);
        EXPECT_LE(plough.nextAt, now() + 600);
        // Stops two frames short because step() adds one frame itself: the first step lands one
        // frame before the planned time and the second lands on it.
        m_clock.advance(plough.nextAt - now() - 2 * frame);
        step({shown(main), shown(right)});
        EXPECT_FALSE(plough.run()) << "not before its time";
        step({shown(main), shown(right)});
        ASSERT_EQ(plough.run().has_value(), c.comes);
        if (c.comes) {
            // On an interval the first shown screen; in the deep mode the deep one.
            EXPECT_EQ(plough.run()->screen, c.every > 0 ? main : right);
            // 4 pt outside its edge, then one frame's drive.
            EXPECT_EQ(plough.run()->front, plough.run()->screen.left() - Snowplough::margin + 2);
            ASSERT_TRUE(driveToEnd({shown(main), shown(right)}));
            // The wait counts from the frame the drive ended, which is still now(): 5 minutes
            // gives exactly 300 s, while the deep mode picks a time between 600 and 1200 s.
            const double wait = plough.nextAt - now();
            if (c.every > 0)
                EXPECT_DOUBLE_EQ(wait, 300);
            else
                EXPECT_TRUE(wait >= 600 && wait <= 1200) << wait;
        }
        plough.stop();
    }
    // Two of the three cases came, and the shallow one must not have recorded a visit.
    EXPECT_EQ(visits(), 2);
}

TEST_F(SnowploughTest, ALowerIntervalBringsTheNextVisitForwardAtOnce)
{
    // Thirty minutes is 1800 s, yet the first visit after a resume is planned sooner than that,
    // within the same 300 to 600 s as in the test above.
    m_settings.setPloughEvery(30);
    plough.resume(now());
    const double planned = plough.nextAt; // 450 s away
    step({shown(main)});
    EXPECT_DOUBLE_EQ(plough.nextAt, planned) << "30 minutes is later than planned";
    m_settings.setPloughEvery(2);
    step({shown(main)});
    // Two minutes from this frame is earlier than the planned 450 s, so the plan moves to now() +
    // 120.
    EXPECT_DOUBLE_EQ(plough.nextAt, now() + 120);
    m_settings.setPloughEvery(60);
    step({shown(main)});
    // The plan was made one frame ago, hence the subtracted frame. An interval of 3600 s would be
    // later, so the 120 s plan has to survive.
    EXPECT_DOUBLE_EQ(plough.nextAt, now() - frame + 120) << "a longer interval does not push it back";
}

TEST_F(SnowploughTest, AwayOnlySentVisitsCome)
{
    m_settings.setPloughEvery(1);
    currentVisitorsAway = VisitorSet{Visitor::plough};
    plough.resume(now());
    // Goes right up to the planned time; the frame that step() adds makes the visit overdue, so
    // staying away can't be put down to the clock.
    m_clock.advance(plough.nextAt - now());
    step({shown(main)});
    EXPECT_FALSE(plough.run());
    // The request is an optional flag: holding a value at all sends the plough, and the value says
    // whether to go along the dock. False is therefore a request for a plain screen drive.
    plough.sent = false;
    step({shown(main)});
    ASSERT_TRUE(plough.run());
    EXPECT_TRUE(plough.run()->sent);
    // Starting the drive uses up the request. This checks that no value is left, not that the
    // value is false.
    EXPECT_FALSE(plough.sent);
    const double nextAt = plough.nextAt;
    ASSERT_TRUE(driveToEnd({shown(main)}));
    EXPECT_EQ(plough.nextAt, nextAt) << "a sent visit never plans the next";

    // Sent along the dock while the setting is off and no screen has one: nothing happens.
    plough.sent = true;
    step({shown(main)});
    EXPECT_FALSE(plough.run());
    EXPECT_EQ(visits(), 1);
}

TEST_F(SnowploughTest, ADockDriveFadesAtItsEndsAndAScreenDriveFollows)
{
    m_settings.setPloughDock(true);
    m_settings.setPloughEvery(1);
    plough.resume(now());
    m_clock.advance(plough.nextAt - now());
    const VisitScreen::Dock dock{600, 1320, 70};
    const std::vector screens{shown(main, dock)};
    step(screens);
    ASSERT_TRUE(plough.run());
    // A copy, because the plough's own run moves on with the next step.
    const Snowplough::Run run = *plough.run();
    EXPECT_TRUE(run.onDock);
    EXPECT_EQ(run.scale, 0.55);
    EXPECT_EQ(run.bottom, dock.top - 1);
    // Its rear starts 4 pt outside the dock's left end; one frame's drive later:
    const double start = dock.minX - 4 + 112 * 0.55 + 4;
    EXPECT_NEAR(run.front, start + 2, 1e-9);
    ASSERT_TRUE(last.arrived && last.run);
    // One frame drives 120 / 60 = 2 pt, and the fade-in is 30 pt long, so the first visible alpha
    // is 2/30.
    EXPECT_NEAR(last.run->alpha, 2.0 / 30, 1e-9);
    EXPECT_NEAR(last.run->frame.width(), 112 * 0.55, 1e-9);

    // Fully shown once its rear has come 30 pt, fading again over the last 30 pt.
    ASSERT_TRUE(stepUntil(screens, [&] { return plough.run()->front >= start + 15; }));
    // Positions lie 2 pt apart, so the first one at or past 15 pt is 16 pt: 16/30 is about 0.53,
    // which the tolerance of 0.05 allows for.
    EXPECT_NEAR(last.run->alpha, 0.5, 0.05);
    ASSERT_TRUE(stepUntil(screens, [&] { return plough.run()->front >= start + 30; }));
    EXPECT_EQ(last.run->alpha, 1);
    ASSERT_TRUE(stepUntil(screens, [&] { return plough.run()->front >= dock.maxX + 4 - 15; }));
    // The drive ends 4 pt past the dock, at 1324. The first position at or past 1309 is 1309.6,
    // leaving 14.4 of the last 30 pt, an alpha of 0.48.
    EXPECT_NEAR(last.run->alpha, 0.5, 0.05);
    EXPECT_TRUE(blade(main) && blade(main)->onDock);

    ASSERT_TRUE(driveToEnd(screens));
    EXPECT_FALSE(last.run) << "the panel goes";
    EXPECT_FALSE(blade(main));
    // The frame that ended the dock drive left no run behind; it takes one more step to start the
    // drive along the bottom of the screen.
    step(screens);
    ASSERT_TRUE(plough.run()) << "the screen drive a frame later";
    EXPECT_FALSE(plough.run()->onDock);
    EXPECT_EQ(plough.run()->scale, 1);
    EXPECT_EQ(plough.run()->bottom, main.y() - 1);
    ASSERT_TRUE(driveToEnd(screens));
    // The dock drive and the screen drive together are one visit, and the next is planned from the
    // end of the second.
    EXPECT_EQ(visits(), 1);
    EXPECT_DOUBLE_EQ(plough.nextAt, now() + 60);
    const test::RecordedEvents::Event& came = m_events.events.back();
    // The event is recorded once, when the visit starts, so it still says on_dock although the
    // visit ended with a screen drive.
    EXPECT_EQ(came.name, u"snowplough came"_s);
    EXPECT_EQ(came.properties.value(u"on_dock"_s), true);
    EXPECT_EQ(came.properties.value(u"sent"_s), false);
}

TEST_F(SnowploughTest, ATourCrossesIntoTheNextScreenSplitAcrossTwoPanels)
{
    const std::vector screens{shown(main), shown(right)};
    plough.resume(now());
    plough.sent = false;
    step(screens);
    ASSERT_TRUE(plough.run() && plough.touring());
    EXPECT_EQ(plough.run()->screen, main);
    EXPECT_EQ(m_events.events.back().properties.value(u"screens"_s), 2);

    double front = plough.run()->front;
    ASSERT_TRUE(stepUntil(screens, [&] {
        // The front never jumps, and no panel is wider than its screen's part of the plough.
        EXPECT_NEAR(plough.run()->front - front, 120 * frame, 1e-6);
        front = plough.run()->front;
        if (last.run) {
            EXPECT_LE(last.run->frame.width(), 112);
        }
        return last.swapped;
    }));
    EXPECT_EQ(plough.run()->screen, right);
    ASSERT_TRUE(plough.leaving());
    EXPECT_EQ(plough.leaving()->front, plough.run()->front);
    // The new run takes over once the front is 4 pt short of the shared edge, which is where a
    // drive on that screen would begin.
    EXPECT_NEAR(plough.run()->front, right.left() - 4, 120 * frame);

    // Both panels show a part, meeting at the shared edge.
    ASSERT_TRUE(stepUntil(screens, [&] { return plough.run()->front >= right.left() + 30; }));
    ASSERT_TRUE(last.run && last.trail);
    EXPECT_EQ(last.trail->frame.right(), right.left());
    EXPECT_EQ(last.run->frame.left(), right.left());
    // With the front about 30 pt into the right screen, some 82 pt of the plough are still on
    // main; the two parts must add up to its 112 pt with no gap or overlap.
    EXPECT_NEAR(last.trail->frame.width() + last.run->frame.width(), 112, 1e-6);
    // The vehicle's position is relative to its own panel. The right panel starts one trail width
    // further on, so the offsets must differ by just that for both to draw the plough in the same
    // place.
    EXPECT_EQ(last.trail->vehicle.x() - last.run->vehicle.x(), last.trail->frame.width());
    // The feed keeps the front relative to the screen's left edge and as a float, so the global
    // front is converted before comparing.
    EXPECT_EQ(blade(right)->front, float(plough.run()->front - right.left())) << "the plough's own blade";

    ASSERT_TRUE(stepUntil(screens, [&] { return !plough.leaving(); }));
    EXPECT_FALSE(last.trail);
    ASSERT_TRUE(driveToEnd(screens));
    EXPECT_EQ(visits(), 1);
}

TEST_F(SnowploughTest, TheBladeIsInTheFeedWhileItDrives)
{
    currentAcrossScreens = false;
    m_random.fraction = 1; // drives left
    plough.sent = false;
    step({shown(right)});
    // Driving left, the front starts beyond the right edge, so this waits until it is more than
    // 200 pt into the screen.
    ASSERT_TRUE(stepUntil({shown(right)}, [&] { return plough.run()->front < right.right() - 200; }));
    const std::optional<SnowBlade> working = blade(right);
    ASSERT_TRUE(working);
    EXPECT_EQ(working->front, float(plough.run()->front - right.left()));
    EXPECT_EQ(working->way, -1);
    EXPECT_EQ(working->speed, 120);
    EXPECT_EQ(working->leave, 2.5F);
    EXPECT_FALSE(working->onDock);
    // The blade carries the time of the latest step, so a reader can tell that it is current.
    EXPECT_EQ(m_feed.bladeSeen(DisplayOrigin::of(right)), now());
    EXPECT_FALSE(blade(main));

    plough.stop();
    // Stopping takes the blade out at once, without waiting for another frame.
    EXPECT_FALSE(blade(right));
    EXPECT_FALSE(plough.run());
}

TEST_F(SnowploughTest, ThePloughIsAnObstacleFromItsFrontBack)
{
    struct Case {
        double way = 1;
        double scale = 1;
        double minX = 0, maxX = 0, top = 0;
    };
    // The front is at 500 in each case and the body trails behind it: 112 pt to the right when
    // driving left, to the left when driving right. At scale 0.55 the length is 61.6, so it starts
    // at 438.4, and the height is 66 * 0.55 = 36.3.
    for (const Case& c : {Case{-1, 1, 500, 612, 66}, Case{1, 1, 388, 500, 66}, Case{1, 0.55, 438.4, 500, 36.3}}) {
        const Snowplough::Run run{main, 0, 1920, -1, false, c.scale, false, 500, c.way};
        const Obstacle area = Snowplough::obstacle(run);
        EXPECT_NEAR(area.minX, c.minX, 1e-9);
        EXPECT_NEAR(area.maxX, c.maxX, 1e-9);
        EXPECT_EQ(area.bottom, -1);
        EXPECT_NEAR(area.top, -1 + c.top, 1e-9);
        EXPECT_EQ(area.screen, main);
    }
}

TEST_F(SnowploughTest, APauseKeepsThePlannedVisitAndShiftsItOnResume)
{
    m_settings.setPloughEvery(10);
    plough.resume(now());
    const double planned = plough.nextAt;
    plough.pause(now());
    m_clock.advance(100);
    plough.resume(now());
    // The paused 100 s are added to the plan, so the wait still to come is as long as it was
    // before the pause.
    EXPECT_DOUBLE_EQ(plough.nextAt, planned + 100);

    // A pause during a drive ends it and plans the next an interval away.
    plough.sent = false;
    step({shown(main)});
    ASSERT_TRUE(plough.run());
    plough.pause(now());
    EXPECT_FALSE(plough.run());
    EXPECT_FALSE(blade(main));
    // Unlike a sent drive that runs to its end, a drive cut short by a pause does replan: ten
    // minutes, 600 s, from the pause.
    EXPECT_DOUBLE_EQ(plough.nextAt, now() + 600);
}

TEST(SnowploughFigure, AYellowPloughWithItsBladeAtTheRight)
{
    namespace figure = snowplough_figure;
    const QImage plough = figure::plough();
    // Two pixels to the point: 112 by 66 pt, the size the obstacle test expects at full scale. The
    // points sampled below count y upwards from the bottom.
    EXPECT_EQ(plough.size(), QSize(224, 132));
    EXPECT_TRUE(test::near(test::colourAt(plough, {40, 25}), rgb(0.99, 0.77, 0.2))) << "the body";
    EXPECT_TRUE(test::near(test::colourAt(plough, {30, 8}), rgb(0.17, 0.19, 0.23))) << "the chassis";
    EXPECT_TRUE(test::near(test::colourAt(plough, {102, 1}), rgb(0.9, 0.3, 0.2))) << "the blade's edge";
    EXPECT_TRUE(test::near(test::colourAt(plough, {40, 57}), rgb(0.17, 0.19, 0.23))) << "the roof";
    // Both upper corners are clear, so the cab doesn't fill the picture and the desktop shows
    // around it.
    EXPECT_EQ(test::alphaAt(plough, {5, 60}), 0);
    EXPECT_EQ(test::alphaAt(plough, {111, 60}), 0);

    const QImage wheel = figure::wheel();
    EXPECT_EQ(wheel.size(), QSize(28, 28));
    EXPECT_TRUE(test::near(test::colourAt(wheel, {7, 7}), rgb(0.25, 0.27, 0.31))) << "the hub";
    // The wheel fills its 14 pt square but is round, so the very corner must be transparent.
    EXPECT_EQ(test::alphaAt(wheel, {0.2, 0.2}), 0);
}

} // namespace
} // namespace nivola::visitors
