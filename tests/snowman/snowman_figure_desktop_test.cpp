#include "kit/figure/figure_window.h"
#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"
#include "platform/desktop.h"
#include "platform/figure_levels.h"
#include "snowman/layer.h"
#include "snowman/snowball_images.h"
#include "snowman/snowman_look.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::snowman {
namespace {

using namespace Qt::StringLiterals;

bool near(const QColor& colour, int red, int green, int blue)
{
    constexpr int tolerance = 24;
    return std::abs(colour.red() - red) <= tolerance && std::abs(colour.green() - green) <= tolerance
        && std::abs(colour.blue() - blue) <= tolerance;
}
bool isNose(const QColor& colour)
{
    return near(colour, 245, 128, 31);
}
bool isCoal(const QColor& colour)
{
    return near(colour, 33, 33, 41);
}
// One ball of the snowman: its centre in the figure's points (y up) and radius.
struct Ball {
    QPointF centre;
    double r;
};

// A dressed snowman of three balls, stacked as standing snowmen are, in a figure window over the
// middle of the session's first xterm.
class SnowmanFigureDesktop : public ::testing::Test {
protected:
    static constexpr QSizeF canvasSize{260, 240};

    void SetUp() override
    {
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        one = terminals->one;
        two = terminals->two;
        const QRect terminal = test::rootGeometry(one);
        ASSERT_GE(terminal.width(), int(canvasSize.width()));
        ASSERT_GE(terminal.height(), int(canvasSize.height()));

        const SnowmanLook look{
            SnowmanLook::Hat::topHat, SnowmanLook::Face::happy, SnowmanLook::Arms::broom, SnowmanLook::Outfit::scarf};
        const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        tree.root().setBounds(QRectF(QPointF(0, 0), canvasSize));
        addBall(bottom, SnowballDecor::plain(), scale, 1);
        addBall(body, SnowballDecor::body(look), scale, 2);
        addBall(head, SnowballDecor::head(look), scale, 3);
        window.setInputShape([this] {
            QPainterPath shape;
            for (const Ball& ball : {bottom, body, head})
                shape.addEllipse(ball.centre, ball.r, ball.r);
            return shape;
        }());
        window.commit();

        const CoordinateSpace space = CoordinateSpace::current();
        placed = QRect(terminal.center() - QPoint(130, 120), canvasSize.toSize());
        window.moveTo(space.toGlobal(QRectF(placed)).topLeft(), space);
        window.show();
        ASSERT_TRUE(test::waitUntil([&] { return isNose(test::grabScreen().pixelColor(nose())); }))
            << "the nose shows " << qPrintable(test::grabScreen().pixelColor(nose()).name());
    }

    void addBall(const Ball& ball, const SnowballDecor& decor, double scale, std::uint64_t seed)
    {
        const SnowballImages images = SnowballImages::paint(decor, ball.r, scale, seed);
        for (const QImage* image : {&images.back, &images.body, &images.specks, &images.front}) {
            if (image->isNull())
                continue;
            const QSizeF size = image->deviceIndependentSize();
            Layer& layer = tree.root().addSublayer(std::make_unique<Layer>());
            layer.setFrame(QRectF(ball.centre - QPointF(size.width(), size.height()) / 2, size));
            layer.setContents(*image);
        }
    }

    // A point (a, b) of the figure, in radii of `ball` from its centre, on the screen.
    QPoint onScreen(const Ball& ball, double a, double b) const
    {
        const QPointF point = ball.centre + QPointF(a, b) * ball.r;
        // The pixel under the point: y counts down from the window's top edge.
        return placed.topLeft() + QPoint(int(std::floor(point.x())), int(std::floor(canvasSize.height() - point.y())));
    }
    QPoint nose() const { return onScreen(head, 0.15, -0.02); }
    QPoint button() const { return onScreen(body, 0, -0.22); }
    // Inside the window, over the xterm, away from every ball and what they wear.
    QPoint beside() const { return placed.topLeft() + QPoint(8, 8); }

    const Ball bottom{{130, 50}, 48};
    const Ball body{{130, 50 + 0.82 * (48 + 36)}, 36};
    const Ball head{{130, body.centre.y() + 0.82 * (36 + 28)}, 28};

    test::ManualClock clock;
    std::unique_ptr<Desktop> desktop = Desktop::open(clock);
    LayerTree tree;
    FigureWindow window{tree, {desktop->levels(), desktop->compositor(), clock}, figureLevel::front};
    xcb_window_t one = 0, two = 0;
    QRect placed;
};

// In front: the face and buttons show over the xterm, a click on the snowman stops there and one
// beside it reaches the xterm, which does not cover the snowman when raised. Behind: the xterm
// covers it. Faded out in front, nothing of it shows.
TEST_F(SnowmanFigureDesktop, StandsInFrontOrBehindTakesClicksOnlyOnItselfAndFadesOut)
{
    EXPECT_TRUE(isCoal(test::grabScreen().pixelColor(button())))
        << "the button shows " << qPrintable(test::grabScreen().pixelColor(button()).name());
    EXPECT_TRUE(test::isTerminalWhite(test::grabScreen().pixelColor(beside())));

    ASSERT_TRUE(test::activate(two));
    ASSERT_TRUE(test::click(onScreen(bottom, 0, 0)));
    QTest::qWait(300);
    EXPECT_EQ(test::activeWindow(), two) << "a click on the snowman went through it";
    ASSERT_TRUE(test::click(beside()));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == one; })) << "a click beside it stopped";
    EXPECT_TRUE(test::waitUntil([&] { return isNose(test::grabScreen().pixelColor(nose())); }))
        << "the raised xterm covers the snowman";

    window.setLevel(figureLevel::deskLevel);
    EXPECT_TRUE(test::waitUntil([&] { return test::isTerminalWhite(test::grabScreen().pixelColor(nose())); }))
        << "behind the xterm the nose's place shows " << qPrintable(test::grabScreen().pixelColor(nose()).name());

    window.setLevel(figureLevel::front);
    ASSERT_TRUE(test::waitUntil([&] { return isNose(test::grabScreen().pixelColor(nose())); }));
    window.fadeTo(0, 0.4);
    clock.advance(0.4);
    EXPECT_TRUE(test::waitUntil([&] { return test::isTerminalWhite(test::grabScreen().pixelColor(nose())); }))
        << "faded out, the nose's place shows " << qPrintable(test::grabScreen().pixelColor(nose()).name());
    ASSERT_TRUE(test::activate(two));
    ASSERT_TRUE(test::click(onScreen(bottom, 0, 0)));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == one; })) << "the faded snowman took a click";
}

} // namespace
} // namespace nivola::snowman
