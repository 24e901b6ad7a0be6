/*
 * Checks the drawn pictures of the sleigh, the reindeer and Santa's arm by their pixel sizes and
 * by the colour or alpha at chosen points. Points are given in the figure's own units with y up,
 * not in pixels. Freshly drawn pictures are tested beside the shared stills, which differ in what
 * they include.
 */
#include "kit/figure/rgb.h"
#include "support/canvas_probe.h"
#include "visitors/layer.h"
#include "visitors/santa/santa_figure.h"

#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

const QColor red = rgb(0.8, 0.13, 0.16);
const QColor hatWhite = rgb(0.98, 0.98, 1);
const QColor coat = rgb(0.55, 0.36, 0.21);

TEST(SantaFigure, TheSleighCarriesSantaOnlyWhenAsked)
{
    const QImage with = santa_figure::sleigh(true, 3);
    const QImage empty = santa_figure::sleigh(false, 3);
    // 266 by 86 points at three pixels a point.
    EXPECT_EQ(with.size(), QSize(798, 258));
    EXPECT_EQ(empty.size(), QSize(798, 258));
    // Santa's coat above the sleigh's side in one; the sack and the runner in both.
    EXPECT_TRUE(test::near(test::colourAt(with, {52, 52}), red));
    EXPECT_EQ(test::alphaAt(empty, {52, 52}), 0);
    // The shared still has him in it, his arm at rest, and no reindeer.
    const QImage& still = santa_figure::sleighPicture();
    EXPECT_EQ(still.size(), QSize(798, 258));
    // Here the alpha is checked and not the red, because the arm covers the coat at this point.
    EXPECT_GT(test::alphaAt(still, {52, 52}), 0.9) << "Santa, his arm over his coat";
    // The mitten sits 28.5 above the shoulder, the same height at which the arm's own picture has
    // it.
    EXPECT_TRUE(test::near(
        test::colourAt(still, {santa_figure::shoulder.x(), santa_figure::shoulder.y() + 28.5}), rgb(0.13, 0.52, 0.3)))
        << "the mitten";
    // The same spot on a reindeer's body that is expected to be coat brown in the team picture.
    EXPECT_EQ(test::alphaAt(still, {santa_figure::deerOffsets[1] + 26, santa_figure::deerY + 36}), 0);
    EXPECT_TRUE(test::near(test::colourAt(empty, {24, 44}), rgb(0.8, 0.85, 0.94))) << "the sack's shade";
    EXPECT_TRUE(test::near(test::colourAt(empty, {40, 6}), rgb(0.95, 0.74, 0.25)));
}

TEST(SantaFigure, OnlyTheLeaderWearsTheHat)
{
    const QPointF hat{47, 56}; // inside the hat's red, above the head
    EXPECT_TRUE(test::near(test::colourAt(santa_figure::deer(true, 3), hat), red));
    EXPECT_FALSE(test::near(test::colourAt(santa_figure::deer(false, 3), hat), red));

    const QImage& team = santa_figure::teamPicture();
    // The sleigh picture's 266 by 86 points again, here at two pixels a point.
    EXPECT_EQ(team.size(), QSize(532, 172));
    for (const double x : santa_figure::deerOffsets) {
        SCOPED_TRACE(x);
        // An exact comparison of doubles, so leaderX must be the very value that stands in
        // deerOffsets.
        const bool leader = x == santa_figure::leaderX;
        EXPECT_EQ(test::near(test::colourAt(team, {x + hat.x(), santa_figure::deerY + hat.y()}), red), leader);
        EXPECT_TRUE(test::near(test::colourAt(team, {x + 26, santa_figure::deerY + 36}), coat)) << "the body";
    }
    // The shared stills of a reindeer split at its neck, and never wear the hat.
    EXPECT_EQ(santa_figure::deerBodyPicture().size(), QSize(174, 198));
    // Around the neck the body's still is already empty while the head's still has coat, so the
    // two must be drawn together for a whole animal.
    EXPECT_EQ(test::alphaAt(santa_figure::deerBodyPicture(), {47, 50}), 0);
    EXPECT_TRUE(test::near(test::colourAt(santa_figure::deerHeadPicture(), {47, 48}), coat));
    EXPECT_FALSE(test::near(test::colourAt(santa_figure::deerHeadPicture(), hat), red));
}

TEST(SantaFigure, TheArmPointsUpFromItsShoulder)
{
    const QImage arm = santa_figure::arm(3);
    EXPECT_EQ(arm.size(), QSize(42, 102));
    // x 7 is the middle of the picture, which is 42 / 3 = 14 points wide.
    EXPECT_TRUE(test::near(test::colourAt(arm, {7, 28.5}), rgb(0.13, 0.52, 0.3))) << "the mitten at the top";
    EXPECT_TRUE(test::near(test::colourAt(arm, {7, 12}), rgb(0.88, 0.17, 0.2))) << "the sleeve";
    EXPECT_EQ(test::alphaAt(arm, {1, 2}), 0);
}

} // namespace
} // namespace nivola::visitors
