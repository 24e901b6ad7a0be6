#include "decorations/layer.h"
#include "decorations/lights_drawing.h"

#include "kit/figure/canvas.h"
#include "support/canvas_probe.h"

#include <gtest/gtest.h>

namespace nivola::decorations {
namespace {

TEST(LightsDrawing, hangsABulbForEveryTwentyFivePointsOfWireAndNeverFewerThanThree)
{
    struct Row {
        double length;
        std::size_t bulbs;
    };
    const Row rows[] = {
        {110, 4}, // the shortest clamped string: 3.92 rounds up
        {260, 10}, {274.5, 11}, // 10.5 rounds away from zero
        {99.4, 3}, // 3.48
        {99.5, 4}, // 3.5
        {40, 3}, // an unclamped string still has three
    };
    for (const Row& row : rows)
        EXPECT_EQ(lightBulbs({row.length, 18, 0, 0}).size(), row.bulbs) << row.length;
}

TEST(LightsDrawing, bulbsHangEvenlyAlongTheDefaultWireLeaningWithItsSlope)
{
    const std::vector<Bulb> bulbs = lightBulbs(Stretch());
    ASSERT_EQ(bulbs.size(), 10U);
    for (std::size_t j = 0; j < bulbs.size(); ++j) {
        EXPECT_NEAR(bulbs[j].x, 18.4 + 24.8 * double(j), 1e-9) << j;
        EXPECT_EQ(bulbs[j].colour, int(j % 5)) << j;
    }
    struct Row {
        std::size_t index;
        double y;
        double tilt;
    };
    const Row rows[] = {{0, 52.58, -0.1533}, {4, 38.18, -0.0174}, {5, 38.18, 0.0174}, {9, 52.58, 0.1533}};
    for (const Row& row : rows) {
        EXPECT_NEAR(bulbs[row.index].y, row.y, 0.005) << row.index;
        EXPECT_NEAR(bulbs[row.index].tilt, row.tilt, 0.0005) << row.index;
    }
}

TEST(LightsDrawing, theWireKeepsItsLowestPointAtThirtyEight)
{
    struct Row {
        Stretch stretch;
        double leftEnd = 0;
        double rightEnd = 0;
    };
    const Row rows[] = {
        {{260, 18, 0, 0}, 56, 56}, // ends 18 above the sagging middle
        {{260, 0, 100, 0}, 38, 138}, // a straight slope rests on its left end
        {{260, 0, -60, 0}, 98, 38}, {{300, -20, 0, 0}, 38, 38}, // bowed upward: the ends are lowest
    };
    for (const Row& row : rows) {
        const LightsWire wire(row.stretch);
        EXPECT_DOUBLE_EQ(wire.start.y(), row.leftEnd);
        EXPECT_DOUBLE_EQ(wire.end.y(), row.rightEnd);
        double lowest = std::min(row.leftEnd, row.rightEnd);
        for (int step = 0; step <= 1000; ++step)
            lowest = std::min(lowest, wire.at(step / 1000.0).y());
        EXPECT_NEAR(lowest, 38, 0.001) << row.stretch.dip << ", " << row.stretch.rise;
    }
    // The sag lies exactly `dip` below the middle of the line between the ends, wherever it is shifted.
    const LightsWire shifted({400, 30, 50, 120});
    EXPECT_NEAR(shifted.at(0.5).y(), (shifted.start.y() + shifted.end.y()) / 2 - 30, 1e-9);
}

TEST(LightsDrawing, aLevelBulbHangsStraightAndASlopedOneLeansBySixTenthsOfTheSlope)
{
    // With no dip the wire is a straight line, so every bulb shares its slope.
    const std::vector<Bulb> level = lightBulbs({300, 0, 0, 0});
    const std::vector<Bulb> sloped = lightBulbs({300, 0, 288, 0});
    for (const Bulb& bulb : level)
        EXPECT_DOUBLE_EQ(bulb.tilt, 0);
    for (const Bulb& bulb : sloped)
        EXPECT_NEAR(bulb.tilt, 0.6 * std::atan2(288, 288), 1e-9);
}

TEST(LightsDrawing, eachLitPartLightsEveryOtherBulb)
{
    const std::vector<Bulb> bulbs = lightBulbs(Stretch());
    for (const int parity : {0, 1}) {
        Canvas canvas(QSizeF(260, 64), 2);
        drawLitBulbs(canvas, parity, Stretch());
        const QImage image = canvas.takeImage();
        for (std::size_t j = 0; j < bulbs.size(); ++j) {
            // The middle of the bulb's glass, below the wire.
            const QPointF glass(
                bulbs[j].x - 13.5 * std::sin(bulbs[j].tilt), bulbs[j].y - 13.5 * std::cos(bulbs[j].tilt));
            const double alpha = test::alphaAt(image, glass);
            if (int(j % 2) == parity)
                EXPECT_GT(alpha, 0.95) << "bulb " << j << " of parity " << parity;
            else
                EXPECT_EQ(alpha, 0) << "bulb " << j << " of parity " << parity;
        }
    }
}

} // namespace
} // namespace nivola::decorations
