/*
 * Checks Santa's flights: when a run starts, which rows of screens it takes and in what direction,
 * where the gift is thrown, how obstacles lift the sleigh and how a row of screens shares the
 * figure. The fixture moves a manual clock one frame at a time and hands Santa the screens afresh
 * with each step. A run is either natural, started by the schedule in visits, or sent, requested
 * through the sent field. Tests compare the schedule before and after to see that sent runs leave
 * it alone.
 */
#include "core/core_fixtures.h"
#include "core/settings_mirrors.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"
#include "visitors/layer.h"
#include "visitors/santa/santa.h"
#include "visitors/santa/santa_figure.h"
#include "visitors/visit_screens.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

const QRectF farRight{3840, 0, 1920, 1080};

class SantaTest : public ::testing::Test {
protected:
    SantaTest() { resetMirrors(); }
    // The mirrors are globals and outlive the test. Resetting them here also matters for the next
    // test, whose members are built before its constructor body runs.
    ~SantaTest() override { resetMirrors(); }

    static void resetMirrors()
    {
        currentOftenVisits = false;
        currentVisitorsAway = VisitorSet{};
        currentAcrossScreens = true;
    }

    double now() const { return m_clock.now(); }
    // One frame later; the home screen is the first of `screens`, which are all shown.
    Santa::Frame step(
        const std::vector<VisitScreen>& screens, bool mayDrop = true, const std::vector<Obstacle>& obstacles = {})
    {
        m_clock.advance(frame);
        // The visit is offered the home screen alone, while the second list holds all the screens
        // to fly over. An empty list stays empty, as front needs an element.
        const std::vector<VisitScreen> visit = screens.empty() ? screens : std::vector{screens.front()};
        return santa.step(visit, screens, obstacles, mayDrop, now(), frame);
    }
    // Frames until the run ends; the throws on the way, with the row each came on.
    std::vector<std::pair<QPointF, int>> flyOut(const std::vector<VisitScreen>& screens, bool mayDrop = true)
    {
        std::vector<std::pair<QPointF, int>> throws;
        for (int frames = 0; frames < 60 * 600; ++frames) {
            // The row is read before the step, since the step may move on to the next row or end
            // the run.
            const int row = santa.run() ? santa.run()->row : -1;
            const Santa::Frame result = step(screens, mayDrop);
            if (result.drop)
                throws.emplace_back(*result.drop, row);
            if (!santa.run())
                break;
        }
        return throws;
    }

    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
    test::FixedRandom m_random;
    // Declared last because it is built from the four members above it.
    Santa santa{{m_defaults, m_clock, m_events, m_random}};
};

TEST_F(SantaTest, NaturalVisitsKeepAwayAndSentOnesComeAnyway)
{
    santa.resume(now());
    // Moves the clock to the scheduled time, so the natural visit is due and being away is what
    // holds it back.
    m_clock.advance(santa.visits().nextAt - now());
    currentVisitorsAway = VisitorSet{Visitor::santa};
    step({shown(main)});
    EXPECT_FALSE(santa.run()) << "away";

    // sent can be empty, so setting it to false is a request too: false sends him across the
    // screen with a gift, true along the dock without one. The checks on sent itself ask whether a
    // request is still waiting. Santa stays in currentVisitorsAway for the rest of this test.
    santa.sent = false;
    step({shown(main)});
    ASSERT_TRUE(santa.run()) << "sent anyway";
    EXPECT_FALSE(santa.sent) << "taken into the run";
    EXPECT_TRUE(santa.run()->sent);
    EXPECT_TRUE(santa.run()->gives) << "sent off the dock, he brings a gift";
    EXPECT_EQ(m_events.names().back(), u"santa came"_s);
    EXPECT_FALSE(m_defaults.contains(u"lastSantaVisit"_s)) << "a sent visit is not the day's";
    // Read during the run, so that a change made at its end would show.
    const double scheduled = santa.visits().nextAt;
    flyOut({shown(main)});
    EXPECT_EQ(santa.visits().nextAt, scheduled) << "a sent run leaves the schedule alone";

    santa.sent = true;
    step({shown(main, VisitScreen::Dock{600, 1300, 70})});
    ASSERT_TRUE(santa.run());
    EXPECT_FALSE(santa.run()->gives) << "sent along the dock, none";
    EXPECT_EQ(santa.run()->scale, Santa::dockScale);
    EXPECT_TRUE(flyOut({shown(main, VisitScreen::Dock{600, 1300, 70})}).empty());

    santa.sent = false;
    // The request is used up even though no run can start, so it does not fire later when a screen
    // appears.
    step({});
    EXPECT_FALSE(santa.run()) << "no screen";
    EXPECT_FALSE(santa.sent) << "the request is lost";
}

TEST_F(SantaTest, RowsAreFlownTopFirstInOppositeDirectionsAndTheGiftOnlyOnTheHomeRow)
{
    const std::vector<VisitScreen> screens{shown(main), shown(above)};
    santa.sent = false;
    step(screens);
    ASSERT_TRUE(santa.run());
    EXPECT_EQ(santa.run()->routes.size(), 2u);
    EXPECT_EQ(santa.run()->routes[0].legs[0].frame, above);
    // Routes go from the top row down, so the home screen, below the other, is row 1.
    EXPECT_EQ(santa.run()->dropRow, 1);
    const double firstWay = santa.run()->way;
    std::vector<double> ways;
    for (int frames = 0; frames < 60 * 60 && santa.run(); ++frames) {
        // Records a direction when it differs from the last one, so each row leaves one entry.
        if (ways.empty() || santa.run()->way != ways.back())
            ways.push_back(santa.run()->way);
        step(screens);
    }
    EXPECT_EQ(ways, (std::vector<double>{firstWay, -firstWay}));

    santa.sent = false;
    step(screens);
    const std::vector<std::pair<QPointF, int>> throws = flyOut(screens);
    ASSERT_EQ(throws.size(), 1u);
    EXPECT_EQ(throws[0].second, 1);
    // y counts upwards and main is 1080 high, so a throw below that is not over the upper screen.
    EXPECT_LT(throws[0].first.y(), 1080) << "over the home screen";

    currentAcrossScreens = false;
    santa.sent = false;
    step(screens);
    ASSERT_TRUE(santa.run());
    EXPECT_EQ(santa.run()->routes.size(), 1u) << "across screens off: the home screen alone";
    EXPECT_EQ(santa.run()->routes[0].legs.size(), 1u);
}

TEST_F(SantaTest, TheGiftWaitsForMayDropAndIsThrownPastTheDropPoint)
{
    santa.sent = false;
    step({shown(main)}, false);
    ASSERT_TRUE(santa.run());
    const double dropAt = santa.run()->dropAt;
    EXPECT_DOUBLE_EQ(dropAt, 0.5 * 1920);
    const double way = santa.run()->way;
    // Multiplying by way turns the difference into the distance flown past the drop point,
    // whichever direction he flies in. He goes 100 points past it with drops forbidden.
    while (santa.run() && (santa.run()->center - dropAt) * way < 100)
        EXPECT_FALSE(step({shown(main)}, false).drop);
    ASSERT_TRUE(santa.run());
    const Santa::Frame thrown = step({shown(main)}, true);
    ASSERT_TRUE(thrown.drop) << "at once, from where the sleigh is";
    // The throw starts at the sleigh's centre, with the offset mirrored by the direction, and not
    // at dropAt. That is why it lies over 80 points past it.
    EXPECT_NEAR(thrown.drop->x(), santa.run()->center + Santa::dropOffset.x() * way, 1e-9);
    EXPECT_GT((thrown.drop->x() - dropAt) * way, 80);
    EXPECT_TRUE(flyOut({shown(main)}).empty()) << "one gift a run";
}

TEST_F(SantaTest, ObstaclesNearTheSleighLiftItAboveThem)
{
    const double top = 100;
    struct Row {
        const char* name = nullptr;
        double gap = 0;
        QRectF screen;
        double lift = 0;
    };
    for (const Row& row : {Row{"119 pt away", 119, main, top + Santa::clearance}, Row{"120 pt away", 120, main, 0},
             Row{"on another screen", 0, right, 0}}) {
        SCOPED_TRACE(row.name);
        // Ends the run of the row before, so each case starts with a new one.
        santa.stop();
        santa.sent = false;
        step({shown(main)});
        // Over the middle of the screen, where the sleigh skims the floor.
        while (santa.run() && santa.run()->center > 1300)
            step({shown(main)});
        ASSERT_TRUE(santa.run());
        for (int frames = 0; frames < 60 * 3 && santa.run(); ++frames) {
            // The obstacle is placed from where the sleigh will be after the coming step, so the
            // gap stays the same for all 180 frames and the lift has time to settle. A gap of 119
            // lifts him to 100 plus the clearance; 120 is already too far.
            const double center = santa.run()->center + Santa::speed * santa.run()->way * frame;
            const double minX = center + Santa::figureWidth / 2 + row.gap;
            step({shown(main)}, true, {Obstacle{row.screen, minX, minX + 50, 0, top}});
        }
        ASSERT_TRUE(santa.run());
        EXPECT_NEAR(santa.run()->lift, row.lift, 0.5);
    }
}

TEST_F(SantaTest, ARowOfThreeScreensIsShownInThreePanels)
{
    const std::vector<VisitScreen> screens{shown(main), shown(right), shown(farRight)};
    santa.sent = false;
    Santa::Frame result = step(screens);
    ASSERT_TRUE(result.pose);
    // One entry for each screen of the row, empty where the figure does not reach.
    EXPECT_EQ(result.pose->pieces.size(), 3u);
    // Fly to the first seam: two panels share the figure, the third is ordered out.
    while (santa.run() && std::abs(santa.run()->center - 1920) > 1.5)
        result = step(screens);
    ASSERT_TRUE(result.pose);
    const std::vector<std::optional<Santa::Piece>>& pieces = result.pose->pieces;
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_TRUE(pieces[0] && pieces[1]);
    EXPECT_FALSE(pieces[2]);
    // The widths add up to one figure: the panels cut it at the seam without a gap or an overlap.
    EXPECT_NEAR(pieces[0]->frame.width() + pieces[1]->frame.width(), Santa::figureWidth, 1e-9);
    EXPECT_EQ(pieces[0]->frame.right(), 1920);
    // The team stands whole across both: its middle lands on one global x.
    EXPECT_NEAR(
        pieces[0]->frame.x() + pieces[0]->teamPosition.x(), pieces[1]->frame.x() + pieces[1]->teamPosition.x(), 1e-9);
}

TEST_F(SantaTest, PauseAndResumeMoveTheSchedule)
{
    santa.resume(now());
    const double due = santa.visits().nextAt;
    // 3600 + 0.5 * 7200 = 7200 seconds, with the random fraction at one half.
    EXPECT_EQ(due - now(), 7200); // the middle of 1 to 3 hours
    santa.pause(now());
    m_clock.advance(500);
    santa.resume(now());
    // The wait stands still during a pause: 500 seconds away make the visit 500 seconds later.
    EXPECT_EQ(santa.visits().nextAt, due + 500);

    santa.sent = true;
    step({shown(main)});
    ASSERT_TRUE(santa.run());
    const double scheduled = santa.visits().nextAt;
    santa.pause(now());
    // Pausing ends a run in progress, and resuming at the same instant adds no delay.
    EXPECT_FALSE(santa.run());
    EXPECT_EQ(santa.visits().nextAt, scheduled) << "a sent run moves nothing";
    santa.resume(now());
    santa.stop();
    EXPECT_EQ(santa.visits().nextAt, DailyVisits::notScheduled);
}

TEST(SantaFigure, ArmAngleFollowsTheThrow)
{
    const double never = 100;
    struct Row {
        double s, u, angle;
    };
    // With s at 100, u going 0.45, 0.12, 0 takes the angle from -1.72 over 0.5 to -0.3. With u at
    // -1, s going 0, 0.12, 0.62 takes it from -0.3 over -1.1 back to -1.72. Both halves meet at
    // -0.3, so the arm does not jump at the throw.
    for (const Row& row : {Row{never, -1, -1.72}, Row{never, 0.45, -1.72}, Row{never, 0.12, 0.5}, Row{never, 0, -0.3},
             Row{0, -1, -0.3}, Row{0.12, -1, -1.1}, Row{0.62, -1, -1.72}}) {
        SCOPED_TRACE(testing::Message() << row.s << ", " << row.u);
        EXPECT_NEAR(santa_figure::armAngle(row.s, row.u), row.angle, 1e-9);
    }
}

} // namespace
} // namespace nivola::visitors
