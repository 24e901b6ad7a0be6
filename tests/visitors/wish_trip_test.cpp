/*
 * Tests the wish flight from its geometry up to the whole trip. The plan tests ask for positions
 * and scenes at chosen times, without a clock, and the note and figure tests measure the drawn
 * text and images. The trip tests run WishTrip on a manual clock: start() queues a wish, advancing
 * the clock lets it gather, take off and finish, and the recorded events tell what became of it.
 * The fixture's flags for Santa, sleeping displays and reduced motion are read through callbacks,
 * so a test can set them between wishes.
 */
#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "platform/null_desktop.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "visitors/layer.h"
#include "visitors/santa/santa_panel.h"
#include "visitors/visit_screens.h"
#include "visitors/visitor_services.h"
#include "visitors/wishes/wish_figure.h"
#include "visitors/wishes/wish_stage.h"
#include "visitors/wishes/wish_trip.h"

#include <QTemporaryDir>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

// y counts from the bottom, so the dock has the lowest 70 points and the visible frame still ends
// at 1080.
const QRectF withDock{0, 70, 1920, 1010}; // the visible frame above a dock
constexpr std::uint64_t fromRight = std::uint64_t(1) << 17U;

TEST(WishPlan, StandsOnTheDockOrTheGroundAndComesFromTheSideBit17Says)
{
    // `way` is 1 for flying to the right and -1 for flying to the left; start and target are x
    // positions, the start lying outside the screen.
    struct Case {
        const char* name;
        QRectF visible;
        std::uint64_t bits;
        double floor, scale, way, start, target;
    };
    // On a dock the floor is 69, one point below the visible frame's edge, and distances shrink to
    // 0.8: from the left the start is -106.4 and the target 1046.4, from the right 2026.4 and
    // 873.6. On the ground the floor is 2 at full scale. The row with every bit set but the 17th
    // shows that the others have no say in the side.
    const std::vector<Case> cases{
        {"ground, from the left", main, 0, 2, 1, 1, -133, 960 + 108},
        {"ground, other bits", main, ~fromRight, 2, 1, 1, -133, 960 + 108},
        {"ground, from the right", main, fromRight, 2, 1, -1, 1920 + 133, 960 - 108},
        {"dock, from the left", withDock, 0, 69, 0.8, 1, -133 * 0.8, 960 + 108 * 0.8},
        {"dock, from the right", withDock, fromRight, 69, 0.8, -1, 1920 + 133 * 0.8, 960 - 108 * 0.8},
        {"a band of 4 points is no dock", QRectF(0, 4, 1920, 1076), 0, 2, 1, 1, -133, 960 + 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WishTrip::Plan plan = WishTrip::Plan::make(false, main, c.visible, c.bits);
        EXPECT_DOUBLE_EQ(plan.floor, c.floor);
        EXPECT_DOUBLE_EQ(plan.scale, c.scale);
        EXPECT_DOUBLE_EQ(plan.way, c.way);
        EXPECT_DOUBLE_EQ(plan.start, c.start);
        EXPECT_DOUBLE_EQ(plan.target, c.target);
        // A plan stands on a dock exactly when it is scaled down, as the table has no other scale
        // than 1 and 0.8.
        EXPECT_EQ(plan.onDock(), c.scale != 1);
        EXPECT_DOUBLE_EQ(plan.x, 960);
        // The approach's height is capped at 40 % of the screen's.
        EXPECT_LE(plan.rise, 0.4 * 1080 + 1e-9);
        // The sleigh's bottom is 40 points above the screen's top 3.6 s after the pick-up.
        EXPECT_NEAR(plan.position(WishTrip::grabAt + 3.6).y(), 1080 + 40, 1e-9);
    }
}

TEST(WishPlan, TheSleighWaitsOutsideGlidesDownToThePresentAndLeavesOnTheOtherSide)
{
    for (const std::uint64_t bits : {std::uint64_t(0), fromRight}) {
        SCOPED_TRACE(bits);
        const WishTrip::Plan plan = WishTrip::Plan::make(false, main, main, bits);
        EXPECT_EQ(plan.position(0), plan.position(1.2)) << "waits outside the screen";
        EXPECT_DOUBLE_EQ(plan.position(0).x(), plan.start);
        // The sleigh waits at the height it has at the pick-up, 46 above the floor, plus the rise
        // it will glide down.
        EXPECT_DOUBLE_EQ(plan.position(0).y(), plan.floor + 46 + plan.rise);
        const QPointF hover = plan.position(WishTrip::grabAt);
        EXPECT_NEAR(hover.x(), plan.target, 1e-9);
        EXPECT_NEAR(hover.y(), plan.floor + 46, 1e-9);
        // At the pick-up the sack lies right above the present.
        EXPECT_NEAR(plan.pose(WishTrip::grabAt).point.x(), plan.x, 2);
        // It goes on the way it came, faster and faster, upwards.
        const QPointF later = plan.position(WishTrip::grabAt + 1);
        // Multiplying by `way` makes the distance positive for both directions, so one check
        // serves for left and right.
        EXPECT_GT((later.x() - hover.x()) * plan.way, 0);
        EXPECT_GT(later.y(), hover.y());
        // Samples the tilt every 0.05 s from 0 to 11.95 s; 0.75 bounds it to either side.
        for (int n = 0; n < 240; ++n)
            EXPECT_LE(std::abs(plan.pose(0.05 * n).tilt), 0.75);

        // The flight ends at the first twentieth of a second it is out of the screen.
        const double end = plan.flightTime();
        EXPECT_GT(end, WishTrip::grabAt);
        EXPECT_LT(end, 12.8);
        // Out means more than 8 points above the top, or more than 133 beyond a side: x below -133
        // or above 2053 on this 1920 wide screen.
        const auto out = [&](double t) {
            const QPointF at = plan.position(t);
            return at.y() > 1080 + 8 || std::abs(at.x() - 960) > 133 + 960;
        };
        EXPECT_TRUE(out(end));
        // One step of 0.05 s earlier the sleigh is still in sight, so the flight time is the first
        // such step and not merely a late one.
        EXPECT_FALSE(out(end - 0.05));
    }
}

TEST(WishPlan, TheSceneFoldsTheNoteIntoThePresentAndLeavesATrailOfSparks)
{
    WishTrip::Plan plan = WishTrip::Plan::make(false, main, main, 0);
    // The scene's closing fade is counted back from `end`, so it has to be set before any scene is
    // asked for. Here it leaves 0.9 s after the flight.
    plan.end = plan.flightTime() + 0.9;
    const WishTrip::Scene start = WishTrip::scene(plan, 0);
    EXPECT_EQ(start.note.opacity, 0);
    EXPECT_EQ(start.present.opacity, 0);
    EXPECT_EQ(start.sleighAlpha, 1);
    const WishTrip::Scene folded = WishTrip::scene(plan, 1.6);
    EXPECT_EQ(folded.note.opacity, 0) << "the note has folded away";
    EXPECT_EQ(folded.present.opacity, 1);
    EXPECT_EQ(folded.present.position, QPointF(960, 2));
    EXPECT_TRUE(WishTrip::scene(plan, 5).sparks.empty());
    std::size_t most = 0;
    // Looks at every frame from shortly after the pick-up, because the number of sparks varies and
    // only its peak is bounded, from 11 to 15.
    for (int n = 0; 5.15 + n * frame < plan.end; ++n) {
        const WishTrip::Scene scene = WishTrip::scene(plan, 5.15 + n * frame);
        most = std::max(most, scene.sparks.size());
        for (const WishTrip::Item& spark : scene.sparks)
            EXPECT_GE(spark.opacity, 0);
    }
    EXPECT_GT(most, 10U);
    EXPECT_LE(most, 15U);
    EXPECT_EQ(WishTrip::scene(plan, plan.end - 0.5).sleighAlpha, 0) << "gone in the last 0.9 s";

    // With reduced motion nothing moves and nothing sparks.
    WishTrip::Plan gentle = WishTrip::Plan::make(true, main, main, 0);
    // The end is set by hand here too, to the six seconds that the trip uses for a reduced show.
    gentle.end = 6;
    for (int n = 0; n < 24; ++n) {
        const WishTrip::Scene scene = WishTrip::scene(gentle, 0.25 * n);
        // The sleigh stays at its target from the first sample to the last; 48 is the ground floor
        // of 2 plus the 46 it hovers above it.
        EXPECT_EQ(scene.sleigh, QPointF(gentle.target, 48));
        EXPECT_EQ(scene.tilt, 0);
        EXPECT_TRUE(scene.sparks.empty());
        EXPECT_EQ(scene.note.scale, QSizeF(1, 1));
    }
    // Only the opacity changes: full in the middle of the show and gone just before its end.
    EXPECT_GT(WishTrip::scene(gentle, 3).sleighAlpha, 0.99);
    EXPECT_EQ(WishTrip::scene(gentle, 5.9).sleighAlpha, 0);
}

// The lines `text` takes in the note's column.
int noteLineCount(const QString& text)
{
    QTextLayout layout(text, wish_figure::noteFont());
    QTextOption option;
    // A word wider than the column is broken inside, so it cannot run past the edge and spoil the
    // count.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next createLine(), since it decides how much text this
        // line takes and where the next begins.
        line.setLineWidth(wish_figure::textWidth);
        ++count;
    }
    layout.endLayout();
    return count;
}

TEST(WishNote, ShowsFourLinesTheLastOneElided)
{
    const QString many = QString(u"snow and more snow "_s).repeated(40);
    // Makes sure that the text is too long to begin with; otherwise the next check would prove
    // nothing about shortening.
    ASSERT_GT(noteLineCount(many), 4);
    EXPECT_EQ(noteLineCount(wish_figure::noteText(many)), 4);
    // A wish of four lines shows whole.
    QString four;
    // The longer text is tried before the word is added, so the loop stops with the longest row of
    // words that still fits four lines, whatever the font's widths.
    while (noteLineCount(four + u" sled"_s) <= 4)
        four += u" sled"_s;
    ASSERT_EQ(noteLineCount(four), 4);
    EXPECT_EQ(wish_figure::noteText(four), four);
    EXPECT_EQ(wish_figure::noteHeight(four), wish_figure::noteHeight(many));
}

TEST(WishNote, ShowsAtMostFourLinesTheLastOneElided)
{
    const QString one = u"A sled"_s;
    const QString four = u"one two three four five six seven eight nine ten eleven twelve thirteen fourteen"_s;
    const QString long_ = QString(u"snow and more snow "_s).repeated(40);
    EXPECT_LT(wish_figure::noteHeight(one), wish_figure::noteHeight(four));
    // Twice the text gives the same height, so the height stops growing once the lines are used
    // up.
    EXPECT_EQ(wish_figure::noteHeight(long_), wish_figure::noteHeight(long_ + long_));
    EXPECT_LT(wish_figure::noteHeight(long_), 32 + 4 * 20);
    EXPECT_EQ(wish_figure::noteText(one), one);
    // 0x2026 is the single character for an ellipsis, not three dots.
    EXPECT_TRUE(wish_figure::noteText(long_).endsWith(QChar(0x2026)));
    EXPECT_LT(wish_figure::noteText(long_).size(), long_.size());

    const QImage note = wish_figure::note(long_);
    // Images are drawn at three pixels to a point: 176 points make 528 pixels. The height need not
    // be whole, so it is rounded up.
    EXPECT_EQ(note.width(), int(176 * 3));
    EXPECT_EQ(note.height(), int(std::ceil(wish_figure::noteHeight(long_) * 3)));
    // The pin is red at the top's middle.
    const QColor pin = note.pixelColor(88 * 3, 8 * 3);
    EXPECT_GT(pin.red(), 180);
    EXPECT_LT(pin.green(), 80);
}

TEST(WishFigure, ThePresentCarriesItsTagAndTheSparkShines)
{
    const double width = wish_figure::presentWidth(u"My wish"_s);
    EXPECT_GT(width, 68 + 14 + 20);
    const QImage present = wish_figure::present(u"My wish"_s);
    EXPECT_EQ(present.width(), int(std::ceil(width * 3)));
    EXPECT_EQ(present.height(), 62 * 3);
    // Image rows count from the top, so a point 15 above the bottom of the 62 high present is at
    // row (62 - 15) * 3 = 141.
    const QColor box = present.pixelColor(20 * 3, (62 - 15) * 3);
    EXPECT_GT(box.blue(), 200);
    EXPECT_LT(box.red(), 120);
    // The tag's far end, turned down with the tag.
    const double reach = width - 68 - 4;
    const QPointF end(62 + std::cos(0.18) * reach, 27 - std::sin(0.18) * reach);
    const QColor tag = present.pixelColor(int(end.x() * 3), int((62 - end.y()) * 3));
    EXPECT_GT(tag.alpha(), 200) << "the tag reaches out to the right";
    const QImage& spark = wish_figure::spark();
    EXPECT_EQ(spark.size(), QSize(36, 36));
    EXPECT_EQ(spark.pixelColor(18, 18).alpha(), 255);
    EXPECT_EQ(spark.pixelColor(1, 1).alpha(), 0);
    // Compares addresses: both calls must return the same image, not two equal ones.
    EXPECT_EQ(&spark, &wish_figure::spark()) << "drawn once";
}

class WishTripTest : public VisitorServicesTest {
protected:
    // The callbacks capture the fixture and read its members when called, so a flag changed later
    // takes effect without building a new trip.
    WishTrip::Services services()
    {
        return {
            .clock = m_clock,
            .events = m_events,
            .attention = m_attention,
            .random = m_random,
            .figures = {m_levels, m_compositor, m_clock},
            .coordinates =
                [] {
                    // One screen at scale 1 with equal native and global rectangles, so no
                    // conversion alters the expected numbers.
                    return CoordinateSpace({{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}});
                },
            .screen = [this](const CoordinateSpace&) { return m_screen; },
            .santaVisible = [this] { return m_santaVisible; },
            .displaysAsleep = [this] { return m_asleep; },
            .reduceMotion = [this] { return m_gentle; },
        };
    }

    // Frames until `done`, at most `seconds`; whether it came.
    bool runUntil(const std::function<bool()>& done, double seconds = 30)
    {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no time.
        for (int frames = 0; frames < seconds / frame; ++frames) {
            if (done())
                return true;
            m_clock.advance(frame);
        }
        return done();
    }

    std::vector<test::RecordedEvents::Event> trips() const
    {
        std::vector<test::RecordedEvents::Event> result;
        for (const auto& event : m_events.events) {
            if (event.name == u"wish trip"_s)
                result.push_back(event);
        }
        return result;
    }

    std::optional<DeskScreen> m_screen = DeskScreen{main, main};
    bool m_santaVisible = false;
    bool m_asleep = false;
    bool m_gentle = false;
    // Declared last, so it is destroyed before the flags that its callbacks read.
    WishTrip trip{services()};
};

TEST_F(WishTripTest, TwoWishesInQuickSuccessionFlyTogetherWithTheSecondText)
{
    const double asked = m_clock.now();
    trip.start(u"a sled"_s);
    m_clock.advance(0.3);
    trip.start(u"  a warm scarf\n"_s);
    ASSERT_TRUE(runUntil([&] { return trip.flying(); }));
    // The 0.9 s count from the first wish: the second, 0.3 s later, joins without prolonging the
    // wait. Time moves in whole frames, hence the tolerance of one and a half.
    EXPECT_NEAR(m_clock.now() - asked, 0.9, 1.5 * frame);
    // The newest text wins, with the space around it trimmed, while both wishes are counted as
    // carried.
    EXPECT_EQ(trip.words(), u"a warm scarf"_s);
    EXPECT_EQ(trip.carried(), 2);
    EXPECT_EQ(trip.waiting(), 0);
    ASSERT_EQ(trips().size(), 1U);
    EXPECT_EQ(trips()[0].properties.value(u"step"_s), u"shown"_s);
    EXPECT_EQ(trips()[0].properties.value(u"how"_s), u"fly"_s);
    EXPECT_EQ(trips()[0].properties.value(u"wishes"_s), 2);
    EXPECT_EQ(trips()[0].properties.value(u"on_dock"_s), false);
    ASSERT_NE(trip.sleigh(), nullptr);
    ASSERT_NE(trip.stage(), nullptr);

    // The stage covers only what shows: the note, not the screen.
    ASSERT_TRUE(runUntil([&] { return trip.stage()->visible(); }, 1));
    const QRectF stage = trip.stage()->frame();
    EXPECT_LT(stage.width(), 176 + 2 * 30);
    EXPECT_LT(stage.height(), 150);
    EXPECT_TRUE(stage.contains(QPointF(960, 112))) << "around the note";

    // Read while the trip is flying, to compare with the measured time once it has ended.
    const double end = trip.plan()->end;
    const double tookOff = m_clock.now();
    ASSERT_TRUE(runUntil([&] { return !trip.flying(); }));
    EXPECT_NEAR(m_clock.now() - tookOff, end, 1.5 * frame);
    EXPECT_EQ(trip.stage(), nullptr);
    EXPECT_EQ(trip.sleigh(), nullptr);
    ASSERT_EQ(trips().size(), 2U);
    EXPECT_EQ(trips()[1].properties.value(u"step"_s), u"finished"_s);
    EXPECT_EQ(trips()[1].properties.value(u"wishes"_s), 2);
    // A finished trip leaves nothing scheduled on the clock.
    EXPECT_EQ(m_clock.pending(), 0) << "the timer stopped";
}

TEST_F(WishTripTest, AWishDuringAFlightFliesNextAfterIt)
{
    trip.start(u"first"_s);
    ASSERT_TRUE(runUntil([&] { return trip.flying(); }));
    m_clock.advance(2);
    trip.start(u"second"_s);
    EXPECT_EQ(trip.carried(), 1);
    EXPECT_EQ(trip.waiting(), 1);
    ASSERT_TRUE(runUntil([&] { return !trip.flying(); }));
    const double ended = m_clock.now();
    ASSERT_TRUE(runUntil([&] { return trip.flying(); }));
    // The waiting wish gets the same 0.9 s, counted from the end of the flight before it.
    EXPECT_NEAR(m_clock.now() - ended, 0.9, 1.5 * frame);
    EXPECT_EQ(trip.words(), u"second"_s);
    EXPECT_EQ(trip.carried(), 1);
}

TEST_F(WishTripTest, WaitsForSantasOwnVisitAMinuteAtMostAndNeverWhileTheGameHoldsTheFocus)
{
    m_santaVisible = true;
    const double asked = m_clock.now();
    trip.start(u"a wish"_s);
    // The limit of 70 s leaves room for the full minute of waiting, and the next two checks narrow
    // the take-off to between 60 and 60.6 s.
    ASSERT_TRUE(runUntil([&] { return trip.flying(); }, 70));
    EXPECT_GT(m_clock.now() - asked, 60);
    EXPECT_LT(m_clock.now() - asked, 60.6);
    ASSERT_TRUE(runUntil([&] { return !trip.flying(); }));

    // Santa gone, the game holds the focus: the wish waits for it.
    m_santaVisible = false;
    m_attention.holdFocus();
    trip.start(u"another"_s);
    EXPECT_FALSE(runUntil([&] { return trip.flying(); }, 5));
    m_attention.releaseFocus();
    EXPECT_TRUE(runUntil([&] { return trip.flying(); }, 0.6));
    // The first trip recorded two events, shown and finished, so index 2 is the second wish taking
    // off, after the 5 s it was held back.
    EXPECT_EQ(trips()[2].properties.value(u"waited"_s), 5);
}

TEST_F(WishTripTest, WithReducedMotionTheShowFadesInPlaceForSixSeconds)
{
    // Set before the start, since the plan is made for the take-off and the show's kind with it.
    m_gentle = true;
    m_screen = DeskScreen{main, withDock};
    trip.start(u"calm"_s);
    ASSERT_TRUE(runUntil([&] { return trip.flying(); }));
    EXPECT_EQ(trips()[0].properties.value(u"how"_s), u"fade"_s);
    EXPECT_EQ(trips()[0].properties.value(u"on_dock"_s), true);
    EXPECT_EQ(trip.plan()->end, 6);
    // Reduced motion keeps the smaller scale of a show on the dock.
    EXPECT_EQ(trip.plan()->scale, 0.8);
    const double tookOff = m_clock.now();
    ASSERT_TRUE(runUntil([&] { return !trip.flying(); }));
    EXPECT_NEAR(m_clock.now() - tookOff, 6, 1.5 * frame);
}

TEST_F(WishTripTest, WithoutAScreenOrWithTheDisplaysAsleepTheWishesAreDropped)
{
    struct Case {
        const char* name;
        bool screen;
        bool asleep;
        QString why;
    };
    for (const Case& c :
        {Case{"no screen", false, false, u"no screen"_s}, Case{"asleep", true, true, u"screen asleep"_s}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one trip and one recorder, so the first case's event must not be
        // counted in the second.
        m_events.events.clear();
        // The sleeping case does have a screen, so sleep alone is the reason its wishes are
        // dropped.
        m_screen = c.screen ? std::optional(DeskScreen{main, main}) : std::nullopt;
        m_asleep = c.asleep;
        trip.start(u"one"_s);
        trip.start(u"two"_s);
        // One second goes past the 0.9 s of gathering, so the decision has been taken by then.
        m_clock.advance(1);
        EXPECT_FALSE(trip.flying());
        EXPECT_EQ(trip.stage(), nullptr);
        ASSERT_EQ(trips().size(), 1U);
        EXPECT_EQ(trips()[0].properties.value(u"step"_s), u"skipped"_s);
        EXPECT_EQ(trips()[0].properties.value(u"why"_s), c.why);
        // Both wishes are reported in a single event, and none is left to be tried again later.
        EXPECT_EQ(trips()[0].properties.value(u"wishes"_s), 2);
        EXPECT_EQ(trip.waiting(), 0);
        EXPECT_EQ(m_clock.pending(), 0);
    }
}

} // namespace
} // namespace nivola::visitors
