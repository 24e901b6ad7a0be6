#include "decorations/decoration_view.h"
#include "decorations/layer.h"

#include "kit/figure/layer.h"
#include "support/seeded_random.h"

#include <gtest/gtest.h>
#include <numbers>

namespace nivola::decorations {
namespace {

constexpr double now = 100;

const Layer& rigOf(DecorationView& view)
{
    return *view.tree().root().sublayers().front();
}

double scaleOf(const Layer& layer)
{
    return std::sqrt(std::abs(layer.transform().determinant()));
}

std::unique_ptr<DecorationView> make(
    Decoration kind, double zoom = 1, double turn = 0, std::optional<Stretch> wire = {})
{
    static test::SeededRandom random(3);
    return std::make_unique<DecorationView>(kind, wire, zoom, turn, 1, random, now);
}

TEST(DecorationView, madeWithinItsLimits)
{
    EXPECT_EQ(make(Decoration::candle, 5)->zoom(), 3);
    EXPECT_EQ(make(Decoration::candle, 0.2)->zoom(), 0.5);
    EXPECT_NEAR(make(Decoration::candle, 1, 7)->turn(), 7 - 2 * std::numbers::pi, 1e-12);
    const auto lights = make(Decoration::lights, 2, 1, Stretch{50, 300, 0, 0});
    EXPECT_EQ(lights->zoom(), 1);
    EXPECT_EQ(lights->turn(), 0);
    EXPECT_EQ(lights->wire(), (Stretch{110, 260, 0, 0}));
    EXPECT_EQ(make(Decoration::lights)->wire(), std::nullopt);
}

TEST(DecorationView, theLightsHaveOnlyTheirThreeGripsAndNeverTurn)
{
    const auto lights = make(Decoration::lights);
    for (const GripSide side : {GripSide::left, GripSide::right, GripSide::middle})
        EXPECT_EQ(lights->gripAt(lights->gripPosition(side)), side);
    EXPECT_EQ(lights->gripAt(lights->gripPosition(GripSide::corner)), std::nullopt);
    lights->rotate(30, true, true);
    EXPECT_EQ(lights->turn(), 0);

    const auto candle = make(Decoration::candle);
    EXPECT_EQ(candle->gripAt(candle->gripPosition(GripSide::corner)), GripSide::corner);
    EXPECT_EQ(candle->gripAt(candle->gripPosition(GripSide::turn)), GripSide::turn);
    EXPECT_EQ(candle->gripAt(candle->gripPosition(GripSide::left)), std::nullopt);
}

TEST(DecorationView, hoveringGrowsAllButTheLightsAndFadesTheHandlesIn)
{
    const auto candle = make(Decoration::candle);
    candle->setHovered(true);
    candle->showHover(now);
    candle->tick(now + DecorationView::hoverSeconds);
    EXPECT_NEAR(scaleOf(rigOf(*candle)), DecorationView::hoverGrowth, 1e-9);
    const auto& layers = candle->tree().root().sublayers();
    EXPECT_EQ(layers[1]->opacity(), 1); // the close button
    EXPECT_EQ(layers[2]->opacity(), 0); // a grip of the lights
    EXPECT_EQ(layers[5]->opacity(), 1); // the turn grip

    const auto lights = make(Decoration::lights);
    lights->setHovered(true);
    lights->showHover(now);
    lights->tick(now + 1);
    EXPECT_NEAR(scaleOf(rigOf(*lights)), 1, 1e-9);
}

TEST(DecorationView, takenDownItShrinksToATenthOfItsNaturalSizeAndFades)
{
    const auto candle = make(Decoration::candle, 2);
    int done = 0;
    candle->shrinkAway(now, [&] { ++done; });
    candle->tick(now + 0.1);
    EXPECT_EQ(done, 0);
    candle->tick(now + DecorationView::shrinkSeconds);
    candle->tick(now + 1);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(scaleOf(rigOf(*candle)), 0.1, 1e-9);
    EXPECT_EQ(rigOf(*candle).opacity(), 0);
}

// A bauble rocks for a few seconds of every 11 to 17: at 60 frames a second its picture changes
// only as often as it moves by half a pixel, and not at all while it rests.
TEST(DecorationView, aRockingBaubleRepaintsOnlyTheFramesItVisiblyMoves)
{
    const auto bauble = make(Decoration::redBauble);
    bauble->tick(now);
    bauble->tree().takeChanges();
    constexpr int frames = 17 * 60; // a whole cycle at least
    int changed = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        bauble->tick(now + frame / 60.0);
        if (!bauble->tree().takeChanges().isEmpty())
            ++changed;
    }
    // It swings for 42 % of a whole cycle, 277 frames or more, and at most twice in all; a swing
    // of 0.045 turns about its top moves its foot, 125 points below, by some 27 points.
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, 140);
}

// A candle in a panel of the view's size at (1000, 300), global points.
class CandleGestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        candle->moved = [this] { ++moved; };
        candle->stretched = [this] { ++stretched; };
        candle->remove = [this](const QString& how) { removed.append(how); };
        candle->pointer = [this] { ++pointer; };
        candle->pressed = [this] { ++pressed; };
    }

    std::unique_ptr<DecorationView> candle = make(Decoration::candle);
    int moved = 0, stretched = 0, pointer = 0, pressed = 0;
    QStringList removed;
};

TEST_F(CandleGestures, aClickWithoutMovingIsAPressAndNoMove)
{
    candle->mouseDown({38, 60}, {1038, 360});
    candle->mouseDragged({1039, 361}); // without a panel nothing moves anyway
    candle->mouseUp({38, 60});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(pointer, 1);
}

TEST_F(CandleGestures, theCloseButtonTakesItDownOnlyWhenReleasedOverIt)
{
    candle->setHovered(true);
    const QPointF button = candle->buttonFrame().center();
    candle->mouseDown(button, {});
    candle->mouseUp(button + QPointF(9 + 5, 0));
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(pointer, 0);
    candle->mouseDown(button, {});
    candle->mouseUp(button + QPointF(9 + 3, 0));
    EXPECT_EQ(removed, QStringList{"button"});
}

TEST_F(CandleGestures, theHitTestReadsTheMaskTurnedAndZoomedWithTheView)
{
    // The candle's foot stands at the middle of its bottom; the top corners are clear.
    EXPECT_TRUE(candle->hits({38, 16}));
    EXPECT_FALSE(candle->hits({2, 134}));
    const auto upsideDown = make(Decoration::candle, 1, std::numbers::pi);
    EXPECT_TRUE(upsideDown->hits({38, 136 - 16}));
    EXPECT_FALSE(upsideDown->hits({38, 16 - 8}));
}

} // namespace
} // namespace nivola::decorations
