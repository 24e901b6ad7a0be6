/*
 * Steps the bubble's pop frame by frame on a manual clock and checks its scale, opacity and timer.
 * setShown() starts the motion, the clock's steps carry it on, and at rest no timer may stay
 * pending.
 */
#include "snowman/bubble_pop.h"
#include "snowman/frame_step.h"
#include "snowman/layer.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace nivola::snowman {
namespace {

TEST(BubblePop, PopsOutOfItsCornerSettlesThenShrinksAwayAndStopsItsTimer)
{
    test::ManualClock clock;
    int steps = 0;
    BubblePop pop(clock, [&] { ++steps; });
    EXPECT_FALSE(pop.onScreen());
    EXPECT_EQ(clock.pending(), 0);

    struct Row {
        bool shown;
        double fromScale;
        double toScale;
        double toOpacity;
    };
    // The second row starts from the scale where the first one rests, so their order matters.
    for (const Row& row : {Row{true, 0.85, 1, 1}, Row{false, 1, 0.85, 0}}) {
        SCOPED_TRACE(row.shown ? "popping out" : "shrinking away");
        EXPECT_DOUBLE_EQ(pop.scale(), row.fromScale);
        pop.setShown(row.shown);
        EXPECT_TRUE(pop.onScreen());
        double farthest = row.fromScale;
        double elapsed = 0;
        // The limit on elapsed ends the loop if the motion never settles; the check after it then
        // reports the failure.
        while (pop.moving() && elapsed < 2) {
            clock.advance(frameStep);
            elapsed += frameStep;
            farthest = row.shown ? std::max(farthest, pop.scale()) : std::min(farthest, pop.scale());
            if (elapsed < 0.05) {
                EXPECT_GT(pop.opacity(), 0);
                EXPECT_LT(pop.opacity(), 1);
            }
        }
        EXPECT_LT(elapsed, 0.8) << "a spring of 0.3 s settles within about half a second";
        EXPECT_EQ(pop.scale(), row.toScale);
        EXPECT_EQ(pop.opacity(), row.toOpacity);
        EXPECT_EQ(pop.onScreen(), row.shown);
        EXPECT_EQ(clock.pending(), 0) << "no timer at rest";
        if (row.shown) {
            EXPECT_GT(farthest, 1) << "a damping of 0.7 overshoots a little";
        }
    }

    // A callback after this point would mean a timer kept running at rest.
    const int stepsAtRest = steps;
    clock.advance(1);
    EXPECT_EQ(steps, stepsAtRest);
}

TEST(BubblePop, GrowsAboutTheTailsCorner)
{
    test::ManualClock clock;
    BubblePop pop(clock, [] {});
    const QPointF corner(250, 150);
    const QTransform hidden = pop.transform(corner);
    EXPECT_EQ(hidden.map(corner), corner);
    // Hidden, the scale is 0.85: (50, 50) lies (-200, -100) from the corner, which shrinks to
    // (-170, -85), so it lands on (80, 65).
    EXPECT_EQ(hidden.map(QPointF(50, 50)), corner + 0.85 * (QPointF(50, 50) - corner));

    pop.setShown(true);
    clock.advance(1);
    EXPECT_EQ(pop.transform(corner).map(QPointF(50, 50)), QPointF(50, 50));
}

} // namespace
} // namespace nivola::snowman
