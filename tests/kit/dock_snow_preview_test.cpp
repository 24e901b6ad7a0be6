/*
 * Checks the snow picture first as plain functions of phase, time and size, then as a widget. The
 * cap grows until 0.8 of the loop, holds, and fades from 0.9 to the end; the widget test picks its
 * moment from those limits. A manual clock supplies the time, while starting and stopping with
 * visibility is waited for.
 */
#include "kit/dock_snow_preview.h"
#include "kit/layer.h"
#include "support/manual_clock.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace dock_snow;

const QSizeF pictureSize(width, height);

TEST(DockSnow, TheCapGrowsHoldsAndFadesOverTheLoop)
{
    // Samples 241 points from end to end. The true peak may fall between two of them, so the
    // checks accept a small range below the maximum.
    const auto tallest = [](double growth) {
        double most = 0;
        for (int k = 0; k <= 240; ++k)
            most = std::max(most, capHeight(k / 240.0, growth, height));
        return most;
    };
    EXPECT_EQ(capGrowth(0.0), 0.0);
    EXPECT_EQ(tallest(capGrowth(0.0)), 0.0);
    EXPECT_DOUBLE_EQ(capGrowth(0.4), 0.5);
    EXPECT_EQ(capGrowth(0.8), 1.0);
    EXPECT_EQ(capGrowth(0.95), 1.0);
    // For a height of 72 the peak must lie between 8.64 and 9.36.
    EXPECT_LE(tallest(1.0), 0.13 * height + 1e-9);
    EXPECT_GT(tallest(1.0), 0.12 * height);
    EXPECT_EQ(capHeight(0.0, 1.0, height), 0.0); // nothing at the Dock's ends
    EXPECT_NEAR(capHeight(1.0, 1.0, height), 0.0, 1e-4);

    EXPECT_DOUBLE_EQ(capOpacity(0.5), 0.95);
    EXPECT_DOUBLE_EQ(capOpacity(0.9), 0.95);
    // Halfway through the fade from 0.9 to 1.0, so half of 0.95.
    EXPECT_NEAR(capOpacity(0.95), 0.475, 1e-9);
    EXPECT_NEAR(capOpacity(1.0), 0.0, 1e-9);
    // 45 s into a 6 s cycle is 7.5 loops; only the fraction counts.
    EXPECT_DOUBLE_EQ(loopPhase(6.0 * 7 + 3.0, 6.0), 0.5);
}

TEST(DockSnow, IconsStandEvenlySpacedOnTheDock)
{
    const QRectF dock = dockRect(pictureSize);
    // For the 128 x 72 picture this is 0.1 and 0.8 of the width, 0.62 and 0.28 of the height.
    // QRectF compares fuzzily, so the decimals need not match to the last bit.
    EXPECT_EQ(dock, QRectF(12.8, 44.64, 102.4, 20.16));
    const std::vector<QRectF> icons = iconRects(3, dock);
    ASSERT_EQ(icons.size(), 3u);
    const double firstGap = icons[0].left() - dock.left();
    EXPECT_NEAR(icons[1].left() - icons[0].right(), firstGap, 1e-9);
    EXPECT_NEAR(icons[2].left() - icons[1].right(), firstGap, 1e-9);
    EXPECT_NEAR(dock.right() - icons[2].right(), firstGap, 1e-9);
    EXPECT_NEAR(icons[0].height(), 0.66 * dock.height(), 1e-9);
    EXPECT_NEAR(icons[0].center().y(), dock.center().y(), 1e-9);
    EXPECT_TRUE(iconRects(0, dock).empty());
}

TEST(DockSnow, FlakesFallFromTheTopToTheDock)
{
    const QRectF dock = dockRect(pictureSize);
    for (int i = 0; i < flakeCount; ++i) {
        for (double t : {0.0, 1.3, 7.9, 100.2}) {
            const Flake f = flake(i, t, pictureSize, dock);
            EXPECT_GE(f.centre.y(), 0.0);
            EXPECT_LT(f.centre.y(), dock.top());
            EXPECT_GE(f.radius, 1.2);
            EXPECT_LE(f.radius, 2.4);
        }
    }
    // Each takes between 2 and 4 s to fall: a tenth of a second moves it by 1/40 to 1/20 of the way.
    const double moved = flake(3, 10.1, pictureSize, dock).centre.y() - flake(3, 10.0, pictureSize, dock).centre.y();
    // A flake that started again at the top between the two times gives a negative difference,
    // which says nothing about its speed. Otherwise, with the Dock's top at 44.64, it moves 1.116
    // to 2.232.
    if (moved > 0) {
        EXPECT_GE(moved, dock.top() / 40 - 1e-9);
        EXPECT_LE(moved, dock.top() / 20 + 1e-9);
    }
}

// How much of the strip just above the Dock is white: the snow cap, and now and then a flake.
int whiteAboveTheDock(const QImage& image)
{
    const QRectF dock = dockRect(pictureSize);
    int white = 0;
    // Rows 36 to 43 and columns 22 to 104, 664 pixels in all. Ten columns are left out at either
    // end, where the cap tapers to nothing.
    for (int y = int(dock.top()) - 8; y < int(dock.top()); ++y) {
        for (int x = int(dock.left()) + 10; x < int(dock.right()) - 10; ++x)
            white += image.pixelColor(x, y).lightness() > 200;
    }
    return white;
}

TEST(DockSnowPreview, DrawsTheCapAndStandsStillWhileHidden)
{
    test::ManualClock clock(600.0); // a loop's start
    QWidget window;
    // Declared after its parent so that it is destroyed first; the other way round, the window
    // would delete an object that lives on the stack.
    DockSnowPreview preview(clock, &window);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return preview.animating(); }));
    EXPECT_EQ(preview.size(), QSize(128, 72));
    EXPECT_FALSE(preview.accessibleName().isEmpty());

    const int bare = whiteAboveTheDock(preview.grab().toImage());
    // At 0.85 of the loop the cap is fully grown and has not begun to fade.
    clock.advance(0.85 * DockSnowPreview::defaultCycle);
    const int capped = whiteAboveTheDock(preview.grab().toImage());
    EXPECT_LT(bare, 60);
    EXPECT_GT(capped, 150);

    window.hide();
    // Waits for the animation to stop before noting the time, or a late frame could still move it.
    ASSERT_TRUE(test::waitUntil([&] { return !preview.animating(); }));
    const double shown = preview.shownTime();
    clock.advance(2.0);
    preview.repaint();
    EXPECT_EQ(preview.shownTime(), shown);
}

} // namespace
} // namespace nivola::kit
