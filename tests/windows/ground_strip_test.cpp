/*
 * Checks the winter scene at the foot of the window, first as numbers and then as pixels. The
 * GroundLife tests compare poses at chosen moments with formulas written out here, which needs
 * neither a window nor a clock. The GroundStrip tests place the widget in a real window, move a
 * manual clock and read the colours of what it paints. Flat coloured pictures replace the sleigh
 * and the reindeer, so one pixel tells which part was drawn where. The last tests cover when the
 * animation runs: it stops while hidden, minimized or under reduced motion.
 */
#include "kit/kit_colours.h"
#include "platform/accessibility_options.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "windows/ground_life.h"
#include "windows/ground_strip.h"
#include "windows/layer.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace nivola::windows {
namespace {

// The pose expected of snowman k at t seconds.
struct PoseCase {
    const char* what;
    int k;
    double t;
    double x;
    double lift;
    double tilt; // `sway`: the idle sway of snowman k at t
    bool mirrored;
    bool waving;
};

// NaN serves as a marker because no expected tilt has that value. It is found with isnan, as NaN
// compares unequal even to itself.
constexpr double sway = std::numeric_limits<double>::quiet_NaN();

TEST(GroundLife, PosesFollowTheWalkAndTheFight)
{
    // The hopping at 2.9 s, shared by two columns: the lift takes its absolute value, so it never
    // goes below the ground, and the tilt keeps the sign.
    const double hop = std::sin(9 * 2.9);
    // A throw lasts 2.4 s and the other snowman reacts from 0.55 of it. 1.4 s in is a share of
    // 0.583, so this is sin(4π · 0.0333) = 0.407: a lift of 2.44 and a tilt of 4.07 either way.
    const double hit = std::sin(4 * M_PI * (1.4 / 2.4 - 0.55));
    // Snowman 0 walks from 1030 to 790 between 0.4 and 3.0 s, snowman 1 from 1030 to 915 between
    // 1.2 and 2.8 s, both slowing down: at 2.9 s snowman 0 has done 2.5 of 2.6 s and is at 790.35.
    // The throws begin at 4.2 and 6.6 s. Winding up leans to 8 at a share of 0.15, then the swing
    // goes back: 5.33 at 0.1, 3.33 at 0.2. The added 1e-9 steps just past a boundary.
    const PoseCase cases[] = {
        {"snowman 0 hops beyond the edge before it sets off", 0, 0.2, 1030, 5 * std::abs(std::sin(1.8)),
            5 * std::sin(1.8), true, false},
        {"snowman 0 still hops in", 0, 2.9, 1030 - 240 * (1 - std::pow(1 - 2.5 / 2.6, 2)), 5 * std::abs(hop), 5 * hop,
            true, false},
        {"snowman 1 hops until 2.8 s", 1, 2.79, 1030 - 115 * (1 - std::pow(1 - 1.59 / 1.6, 2)),
            5 * std::abs(std::sin(9 * 2.79)), 5 * std::sin(9 * 2.79), true, false},
        {"snowman 1 stops first", 1, 2.8 + 1e-9, 915, 0, sway, true, false},
        {"snowman 0 stops at 3 s and turns round", 0, 3.0 + 1e-9, 790, 0, sway, false, false},
        {"snowman 0 winds up", 0, 4.2 + 0.1 * 2.4, 790, 0, -8 * 0.1 / 0.15, false, true},
        {"snowman 0 throws", 0, 4.2 + 0.2 * 2.4, 790, 0, -(8 - 14 * 0.05 / 0.15), false, true},
        {"snowman 1 sways before the hit", 1, 5.5, 915, 0, sway, true, false},
        {"snowman 1 is hit", 1, 5.6, 915, 6 * hit, 10 * hit, true, false},
        {"snowman 1 throws back", 1, 6.6 + 0.1 * 2.4, 915, 0, 8 * 0.1 / 0.15, true, true},
        {"snowman 0 is hit back", 0, 6.6 + 1.4, 790, 6 * hit, -10 * hit, false, false},
        {"snowman 0 stands still at 100 s", 0, 100, 790, 0, sway, false, false},
        {"snowman 1 stands still at 100 s", 1, 100, 915, 0, sway, true, false},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GroundPose pose = GroundLife::pose(c.k, c.t);
        EXPECT_NEAR(pose.x, c.x, 1e-9);
        EXPECT_NEAR(pose.lift, c.lift, 1e-9);
        // The idle sway depends on the snowman as well, so the two do not move in step: snowman 1
        // at 5.5 s tilts by 1.5 · sin(13) = 0.63.
        EXPECT_NEAR(pose.tilt, std::isnan(c.tilt) ? 1.5 * std::sin(2 * c.k + 2 * c.t) : c.tilt, 1e-9);
        EXPECT_EQ(pose.mirrored, c.mirrored);
        EXPECT_EQ(pose.waving, c.waving);
    }
    // The first hit reaction starts at 5.52 s.
    EXPECT_DOUBLE_EQ(GroundLife::pose(1, 5.51).lift, 0);
    // The start is 4.2 + 0.55 · 2.4; 0.01 s after it the lift is only about 0.31, so both sides of
    // the boundary are tested closely.
    EXPECT_GT(GroundLife::pose(1, 5.53).lift, 0);
}

TEST(GroundLife, TheBallFliesBetweenThrowAndHit)
{
    struct BallCase {
        double t = 0;
        std::optional<QPointF> ball;
    };
    // The ball is in the air from 0.15 to 0.55 of a throw, between x 812 and 893, with y going
    // from 38 to 80 and back. 5.04 s is a share of 0.35, half the flight: x 852.5 and y 80. The
    // throw back runs the same path from 893; at a share of 0.25 it has done a quarter, so x is
    // 872.75.
    const BallCase cases[] = {
        {3.0, std::nullopt},
        {4.2 + 0.1 * 2.4, std::nullopt}, // still winding up
        {4.2 + 0.15 * 2.4, QPointF(812, 38)},
        {5.04, QPointF(852.5, 80)},
        {6.6 + 0.25 * 2.4, QPointF(893 - 81 * 0.25, 38 + 42 * std::sin(M_PI / 4))}, // flying back left
        {6.6 + 0.6 * 2.4, std::nullopt}, // landed
        {100, std::nullopt},
    };
    for (const BallCase& c : cases) {
        SCOPED_TRACE(c.t);
        const std::optional<QPointF> ball = GroundLife::snowballAt(c.t);
        // Asserted, not just expected, because the lines below read both positions.
        ASSERT_EQ(ball.has_value(), c.ball.has_value());
        if (ball) {
            EXPECT_NEAR(ball->x(), c.ball->x(), 1e-9);
            EXPECT_NEAR(ball->y(), c.ball->y(), 1e-9);
        }
    }
}

TEST(GroundLife, TheReindeerKickNodAndBobEachInItsOwnPhase)
{
    struct DeerCase {
        int k = 0;
        double t = 0;
        ReindeerPose pose;
    };
    // Each reindeer runs 1.7 further on than the one before. Twice that phase shifts the kick,
    // which takes 0.6 s of every 5: reindeer 1 at 1.7 s is at 3.4 + 1.7 = 5.1, so 0.1 s into a
    // kick, and reindeer 2 at 100 s is at 106.8, so 1.8 s in and standing.
    const double phase1 = 1.7;
    const DeerCase cases[] = {
        {0, 0.3,
            {0.35 * std::sin(M_PI * 0.3 / 0.6), 0.6 * std::sin(1.6 * 0.3),
                0.035 * std::sin(0.27) + 0.16 * std::sin(M_PI * 0.3 / 1.2)}},
        {0, 0.7, {0, 0.6 * std::sin(1.12), 0.035 * std::sin(0.63) + 0.16 * std::sin(M_PI * 0.7 / 1.2)}},
        {0, 2.0, {0, 0.6 * std::sin(3.2), 0.035 * std::sin(1.8)}}, // neither kicking nor nodding
        {1, 1.7,
            {0.35 * std::sin(M_PI * 0.1 / 0.6), 0.6 * std::sin(1.6 * 1.7 + phase1),
                0.035 * std::sin(0.9 * 1.7 + phase1)}},
        {1, 1.9,
            {0.35 * std::sin(M_PI * std::fmod(2 * phase1 + 1.9, 5) / 0.6), 0.6 * std::sin(1.6 * 1.9 + phase1),
                0.035 * std::sin(0.9 * 1.9 + phase1)}},
        {2, 100, {0, 0.6 * std::sin(160 + 2 * phase1), 0.035 * std::sin(90 + 2 * phase1)}},
    };
    for (const DeerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " at " << c.t);
        const ReindeerPose pose = GroundLife::reindeer(c.k, c.t);
        EXPECT_NEAR(pose.kick, c.pose.kick, 1e-9);
        EXPECT_NEAR(pose.bob, c.pose.bob, 1e-9);
        EXPECT_NEAR(pose.head, c.pose.head, 1e-9);
    }
    // A kick is a frame of its own even where the snowmen stand still.
    EXPECT_NE(GroundLife::look(100.1, 1), GroundLife::look(100.3, 1));
}

class Motion final : public AccessibilityOptions {
public:
    explicit Motion(bool reduce)
        : m_reduce(reduce)
    {
    }
    bool reduceMotion() const override { return m_reduce; }
    bool reduceTransparency() const override { return false; }

private:
    bool m_reduce;
};

// Opaque and clearly greener than red and blue, so white snow and half covered edge pixels do not
// count.
bool green(const QColor& colour)
{
    return colour.alpha() == 255 && colour.green() > colour.red() + 40 && colour.green() > colour.blue() + 20;
}

// Counts the pixels within 30 of the accent blue in each channel, which allows for smoothed edges.
// The area has to lie inside the image; QRect's bottom and right belong to it, hence the <=.
int hatPixels(const QImage& image, const QRect& area)
{
    const QColor hat = accentBlue();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - hat.red()) < 30 && std::abs(c.green() - hat.green()) < 30
                && std::abs(c.blue() - hat.blue()) < 30;
        }
    }
    return count;
}

class GroundStripTest : public ::testing::Test {
protected:
    GroundStripTest()
    {
        window.resize(1000, GroundStrip::stripHeight);
        strip.setGeometry(0, 0, 1000, GroundStrip::stripHeight);
    }

    // The strip alone over nothing, as it lies over the tab.
    QImage picture()
    {
        QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Only the children are drawn, without the window's background, so a place the strip
        // leaves free keeps alpha 0.
        strip.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    test::ManualClock clock;
    Motion motion{false};
    QWidget window;
    // A child of window and yet a member: declared after it, the strip is destroyed first and
    // leaves its parent, so the window does not delete it a second time.
    GroundStrip strip{clock, motion, team(), &window};

    // Pictures of one flat colour each, so the test sees which is drawn where.
    static SleighTeam team()
    {
        const auto flat = [](QSizeF points, const QColor& colour) {
            // Three pixels to the point: 58 by 66 points become 174 by 198 pixels, and the ratio
            // set below makes painters count in points again.
            QImage image((points * 3).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(colour);
            image.setDevicePixelRatio(3);
            return image;
        };
        QImage body = flat({58, 66}, Qt::transparent);
        QImage head = flat({58, 66}, Qt::transparent);
        // The band covers y 26 to 42 and the head's yellow 0 to 26, so the two never overlap. Each
        // unnamed painter ends with its statement, before the image is handed on.
        QPainter(&body).fillRect(QRectF(0, 26, 58, 16), Qt::cyan); // the legs show below it
        QPainter(&head).fillRect(QRectF(0, 0, 58, 26), Qt::yellow);
        return {flat({266, 86}, Qt::magenta), body, head};
    }
};

TEST_F(GroundStripTest, DrawsTheBankTheTreeAndTheSnowmen)
{
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return strip.running(); }));
    EXPECT_TRUE(strip.testAttribute(Qt::WA_TransparentForMouseEvents));

    const QImage start = picture();
    const int h = start.height();
    EXPECT_EQ(start.pixelColor(500, h - 2), QColor(Qt::white));
    EXPECT_EQ(start.pixelColor(20, h - 10), QColor(Qt::white));
    // The tree's bottom tier, left of the middle and above the bank.
    EXPECT_TRUE(green(start.pixelColor(1000 / 2 - 378, h - 44 - 128 + 104)))
        << start.pixelColor(122, h - 68).name().toStdString();
    EXPECT_EQ(start.pixelColor(500, 5).alpha(), 0);
    EXPECT_EQ(hatPixels(start, start.rect()), 0); // not in yet

    // At 5 s both snowmen have arrived, standing right of the middle; the check of the left 700
    // pixels below relies on that.
    clock.advance(5.0);
    const QImage fight = picture();
    EXPECT_GT(hatPixels(fight, fight.rect()), 40);
    EXPECT_NEAR(strip.shownTime(), 5.0, 1e-6);
    EXPECT_EQ(hatPixels(fight, QRect(0, 0, 700, h)), 0);
}

// Santa's sleigh stands in the middle of the scene, the reindeer before it, each with its legs.
TEST_F(GroundStripTest, SantasSleighAndTheThreeReindeerStandInTheMiddle)
{
    // The scene alone, before the bank that hides the runners and the hooves.
    GroundLife life(team());
    QImage scene(1000, 200, QImage::Format_ARGB32_Premultiplied);
    scene.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&scene);
        // Kicks come in the first 0.6 s of each 5; at 2.8 s the three reindeer are at 2.8, 1.2 and
        // 4.6 s of theirs.
        life.paint(painter, QPointF(10, 190), 2.8, 1); // no kick: every leg straight
    }
    // The point given to paint() is the left end of the ground line, so x is added to it and
    // heights are taken off.
    const double left = 10 + GroundLife::sleighLeft;
    const double top = 190 - GroundLife::sleighSize.height();
    EXPECT_EQ(scene.pixelColor(int(left + 40), int(top + 40)), QColor(Qt::magenta)) << "the sleigh";
    for (const double deer : {96.0, 152.0, 208.0}) {
        SCOPED_TRACE(deer);
        // 29 is the middle of the 58 wide picture; y 34 lies in the cyan band and y 10 in the
        // yellow one.
        EXPECT_EQ(scene.pixelColor(int(left + deer + 29), int(top + 18 + 34)), QColor(Qt::cyan)) << "the body";
        EXPECT_EQ(scene.pixelColor(int(left + deer + 29), int(top + 18 + 10)), QColor(Qt::yellow)) << "the head";
        // The far legs darker than the near ones, each with its hoof.
        const auto legAt
            = [&](double x, double y) { return scene.pixelColor(int(left + deer + x), int(top + 18 + y)); };
        // y 52 is below the cyan band, where the body picture is transparent and the legs show.
        EXPECT_NEAR(legAt(13, 52).redF(), 0.42, 0.02);
        EXPECT_NEAR(legAt(19, 52).redF(), 0.55, 0.02);
        EXPECT_NEAR(legAt(33, 62).redF(), 0.16, 0.02) << "a hoof";
    }
    EXPECT_EQ(hatPixels(scene, QRect(int(left), 0, 266, scene.height())), 0) << "no snowman before the sleigh";

    // On the strip the sleigh stands in the middle, over the bank.
    window.show();
    const QImage shown = picture();
    // The scene is centred in the strip, and its ground line lies lifeBottom above the lower edge.
    const double stripLeft = (1000 - GroundLife::width) / 2 + GroundLife::sleighLeft;
    const double stripTop = shown.height() - GroundStrip::lifeBottom - GroundLife::sleighSize.height();
    EXPECT_EQ(shown.pixelColor(int(stripLeft + 40), int(stripTop + 20)), QColor(Qt::magenta));

    // Without the pictures the sleigh's place stays empty.
    GroundStrip bare(clock, motion, {}, &window);
    bare.setGeometry(strip.geometry());
    QImage empty(bare.size(), QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    bare.render(&empty, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(empty.pixelColor(int(stripLeft + 40), int(stripTop + 20)).alpha(), 0);
}

TEST_F(GroundStripTest, TheBankKeptForTheProcessFollowsTheWidthAndScaleAsked)
{
    const QImage narrow = GroundStrip::bank(600, 1);
    // Equal cache keys mean the same image data: the second call gave the kept bank and did not
    // draw another.
    EXPECT_EQ(GroundStrip::bank(600, 1).cacheKey(), narrow.cacheKey());
    EXPECT_EQ(GroundStrip::bank(600, 2).width(), 1200);
    EXPECT_EQ(GroundStrip::bank(600, 2).devicePixelRatio(), 2);
    // A strip wider than the bank kept last draws its own across its whole width.
    window.show();
    // x 990 lies beyond the 600 points of the bank asked for last, so using that one unchanged
    // would leave this place empty.
    const QImage shown = picture();
    EXPECT_EQ(shown.pixelColor(990, shown.height() - 2), QColor(Qt::white));
    EXPECT_EQ(GroundStrip::bank(1000, 1).width(), 1000);
}

TEST_F(GroundStripTest, PausesWhileHiddenAndJumpsAheadWhenSeenAgain)
{
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return strip.running(); }));

    window.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !strip.running(); }));
    clock.advance(30.0);
    // No timer is left waiting while the strip is hidden.
    EXPECT_EQ(clock.pending(), 0);

    window.showNormal();
    ASSERT_TRUE(test::waitUntil([&] { return strip.running(); }));
    // Paints at once, so shownTime() is that of a frame drawn after the return. The hidden 30 s
    // count: the scene jumps to where it would have been.
    strip.repaint();
    EXPECT_NEAR(strip.shownTime(), 30.0, 1e-6);

    window.showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return !strip.running(); }));
}

TEST(GroundStrip, ReducedMotionShowsOneStillFrame)
{
    test::ManualClock clock;
    Motion still(true);
    QWidget window;
    window.resize(1000, GroundStrip::stripHeight);
    GroundStrip strip(clock, still, {}, &window);
    strip.setGeometry(0, 0, 1000, GroundStrip::stripHeight);
    window.show();
    // Compared exactly, since the still frame is a fixed moment and not read from the clock, which
    // stands at its start throughout.
    ASSERT_TRUE(test::waitUntil([&] { return strip.shownTime() == GroundLife::stillTime; }));
    EXPECT_FALSE(strip.running());
    EXPECT_EQ(clock.pending(), 0);
}

} // namespace
} // namespace nivola::windows
