/*
 * Checks the wind glyph as bare geometry and the row of tiles built on it as live widgets. Clicks
 * and hand-made enter and leave events go to single tiles, and the picker is then asked for the
 * outcome: the picked wind, the hovered tile, the caption and the tooltip. Hover growth runs on
 * the manual clock, so the clock is advanced before a scale or a grown border is measured.
 */
#include "core/click_label.h"
#include "kit/layer.h"
#include "kit/wind_glyph.h"
#include "kit/wind_tiles.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

// The slant of a streak: its sideways run per unit of fall; positive leans right (y down).
double lean(const QLineF& streak)
{
    // The streak must have some fall, as a level one would divide by zero. A run of -9 over a fall
    // of 20 gives -0.45.
    return streak.dx() / streak.dy();
}

TEST(WindGlyph, StreaksSlantAndGrowWithTheWind)
{
    struct Case {
        Wind wind;
        // One lean for each streak, in the glyph's order; the loop below uses the streak's index
        // here, so a glyph may not have more than five.
        std::array<double, 5> leans;
        double length; // times the box's height
    };
    const Case cases[]{
        {Wind::none, {0, 0, 0, 0, 0}, 0.24},
        {Wind::gentleLeft, {-0.45, -0.45, -0.45, -0.45, -0.45}, 0.24},
        {Wind::gentleRight, {0.45, 0.45, 0.45, 0.45, 0.45}, 0.24},
        {Wind::strongLeft, {-0.95, -0.95, -0.95, -0.95, -0.95}, 0.3},
        {Wind::strongRight, {0.95, 0.95, 0.95, 0.95, 0.95}, 0.3},
        {Wind::changing, {0.7, -0.7, 0.7, -0.7, 0.7}, 0.24},
    };
    // The box is off the origin and twice as wide as high, so a forgotten offset or a length taken
    // from the width would show. With a height of 50, the lengths are 12 for 0.24 and 15 for 0.3.
    const QRectF box(10, 20, 100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.wind).toStdString());
        const auto streaks = windGlyph(c.wind, box);
        for (std::size_t i = 0; i < streaks.size(); ++i) {
            EXPECT_NEAR(lean(streaks[i]), c.leans[i], 1e-9);
            // The length is measured along the streak, so a streak that leans more falls less: at
            // a lean of 0.45, a length of 12 leaves a fall of about 10.9.
            EXPECT_NEAR(streaks[i].length(), c.length * box.height(), 1e-9);
            EXPECT_GT(streaks[i].dy(), 0); // drawn downward
        }
        // Centred on their points: the third streak on the middle of the box's width.
        EXPECT_NEAR(streaks[2].center().x(), box.left() + 0.5 * box.width(), 1e-9);
        // In numbers, the third streak is centred on (60, 46) and the fourth stands at x = 36.
        EXPECT_NEAR(streaks[2].center().y(), box.top() + 0.52 * box.height(), 1e-9);
        EXPECT_NEAR(streaks[3].center().x(), box.left() + 0.26 * box.width(), 1e-9);
    }
}

TEST(WindGlyph, TheMenusArrowIsLaidOutTwoPointsLargerAllRound)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The middle streak is centred on x = 8, the line between pixel columns 7 and 8, so its ink is
    // shared by both and their reds are added up below.
    drawWindArrow(painter, Wind::none, QRectF(0, 0, 16, 16), Qt::red);
    painter.end();
    // The middle streak stands at x = -2 + 0.5 * 20 = 8, from y 8.4 - 2.4 to 8.4 + 2.4.
    EXPECT_GT(image.pixelColor(7, 8).red() + image.pixelColor(8, 8).red(), 200);
    // Row 14 lies below the streak's end at 10.8, so the picture is still clear there.
    EXPECT_EQ(image.pixelColor(8, 14).alpha(), 0);
}

// A tile's square in the picker's coordinates.
QRectF faceOf(const WindTile* tile)
{
    return tile->face().translated(tile->pos());
}

class WindTilesTest : public ::testing::Test {
protected:
    // Sends the event straight to the tile, so no real pointer is needed and a test decides in
    // which order two tiles hear of enter and leave.
    void hover(WindTile* tile, bool enter)
    {
        if (enter) {
            QEnterEvent event(QPointF(5, 5), QPointF(5, 5), tile->mapToGlobal(QPointF(5, 5)));
            QApplication::sendEvent(tile, &event);
        } else {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(tile, &event);
        }
    }

    test::ManualClock clock;
};

TEST_F(WindTilesTest, CompactTilesBelowFortyPoints)
{
    struct Case {
        double side;
        double radius;
        int spacing;
    };
    // 36 gets the compact radius and gap, while 40 itself already gets the roomy ones: the limit
    // belongs to the larger tiles.
    for (const Case& c : {Case{36, 8, 5}, Case{40, 12, 10}, Case{56, 12, 10}}) {
        SCOPED_TRACE(c.side);
        WindTiles tiles(Wind::none, c.side, false, false, clock);
        tiles.show();
        EXPECT_EQ(WindTile::cornerRadius(c.side), c.radius);
        const QRectF first = faceOf(tiles.tile(Wind::none));
        const QRectF second = faceOf(tiles.tile(Wind::gentleLeft));
        EXPECT_EQ(first.width(), c.side);
        // With QRectF, right() is left() plus the width, so the difference is the plain gap,
        // without the one-off of QRect.
        EXPECT_EQ(second.left() - first.right(), c.spacing);
        // The tile for changing wind shares the first one's top, so the tiles have not wrapped
        // onto another line.
        EXPECT_EQ(faceOf(tiles.tile(Wind::changing)).top(), first.top());
    }
}

TEST_F(WindTilesTest, TappingATileNamesItAndPicksIt)
{
    WindTiles tiles(Wind::strongLeft, 40, true, false, clock);
    tiles.show();
    QSignalSpy picked(&tiles, &WindTiles::windPicked);
    // The label outlives a click and is shared beyond this picker, so it is cleared to make sure
    // that the next click sets it.
    lastClickLabel().reset();
    QTest::mouseClick(tiles.tile(Wind::gentleRight), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(lastClickLabel(), u"wind gentleRight"_s);
    EXPECT_EQ(tiles.wind(), Wind::gentleRight);
    EXPECT_EQ(tiles.captionText(), u"Breeze to the right"_s);

    // The current wind again: named and picked again all the same.
    lastClickLabel().reset();
    QTest::mouseClick(tiles.tile(Wind::gentleRight), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(lastClickLabel(), u"wind gentleRight"_s);
    // The signal counts taps, not changes: the second tap left the wind as it was and was still
    // reported.
    EXPECT_EQ(picked.count(), 2);
    EXPECT_EQ(tiles.tile(Wind::gentleRight)->accessibleName(), u"wind gentleRight"_s);

    // A corner outside the rounded tile is no hit.
    QTest::mouseClick(tiles.tile(Wind::none), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(picked.count(), 2);
}

TEST_F(WindTilesTest, OnlyTheLastTileEnteredShowsItsName)
{
    WindTiles tiles(Wind::none, 40, true, false, clock);
    tiles.show();
    hover(tiles.tile(Wind::gentleLeft), true);
    EXPECT_EQ(tiles.hovered(), Wind::gentleLeft);
    // Straight to the next tile: its enter may come before the old tile's leave.
    hover(tiles.tile(Wind::strongLeft), true);
    hover(tiles.tile(Wind::gentleLeft), false);
    // The late leave comes from a tile that is no longer the hovered one, so it must not clear the
    // newer hover.
    EXPECT_EQ(tiles.hovered(), Wind::strongLeft);
    EXPECT_TRUE(tiles.tile(Wind::strongLeft)->hovered());
    EXPECT_FALSE(tiles.tile(Wind::gentleLeft)->hovered());
    EXPECT_EQ(tiles.captionText(), u"Strong wind to the left"_s);
    ASSERT_NE(tiles.tooltip(), nullptr);
    // The tooltip's geometry is in screen coordinates, so the tile's square is moved there by the
    // picker's own position.
    const QRectF tile = faceOf(tiles.tile(Wind::strongLeft)).translated(tiles.mapToGlobal(QPointF()));
    EXPECT_EQ(tiles.tooltip()->geometry().top(), tile.top() - int(WindTiles::tooltipLift));
    // The centre of an integer rectangle is rounded to a whole point, hence the tolerance of 1.
    EXPECT_NEAR(tiles.tooltip()->geometry().center().x(), tile.center().x(), 1);

    clock.advance(1.0);
    EXPECT_NEAR(tiles.tile(Wind::strongLeft)->scale(), 1.04, 1e-3);
    hover(tiles.tile(Wind::strongLeft), false);
    EXPECT_EQ(tiles.hovered(), std::nullopt);
    // The tooltip goes with the hover, so a pointer got from tooltip() should not be kept across a
    // leave.
    EXPECT_EQ(tiles.tooltip(), nullptr);
    // Without a hovered tile, the caption falls back to the name of the current wind.
    EXPECT_EQ(tiles.captionText(), u"No wind"_s);
}

TEST_F(WindTilesTest, ThePickedTileIsBlackOnWhiteWithoutABorder)
{
    for (bool onPicture : {false, true}) {
        SCOPED_TRACE(onPicture);
        WindTiles tiles(Wind::none, 48, false, onPicture, clock);
        tiles.show();
        // The tile widget is larger than its square by this margin, so the square starts at (room,
        // room) in the grabbed picture and samples are offset by it.
        const int room = WindTile::room(48);
        const QImage picked = tiles.tile(Wind::none)->grab().toImage();
        EXPECT_EQ(picked.pixelColor(room + 24, room + 0), QColor(Qt::white)); // fill, on the border's line
        // The upright middle streak runs down x = 24 around y = 0.52 * 48.
        const QColor streak = picked.pixelColor(room + 24, room + 25);
        EXPECT_LT(streak.lightness(), 60);
        const QImage other = tiles.tile(Wind::strongRight)->grab().toImage();
        // The same spot on a tile that is not picked must differ, or the white above would prove
        // nothing.
        EXPECT_NE(other.pixelColor(room + 24, room + 0), QColor(Qt::white));
    }
}

// Hovered, a tile grows by 4 % about its centre, its border with it: the border shows whole, just
// outside the tile's square on every side, and nothing of it is cut off.
TEST_F(WindTilesTest, AHoveredTileShowsItsWholeBorder)
{
    for (const double side : {36.0, 48.0}) {
        SCOPED_TRACE(side);
        WindTiles tiles(Wind::none, side, false, false, clock);
        tiles.show();
        WindTile* tile = tiles.tile(Wind::gentleRight);
        hover(tile, true);
        clock.advance(1.0);
        // The growth adds 2 % of the side at each edge: 0.72 points for 36 and 0.96 for 48. That
        // is less than one pixel, so the grown border is looked for in the first pixel outside the
        // square.
        ASSERT_NEAR(tile->scale(), 1.04, 1e-3);
        const QImage shown = tiles.grab().toImage();
        // As a QRect, right() and bottom() are the last pixels inside, so adding 1 gives the first
        // pixel outside, just as taking 1 from left() and top() does.
        const QRect face = faceOf(tile).toRect();
        const QPoint middle = face.center();
        struct Side {
            const char* name = nullptr;
            QPoint justOutside;
            QPoint beyond; // where the picker's background shows
        };
        // For the top and bottom edges, the background is read in the same row as the border, 3
        // pixels left of the tile.
        const Side sides[]{
            {"left", QPoint(face.left() - 1, middle.y()), QPoint(face.left() - 3, middle.y())},
            {"right", QPoint(face.right() + 1, middle.y()), QPoint(face.right() + 3, middle.y())},
            {"top", QPoint(middle.x(), face.top() - 1), QPoint(face.left() - 3, face.top() - 1)},
            {"bottom", QPoint(middle.x(), face.bottom() + 1), QPoint(face.left() - 3, face.bottom() + 1)},
        };
        for (const Side& edge : sides) {
            const int background = shown.pixelColor(edge.beyond).lightness();
            // Compared with the background near the same edge, so the check holds for whatever
            // shade the picker has: the border must be more than 40 darker, and an edge cut off
            // would show the background itself.
            EXPECT_LT(shown.pixelColor(edge.justOutside).lightness(), background - 40) << edge.name;
        }
    }
}

} // namespace
} // namespace nivola::kit
