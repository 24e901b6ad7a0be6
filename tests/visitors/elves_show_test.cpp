/*
 * Checks how the elves are drawn, from the inside out: first the sign images, then an ElvesPanel
 * fed with figures made by hand, then an ElvesShow that follows a running Elves scene. The panel
 * tests pass the time and the opacity straight to show(), so each pose can be checked without a
 * scene. In the show tests the Elves object owns the show, and each step advances the clock before
 * the scene, so drawing and motion see the same time.
 */
#include "core/settings_mirrors.h"
#include "desk/snowball_panel.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "platform/coordinate_space.h"
#include "support/canvas_probe.h"
#include "visitors/elf_colours.h"
#include "visitors/elves/elves_panel.h"
#include "visitors/elves/elves_show.h"
#include "visitors/layer.h"
#include "visitors/visit_screens.h"
#include "visitors/visitor_services.h"
#include "weather/snowball_feed.h"

#include <gtest/gtest.h>
#include <numbers>

namespace nivola::visitors {
namespace {

using Figure = ElvesPanel::Figure;
using Mark = ElvesPanel::Mark;

// Spelled out here, so that a change of the signs' colour beyond the probe's tolerance fails the
// test.
const QColor signRed = rgb(0.96, 0.27, 0.22);

// For a rotation m11 is the cosine and m12 the sine. A positive even scale cancels out in atan2,
// so the panel's scaling does not disturb the angle, which comes back between -pi and pi.
double angleOf(const Layer& layer)
{
    const QTransform& t = layer.transform();
    return std::atan2(t.m12(), t.m11());
}

TEST(ElvesSigns, AnAlarmAndAnAngrySignInRedRimmedWithWhite)
{
    // The probes below count in points, not pixels: {9, 9} is the middle of an image 54 pixels
    // wide, so there are 3 pixels to a point.
    const QImage alarm = ElvesPanel::drawAlarm();
    const QImage anger = ElvesPanel::drawAnger();
    EXPECT_EQ(alarm.size(), QSize(42, 78));
    EXPECT_EQ(anger.size(), QSize(54, 54));
    EXPECT_TRUE(test::near(test::colourAt(alarm, {7, 4.5}), signRed)) << "the dot";
    EXPECT_TRUE(test::near(test::colourAt(alarm, {7, 17}), signRed)) << "the bar";
    EXPECT_TRUE(test::near(test::colourAt(alarm, {3, 17}), Qt::white)) << "the bar's rim";
    EXPECT_EQ(test::alphaAt(alarm, {0.8, 20}), 0) << "beside the rim";
    EXPECT_TRUE(test::near(test::colourAt(anger, {5.5, 12.5}), signRed)) << "a stroke's middle";
    EXPECT_EQ(test::alphaAt(anger, {9, 9}), 0) << "the middle stays clear";
}

class ElvesPanelTest : public VisitorServicesTest {
protected:
    ElvesPanelTest() { panel.setFrame({0, 0, 400, 140}); }

    // Declared before the panel, which is built with it; members are constructed in this order.
    CoordinateSpace m_space{{{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}}};
    ElvesPanel panel{{m_levels, m_compositor, m_clock}, m_space};
};

TEST_F(ElvesPanelTest, RigsAndSignsShowOnlyForFiguresThatAreThere)
{
    // The last argument becomes the opacity of the whole tree, and rigs left without a figure must
    // be hidden, not keep an old pose.
    panel.show({}, 0, 0);
    EXPECT_EQ(panel.tree().root().opacity(), 0);
    for (int i = 0; i < ElvesPanel::rigCount; ++i) {
        EXPECT_TRUE(panel.rigs()[std::size_t(i)]->layer->isHidden());
        EXPECT_TRUE(panel.marks()[std::size_t(i)]->isHidden());
    }

    // Too small to show, grown enough to show, not shown, and a fourth that has no rig.
    const std::vector<Figure> figures{
        {.x = 50, .grow = 0.01, .mark = Mark::alarm},
        {.x = 150, .grow = 0.02, .mark = Mark::alarm},
        {.x = 250, .shown = false},
        {.x = 350},
    };
    // Elf 1 is drawn at its growth times the panel's scale, 0.02 * 0.8 = 0.016. A figure that is
    // hidden hides its sign too, as the first one does.
    panel.show(figures, 0, 1);
    EXPECT_EQ(panel.tree().root().opacity(), 1);
    EXPECT_TRUE(panel.rigs()[0]->layer->isHidden());
    EXPECT_TRUE(panel.marks()[0]->isHidden());
    EXPECT_FALSE(panel.rigs()[1]->layer->isHidden());
    EXPECT_NEAR(panel.rigs()[1]->layer->transform().m11(), 0.016, 1e-12);
    EXPECT_FALSE(panel.marks()[1]->isHidden());
    EXPECT_TRUE(panel.rigs()[2]->layer->isHidden());
}

TEST_F(ElvesPanelTest, ArmsFollowTheFirstPoseThatHolds)
{
    // An arm hangs at 0, so this is 0.35 short of straight up.
    constexpr double up = std::numbers::pi - 0.35;
    struct Row {
        const char* what;
        Figure figure;
        double first;
        double second;
    };
    // The rows go from the strongest pose to the weakest, each with weaker flags set as well where
    // there are some. A reach of 1.3 spreads the arms by 0.12 to either side, giving 1.42 and
    // 1.18; carrying beats hopping because the hands are taken.
    const std::vector<Row> rows{
        {"a reach over everything", {.carrying = true, .waving = true, .hopping = true, .reach = 1.3}, 1.42, 1.18},
        {"hopping, not carrying, even while waving", {.waving = true, .hopping = true}, 0.9, -0.9},
        {"carrying over the head", {.carrying = true, .hopping = true}, up, -up},
        {"hanging", {}, 0, 0},
    };
    for (const Row& row : rows) {
        panel.show({row.figure}, 0, 1);
        EXPECT_NEAR(angleOf(*panel.rigs()[0]->arms[0]), row.first, 1e-9) << row.what;
        EXPECT_NEAR(angleOf(*panel.rigs()[0]->arms[1]), row.second, 1e-9) << row.what;
    }
}

TEST_F(ElvesPanelTest, AnAngrySignPulsesAndAnAlarmDoesNot)
{
    const double quarter = std::numbers::pi / 2 / 14; // sin(14 t) = 1
    panel.show({{.x = 100, .mark = Mark::angry}, {.x = 200, .mark = Mark::alarm}}, quarter, 1);
    EXPECT_NEAR(panel.marks()[0]->transform().m11(), 1.12, 1e-9);
    EXPECT_NEAR(panel.marks()[1]->transform().m11(), 1, 1e-9);
    // At three quarters the sine is -1, so the scale is 1 - 0.12 = 0.88, against 1.12 at the first
    // quarter. The sign stands 6 pt beside the elf, at a height of 46 * 0.8 = 36.8.
    panel.show({{.x = 100, .mark = Mark::angry}}, 3 * quarter, 1);
    EXPECT_NEAR(panel.marks()[0]->transform().m11(), 0.88, 1e-9);
    EXPECT_EQ(panel.marks()[0]->position(), QPointF(106, 46 * 0.8));
}

TEST_F(ElvesPanelTest, AnElfStandsInRedWithItsHatTipToTheWayItFaces)
{
    panel.show({{.x = 100, .y = 0, .way = 1}, {.x = 300, .y = 0, .way = -1}}, 0, 1);
    const QImage image = panel.tree().image(2);
    // The tunic above the feet, and the hat's pompom leaning out to the side each faces.
    EXPECT_TRUE(test::near(test::colourAt(image, {100, 12.8}), elfRed, 0.1));
    EXPECT_TRUE(test::near(test::colourAt(image, {300, 12.8}), elfRed, 0.1));
    // The hat is probed at 0.8 * 13 = 10.4 pt to either side of the elf and 0.8 * 51 = 40.8 pt up.
    // The clear point on the far side proves that the figure is mirrored and not merely wide.
    EXPECT_GT(test::alphaAt(image, {100 + 0.8 * 13, 0.8 * (13 + 38)}), 0.5);
    EXPECT_EQ(test::alphaAt(image, {100 - 0.8 * 13, 0.8 * (13 + 38)}), 0);
    EXPECT_GT(test::alphaAt(image, {300 - 0.8 * 13, 0.8 * (13 + 38)}), 0.5);
    EXPECT_EQ(test::alphaAt(image, {300 + 0.8 * 13, 0.8 * (13 + 38)}), 0);
}

// The show over a running scene: the strip over the dock, the balls in their panels until the
// snowman is handed over, the yeti while it is there.
class ElvesShowTest : public VisitorServicesTest {
protected:
    // The pointer is taken before the show is moved into the elves, which own it from then on;
    // m_show only looks at it.
    ElvesShowTest()
    {
        currentVisitorsAway = VisitorSet{};
        auto show = std::make_unique<ElvesShow>(FigureWindow::Services{m_levels, m_compositor, m_clock}, m_space);
        m_show = show.get();
        elves.setShow(std::move(show));
    }
    void step(bool shown = true)
    {
        m_clock.advance(frame);
        // Only a copy is changed, so a step with the screen hidden leaves the next one as usual.
        VisitScreen screen = m_screen;
        screen.shown = shown;
        elves.step({screen}, true, m_clock.now(), frame);
    }
    bool stepUntil(const std::function<bool()>& done, double seconds = 60)
    {
        // The condition is asked after each step, never before the first, so one that already
        // holds still costs a frame.
        for (int frames = 0; frames < seconds / frame; ++frames) {
            step();
            if (done())
                return true;
        }
        return false;
    }
    // May be called only while a scene runs, which also binds the conditions given to stepUntil().
    const Elves::Scene& scene() { return *elves.scene(); }

    const QRectF m_area{0, 0, 1920, 1080};
    VisitScreen m_screen{{m_area, m_area.adjusted(0, 70, 0, 0)}, true, VisitScreen::Dock{600, 1320, 66}};
    CoordinateSpace m_space{{{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}}};
    SnowballFeed m_feed;
    Elves elves{{&m_feed, m_events, m_random}};
    ElvesShow* m_show = nullptr;
};

TEST_F(ElvesShowTest, DrawsTheSceneFromItsRecords)
{
    elves.send(Elves::Ending::chasedOff);
    step();
    // The strip spans the screen and is as high as the dock's 66 pt plus 140, 206 in all.
    EXPECT_EQ(m_show->panel().frame(), QRectF(0, 0, 1920, 206)) << "140 pt over the dock";
    EXPECT_TRUE(m_show->panel().visible());
    ASSERT_NE(m_show->ballPanel(0), nullptr);
    EXPECT_EQ(m_show->ballPanel(0)->figure().opacity(), 0) << "no ball shows yet";
    EXPECT_FALSE(m_show->yetiShown());

    // The elves stand on their ground line 3 pt up, on the dock where they stand over it.
    const std::vector<Figure> figures = ElvesShow::figures(scene());
    ASSERT_EQ(figures.size(), scene().elves.size());
    EXPECT_EQ(figures[0].x, scene().elves[0].x);
    EXPECT_EQ(figures[0].y, scene().elves[0].base + 3 + scene().elves[0].y);

    ASSERT_TRUE(stepUntil([&] { return scene().balls[0].shown; }));
    EXPECT_EQ(m_show->ballPanel(0)->figure().opacity(), 1);
    // The scene itself goes on while its screen is hidden; only the drawing fades to nothing, and
    // the next plain step shows it again.
    step(false);
    EXPECT_EQ(m_show->ballPanel(0)->figure().opacity(), 0) << "the screen stopped showing snow";
    EXPECT_EQ(m_show->panel().alpha(), 0);

    ASSERT_TRUE(stepUntil([&] { return scene().yeti.has_value(); }));
    EXPECT_TRUE(m_show->yetiShown());
    EXPECT_FALSE(ElvesShow::yetiFrame(scene(), true, m_clock.now()).stole) << "walking in, it has no carrot";
    // This ending hands no snowman over, yet `built` turns true: it also marks the snowman as done
    // with once it is smashed.
    ASSERT_TRUE(stepUntil([&] { return scene().built; }));
    EXPECT_EQ(m_show->ballPanel(0), nullptr) << "the smashed snowman's panels are closed";
    EXPECT_EQ(ElvesShow::yetiFrame(scene(), true, m_clock.now()).pose.kind, YetiPose::Kind::cheer);

    ASSERT_TRUE(stepUntil([&] { return !elves.scene(); }));
    EXPECT_FALSE(m_show->panel().visible());
    EXPECT_FALSE(m_show->yetiShown());
}

} // namespace
} // namespace nivola::visitors
