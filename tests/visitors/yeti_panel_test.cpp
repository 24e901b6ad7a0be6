/*
 * Checks how the yeti looks: first its drawn pictures and the mapping from a pose to a posture,
 * then the panel that shows them. The YetiFigure tests build no panel; they probe pixels of shared
 * images or compare the numbers that yetiPosture gives. The YetiPanelTest tests hand a panel one
 * Frame after another with pose() and read the result back from its image, layers and alpha. The
 * panel is kept through a test, so a later Frame has to replace what the last one showed.
 */
#include "core/app_settings.h"
#include "core/core_fixtures.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "platform/coordinate_space.h"
#include "platform/figure_levels.h"
#include "support/canvas_probe.h"
#include "visitors/layer.h"
#include "visitors/visitor_services.h"
#include "visitors/yeti/yeti_panel.h"

#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using Kind = YetiPose::Kind;

const QColor pupil = rgb(0.09, 0.11, 0.24);
const QColor padBlue = rgb(0.56, 0.72, 1);
const QColor orange = rgb(0.96, 0.5, 0.12);

TEST(YetiFigure, TheStillPictureShowsFeetFurFaceAndTheBallInHand)
{
    const QImage& picture = YetiPanel::picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(192, 228));
    EXPECT_EQ(picture.devicePixelRatio(), 3);
    // Sample points count upwards from the soles: 192 by 228 pixels at a ratio of 3 make 64 by 76
    // points, so {1, 75} below is the empty top left corner.
    EXPECT_TRUE(test::near(test::colourAt(picture, {23, 2.5}), padBlue)) << "the left sole";
    EXPECT_TRUE(test::near(test::colourAt(picture, {11, 34}), rgb(0.97, 0.985, 1))) << "the fur";
    EXPECT_TRUE(test::near(test::colourAt(picture, {32, 20}), rgb(0.645, 0.79, 1))) << "the face";
    EXPECT_TRUE(test::near(test::colourAt(picture, {25, 28}), pupil)) << "an eye";
    EXPECT_TRUE(test::near(test::colourAt(picture, {54, 11}), rgb(1, 1, 1))) << "the snowball's shine";
    EXPECT_EQ(test::alphaAt(picture, {1, 75}), 0);
    EXPECT_EQ(&picture, &YetiPanel::picture()) << "drawn once";
}

TEST(YetiFigure, ThreeFacesOpenHappyAndWorried)
{
    // The order of these images is a rule the panel test relies on too: 0 open, 1 happy, 2
    // worried.
    const auto& eyes = YetiPanel::eyeImages();
    for (const QImage& face : eyes)
        EXPECT_EQ(face.size(), QSize(192, 210));
    EXPECT_TRUE(test::near(test::colourAt(eyes[0], {25, 24}), pupil));
    // Happy: closed arches, nothing where the open pupil was, the arch's top inked.
    EXPECT_EQ(test::alphaAt(eyes[1], {25, 24}), 0);
    EXPECT_TRUE(test::near(test::colourAt(eyes[1], {23.6, 29.6}), pupil, 0.1));
    // Worried: the open eyes with a drop over the left one.
    EXPECT_TRUE(test::near(test::colourAt(eyes[2], {19.4, 23}), rgb(0.5, 0.78, 1, 0.95)));
    EXPECT_TRUE(test::near(test::colourAt(eyes[2], {25, 24}), pupil));
}

TEST(YetiFigure, PosturesFollowThePose)
{
    struct Case {
        YetiPose pose;
        double stride = 0;
        double now = 0;
        YetiPosture expected;
    };
    // The expected numbers stand in the order the checks below read them: tilt, front arm, back
    // arm, squash, ball, mark, hop. A pose's value may run past its end: a scoop at 1.5 still
    // gives a ball of 1.
    const Case cases[] = {
        {{Kind::stand}, 0, 0, {0, 0.18, -0.18, 1, 0, 0, 0}},
        {{Kind::walk}, 0, 0, {-0.14, 0.8, -0.8, 1, 0, 0, 0}},
        {{Kind::cheer}, 0, 0, {0, 2.7, -2.7, 1, 0, 0, 0}},
        {{Kind::shrug}, 0, 0, {0, 0.05, -0.05, 0.95, 0, 0, 0}},
        // The mark pops up from nothing, past its size at half the pop, and the yeti hops.
        {{Kind::peek, 0}, 0, 0, {0, 2.4, -2.4, 1, 0, 0, 0}},
        {{Kind::peek, 0.08}, 0, 0, {0, 2.4, -2.4, 1, 0, 1.0875, 8 * std::abs(std::sin(0.84))}},
        {{Kind::peek, 0.5}, 0, 0, {0, 2.4, -2.4, 1, 0, 1, 0}},
        {{Kind::scoop, 1.5}, 0, 0, {0, 0.85, -0.85, 0.86, 1, 0, 0}},
        {{Kind::raise, 0.5}, 0, 0, {0.06, 2.15, -0.5, 1, 1, 0, 0}},
        {{Kind::fling, 0}, 0, 0, {-0.18, 3.45, -0.5, 1, 0, 0, 0}},
        {{Kind::fling, 0.3}, 0, 0, {0, 0.9, -0.5, 1, 0, 0, 0}},
        {{Kind::hurt, 0.2}, 0, 0, {0.75, 1.7, -1.7, 0.96, 0, 1, 0}},
        {{Kind::hurt, 0.55}, 0, 0, {1.38, 2.5, -2.5, 0.92, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose.kind) << " " << c.pose.value);
        const YetiPosture got = yetiPosture(c.pose, c.stride, c.now);
        EXPECT_NEAR(got.tilt, c.expected.tilt, 1e-9);
        EXPECT_NEAR(got.frontArm, c.expected.frontArm, 1e-9);
        EXPECT_NEAR(got.backArm, c.expected.backArm, 1e-9);
        EXPECT_NEAR(got.squash, c.expected.squash, 1e-9);
        EXPECT_NEAR(got.ball, c.expected.ball, 1e-9);
        EXPECT_NEAR(got.mark, c.expected.mark, 1e-9);
        EXPECT_NEAR(got.hop, c.expected.hop, 1e-9);
    }
}

// Holds one panel with what it needs. Members are built in the order they stand, so panel has to
// stay last: it is handed the services, the space and the settings above it.
class YetiPanelTest : public VisitorServicesTest {
protected:
    test::TestPowerSource m_power;
    AppSettings m_settings{m_defaults, m_power, m_events};
    CoordinateSpace m_space = CoordinateSpace::current();
    FigureWindow::Services m_figures{m_levels, m_compositor, m_clock};
    YetiPanel panel{m_figures, m_space, &m_settings};

    // Builds a frame with a fixed foot and a time of 1 s, which falls outside the 0.11 s blink at
    // the start of every 2.8 s, so the eyes are open unless a test sets now itself.
    YetiPanel::Frame frame(YetiPose pose, double way = 1)
    {
        YetiPanel::Frame made;
        made.pose = pose;
        made.foot = {500, 100};
        made.way = way;
        made.now = 1;
        return made;
    }
};

TEST_F(YetiPanelTest, TheFigureIsMirroredWithTheWayItFacesAndCarriesTheCarrotInEveryPose)
{
    // The carrot's middle, 10 figure points beside the centre line at 0.66 scale.
    const QPointF facing(46.2 + 6.6, 3.96 + 0.66 * 25);
    // The probes are mirrored about the centre line at 46.2: 52.8 on the facing side and 39.6
    // behind, both at height 3.96 + 16.5 = 20.46.
    const QPointF behind(46.2 - 6.6, facing.y());
    for (const double way : {1.0, -1.0}) {
        SCOPED_TRACE(way);
        YetiPanel::Frame shown = frame({Kind::stand}, way);
        shown.stole = true;
        shown.now = 0.5;
        panel.pose(shown);
        QImage image = panel.tree().image(3);
        const QPointF front = way > 0 ? facing : behind;
        const QPointF back = way > 0 ? behind : facing;
        EXPECT_TRUE(test::near(test::colourAt(image, front), orange));
        EXPECT_FALSE(test::near(test::colourAt(image, back), orange, 0.2));

        // Only the stole flag may decide about the carrot: the same hurt pose shows it or hides it
        // as that flag changes.
        shown.pose = {Kind::hurt, 0.2};
        panel.pose(shown);
        EXPECT_EQ(panel.layers().carrot->opacity(), 1) << "the carrot is kept whatever the pose";
        shown.stole = false;
        panel.pose(shown);
        EXPECT_EQ(panel.layers().carrot->opacity(), 0);
    }
}

TEST_F(YetiPanelTest, HandBallMarkAxeAndEyesShowOnlyWhenThePoseHasThem)
{
    const YetiPanel::Layers& l = panel.layers();
    const auto& faces = YetiPanel::eyeImages();
    panel.pose(frame({Kind::stand}));
    EXPECT_EQ(l.snowball->opacity(), 0);
    EXPECT_EQ(l.snowball->transform().m11(), 0.01) << "a scale of nothing is kept above zero";
    EXPECT_EQ(l.bang->opacity(), 0);
    EXPECT_EQ(l.axe->opacity(), 0);
    // A QImage and its copies share one cache key until one is changed, so equal keys show that
    // the layer holds the shared face itself and not a redrawn one.
    EXPECT_EQ(l.eyes->contents().cacheKey(), faces[0].cacheKey());

    panel.pose(frame({Kind::scoop, 0.5}));
    EXPECT_EQ(l.snowball->opacity(), 1);
    EXPECT_DOUBLE_EQ(l.snowball->transform().m11(), 0.5);
    YetiPanel::Frame chopping = frame({Kind::raise, 0.5});
    chopping.axe = true;
    panel.pose(chopping);
    EXPECT_EQ(l.snowball->opacity(), 0) << "no ball in a hand that holds the axe";
    EXPECT_EQ(l.axe->opacity(), 1);

    // The mark is mirrored back with the figure, so it reads the same either way.
    panel.pose(frame({Kind::peek, 0.5}, -1));
    EXPECT_EQ(l.bang->opacity(), 1);
    // Figure and mark are both turned: -0.66 times -1 gives 0.66 across, so the mark does not come
    // out mirrored.
    EXPECT_DOUBLE_EQ(l.bang->transform().m11(), -1);
    EXPECT_DOUBLE_EQ(l.figure->transform().m11(), -0.66);

    panel.pose(frame({Kind::cheer}));
    EXPECT_EQ(l.eyes->contents().cacheKey(), faces[1].cacheKey());
    panel.pose(frame({Kind::shrug}));
    EXPECT_EQ(l.eyes->contents().cacheKey(), faces[2].cacheKey());
    panel.pose(frame({Kind::hurt, 1}));
    EXPECT_EQ(l.eyes->contents().cacheKey(), faces[2].cacheKey());

    // Only the open eyes blink: shut for 0.11 s of every 2.8 s.
    for (const auto& [pose, now, squash] : {std::tuple{Kind::stand, 2.85, 0.12}, std::tuple{Kind::stand, 3.0, 1.0},
             std::tuple{Kind::cheer, 2.85, 1.0}, std::tuple{Kind::shrug, 2.85, 1.0}}) {
        // At 2.85 s a new blink cycle is 0.05 s old, within the shut 0.11 s; at 3.0 s it is 0.2 s
        // old and the eyes are open. The happy and worried faces keep their full height at the
        // same moment.
        YetiPanel::Frame blinking = frame({pose});
        blinking.now = now;
        panel.pose(blinking);
        EXPECT_DOUBLE_EQ(l.eyes->transform().m22(), squash) << int(pose) << " at " << now;
    }
}

TEST_F(YetiPanelTest, ClearOffTheShownScreensAndFadingAfterAHit)
{
    // A hurt of -1 stands for no hit and gives a walking pose. After a hit the figure is still
    // whole at 1.7 s, half faded at 2.0 s and clear at 2.4 s, the time at which the model ends a
    // visit that was hit.
    for (const auto& [shown, hurt, alpha] : {std::tuple{true, -1.0, 1.0}, std::tuple{false, -1.0, 0.0},
             std::tuple{true, 1.7, 1.0}, std::tuple{true, 2.0, 0.5}, std::tuple{true, 2.4, 0.0}}) {
        YetiPanel::Frame posed = frame(hurt < 0 ? YetiPose{Kind::walk} : YetiPose{Kind::hurt, hurt});
        posed.shown = shown;
        panel.pose(posed);
        EXPECT_NEAR(panel.alpha(), alpha, 1e-9) << shown << " " << hurt;
    }
    panel.pose(frame({Kind::stand}));
    EXPECT_FALSE(panel.visible()) << "posing does not order it in";
    panel.orderFront();
    EXPECT_TRUE(panel.visible());
    panel.orderOut();
    EXPECT_FALSE(panel.visible());
}

TEST_F(YetiPanelTest, FollowsTheDeskThingsLevelSetting)
{
    // The panel is neither posed nor rebuilt between these checks, so a change of the setting has
    // to reach its level without either.
    const int front = panel.level();
    m_settings.setThingsBehindWindows(true);
    EXPECT_NE(panel.level(), front);
    m_settings.setThingsBehindWindows(false);
    EXPECT_EQ(panel.level(), front);
}

} // namespace
} // namespace nivola::visitors
