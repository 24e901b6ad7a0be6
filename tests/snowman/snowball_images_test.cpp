/*
 * Paints snowballs off screen and compares the pixels with expected colours, sizes and empty
 * places. The painter's routines are first tried alone on canvases just as large as the ball, then
 * SnowballImages::paint is tried as a whole, with its body, specks, back and front pictures.
 * Points given to the colour and alpha probes count upwards from the bottom left, so a height of
 * 1.35r is above the ball's middle. The tests share no state. The last one goes through the looks
 * to find drawings that reach the border of their canvas.
 */
#include "snowman/layer.h"
#include "snowman/snowball_images.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "snowman/desk_printers.h"
#include "snowman/snowball_painter.h"
#include "snowman/snowman_painter.h"
#include "support/canvas_probe.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace nivola::snowman {
namespace {

using test::alphaAt;
using test::colourAt;
using test::near;

// The canvas is exactly 2r wide, without a margin, so the ball's centre is at (r, r) in points
// whatever the scale.
QImage ballImage(double r, double scale)
{
    Canvas canvas(QSizeF(2 * r, 2 * r), scale);
    drawSnowball(canvas, r);
    return canvas.takeImage();
}

QImage speckImage(std::uint64_t seed, double r)
{
    // No ball is painted underneath, so probes see the specks' own colour and alpha, and the gaps
    // between them stay transparent.
    Canvas canvas(QSizeF(2 * r, 2 * r), 2);
    drawSpecks(canvas, seed, r);
    return canvas.takeImage();
}

// The first pixel of the picture's outermost ring that holds anything.
std::optional<QPoint> inkOnTheEdge(const QImage& image)
{
    // A null image has a width and height of 0, which makes both ends -1. Neither loop then runs,
    // and the result is the same as for an empty border.
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    // The top and bottom rows come first, then the left and right columns. Ink there means that a
    // drawing touches the border and may have been cut off.
    for (int x = 0; x <= right; ++x) {
        for (const int y : {0, bottom}) {
            if (image.pixelColor(x, y).alpha() != 0)
                return QPoint(x, y);
        }
    }
    for (int y = 0; y <= bottom; ++y) {
        for (const int x : {0, right}) {
            if (image.pixelColor(x, y).alpha() != 0)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

TEST(SnowballPainter, TheBallIsLitFromTheUpperLeftShadedBelowAndOutlined)
{
    constexpr double r = 40;
    const QImage ball = ballImage(r, 2);
    EXPECT_TRUE(near(colourAt(ball, {0.7 * r, 1.35 * r}), rgb(1, 1, 1))) << "the light's centre";
    // Between the last two gradient colours, under the blue shade of the lower half.
    EXPECT_TRUE(near(colourAt(ball, {r, 0.1 * r}), rgb(0.718, 0.774, 0.874)));
    EXPECT_TRUE(near(colourAt(ball, {r, 1.5 * r}), rgb(0.96, 0.975, 1), 0.03)) << "no shade on the upper half";
    // (1, 1) is 39 · √2, about 55 pt, from the centre at (40, 40), so it lies outside the radius
    // of 40.
    EXPECT_EQ(alphaAt(ball, {1, 1}), 0) << "a round ball in its square";

    // Fine pixels resolve the outline: 1 pt wide, from 0.3 pt inside the square's edge.
    const QImage fine = ballImage(r, 10);
    // At scale 10 a pixel is 0.1 pt wide: 0.35 falls in the pixel from 0.3 to 0.4, the outline's
    // first, and 0.25 in the one before it.
    EXPECT_TRUE(near(colourAt(fine, {r, 0.35}), rgb(0.45, 0.53, 0.66, 0.35)));
    EXPECT_EQ(alphaAt(fine, {r, 0.25}), 0);
    EXPECT_TRUE(near(colourAt(fine, {0.35, r}), rgb(0.45, 0.53, 0.66, 0.35)));
}

TEST(SnowballPainter, SpecksFollowTheirSeed)
{
    constexpr double r = 40;
    // Where the generator puts three specks of seed 7 (one white, one blue-grey, one white).
    const QImage specks = speckImage(7, r);
    EXPECT_TRUE(near(colourAt(specks, {8.75, 41.33}), rgb(1, 1, 1, 0.7)));
    EXPECT_TRUE(near(colourAt(specks, {37.65, 56.35}), rgb(0.6, 0.68, 0.8, 0.148)));
    EXPECT_TRUE(near(colourAt(specks, {41.13, 12.63}), rgb(1, 1, 1, 0.7)));
    EXPECT_EQ(alphaAt(specks, {r, 70}), 0);

    EXPECT_EQ(speckImage(7, r), specks) << "the same seed draws the same specks";
    // Seed 0 becomes 1 when its lowest bit is set, so both runs start alike. Seed 8 becomes 9 and
    // must still differ from 7.
    EXPECT_EQ(speckImage(0, r), speckImage(1, r)) << "the seed's lowest bit is always set";
    EXPECT_NE(speckImage(8, r), specks);
    // Both seeds are even and differ in bit 63 alone, so equal pictures would mean that this bit
    // is lost.
    EXPECT_NE(speckImage(0xFFFF'FFFF'FFFF'FFFEULL, r), speckImage(0x7FFF'FFFF'FFFF'FFFEULL, r)) << "the top bits count";
}

TEST(SnowballImages, EachDecorGetsItsPicturesAtTheScreensScale)
{
    const SnowmanLook look;
    struct Case {
        SnowballDecor decor;
        double r = 0;
        double scale = 0;
        int ballPixels = 0;
        int squarePixels = 0; // 0: no back or front
        bool back = false;
    };
    // For r 20 at scale 2 the ball takes 2 · 20 · 2 = 80 pixels. The head's margin is 19 + 2 = 21
    // pt, which makes its square 2 · (20 + 21) · 2 = 164 pixels. For r 10.3 at scale 1.5 the
    // ball's 30.9 pixels become 31 and the head's 66.255 become 67.
    const Case cases[]{
        // Margins of 0.95r and 1.1r, and 2 pt for lines on small balls.
        {SnowballDecor::head(look), 20, 2, 80, 164, false},
        {SnowballDecor::body(look), 20, 2, 80, 176, true},
        {SnowballDecor::plain(), 20, 2, 80, 0, false},
        // Parts of a pixel round up.
        {SnowballDecor::head(look), 10.3, 1.5, 31, 67, false},
        {SnowballDecor::body(look), 10.3, 1.5, 31, 71, true},
    };
    for (const Case& c : cases) {
        const SnowballImages images = SnowballImages::paint(c.decor, c.r, c.scale, 1);
        const std::string what = std::to_string(int(c.decor.kind)) + " r " + std::to_string(c.r);
        // Body and specks have the ball's tight square, while front and back have the wider one
        // that includes the margin.
        for (const QImage* image : {&images.body, &images.specks}) {
            EXPECT_EQ(image->size(), QSize(c.ballPixels, c.ballPixels)) << what;
            EXPECT_EQ(image->devicePixelRatio(), c.scale) << what;
            EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied) << what;
        }
        // A null QImage has the size (0, 0), whereas QSize() is (-1, -1), so the zeros are spelt
        // out.
        EXPECT_EQ(images.front.size(), c.squarePixels ? QSize(c.squarePixels, c.squarePixels) : QSize(0, 0)) << what;
        EXPECT_EQ(images.back.isNull(), !c.back) << what;
        if (c.back) {
            EXPECT_EQ(images.back.size(), images.front.size()) << what;
        }
    }

    EXPECT_EQ(snowballMargin(SnowballDecor::Kind::plain, 20), 3);
    EXPECT_EQ(snowballMargin(SnowballDecor::Kind::plain, 40), 4);
    // A radius of 0 has to give four null pictures.
    const SnowballImages nothing = SnowballImages::paint(SnowballDecor::body(look), 0, 2, 1);
    EXPECT_TRUE(nothing.body.isNull() && nothing.specks.isNull() && nothing.back.isNull() && nothing.front.isNull());
}

TEST(SnowballImages, TheLookGoesOnTheRightLayers)
{
    constexpr double r = 30;
    SnowmanLook look;
    look.face = SnowmanLook::Face::love;
    look.arms = SnowmanLook::Arms::waving;

    const SnowballImages head = SnowballImages::paint(SnowballDecor::head(look), r, 2, 1);
    // The margin surrounds the ball on all sides, so the centre is at r plus the margin in both
    // directions.
    const double headMiddle = r + snowballMargin(SnowballDecor::Kind::head, r);
    EXPECT_TRUE(
        near(colourAt(head.front, QPointF(headMiddle - 0.30 * r, headMiddle + 0.20 * r)), rgb(0.90, 0.12, 0.25)))
        << "the face's heart eye";
    EXPECT_TRUE(head.back.isNull());

    const SnowballImages body = SnowballImages::paint(SnowballDecor::body(look), r, 2, 1);
    const double bodyMiddle = r + snowballMargin(SnowballDecor::Kind::body, r);
    const auto bodyAt = [&](double a, double b) { return QPointF(bodyMiddle + a * r, bodyMiddle + b * r); };
    EXPECT_TRUE(near(colourAt(body.back, bodyAt(0.915, 0.835)), woodColor())) << "the raised arm, behind";
    // The same point is probed on both layers: wood behind and nothing in front shows that the arm
    // went to the back alone.
    EXPECT_EQ(alphaAt(body.front, bodyAt(0.915, 0.835)), 0);
    for (const double height : buttonHeights)
        EXPECT_TRUE(near(colourAt(body.front, bodyAt(0, height)), coalColor())) << "neckwear: buttons at " << height;
    EXPECT_EQ(alphaAt(body.back, bodyAt(0, 0.10)), 0);

    look.outfit.reset();
    const SnowballImages noOutfit = SnowballImages::paint(SnowballDecor::body(look), r, 2, 1);
    EXPECT_TRUE(near(colourAt(noOutfit.front, bodyAt(0, 0.10)), coalColor())) << "no outfit: buttons";
    // The medallion takes the top button's place.
    look.outfit = SnowmanLook::Outfit::goldChain;
    const SnowballImages chained = SnowballImages::paint(SnowballDecor::body(look), r, 2, 1);
    // This point held a coal button in the picture without an outfit, so another colour shows that
    // the button gave way.
    EXPECT_FALSE(near(colourAt(chained.front, bodyAt(0, 0.10)), coalColor()));
}

// The case of `ordinal`, or none for 12.
template <typename Case>
std::optional<Case> caseOrNone(int ordinal)
{
    // The cast needs enumerators numbered from 0 to 11 without gaps.
    return ordinal < 12 ? std::optional(Case(ordinal)) : std::nullopt;
}

// Every look, head and body, on a small ball where line floors dominate and on a large one.
TEST(SnowballImages, TheirCanvasesHoldEveryDrawing)
{
    constexpr int arms = 12;
    constexpr int faces = 12;
    constexpr int choices = 13; // the twelve hats or outfits, and none
    for (const auto& [r, scale] : {std::pair{4.0, 1.0}, {30.0, 2.0}}) {
        for (int outfit = 0; outfit < choices; ++outfit) {
            // A new look for each outfit puts hat and face back to their defaults before the
            // bodies are painted.
            SnowmanLook look;
            look.outfit = caseOrNone<SnowmanLook::Outfit>(outfit);
            for (int arm = 0; arm < arms; ++arm) {
                look.arms = SnowmanLook::Arms(arm);
                const SnowballImages body = SnowballImages::paint(SnowballDecor::body(look), r, scale, 1);
                EXPECT_EQ(inkOnTheEdge(body.back), std::nullopt) << "back of " << ::testing::PrintToString(look);
                EXPECT_EQ(inkOnTheEdge(body.front), std::nullopt) << "front of " << ::testing::PrintToString(look);
            }
            for (int hat = 0; hat < choices; ++hat) {
                look.hat = caseOrNone<SnowmanLook::Hat>(hat);
                // Turning the face along with hat and outfit saves a loop: over the 13 outfits a
                // given hat meets all 12 faces. Hat 3 with outfit 10 gets face 13 % 12 = 1.
                look.face = SnowmanLook::Face((hat + outfit) % faces);
                const SnowballImages head = SnowballImages::paint(SnowballDecor::head(look), r, scale, 1);
                EXPECT_EQ(inkOnTheEdge(head.front), std::nullopt) << "head of " << ::testing::PrintToString(look);
            }
        }
    }

    // The lantern's glow reaches 2.06r from the body's centre, past the 1.75r of its other items.
    SnowmanLook lantern;
    lantern.arms = SnowmanLook::Arms::lantern;
    constexpr double r = 30;
    const QImage front = SnowballImages::paint(SnowballDecor::body(lantern), r, 2, 1).front;
    const double middle = r + snowballMargin(SnowballDecor::Kind::body, r);
    // 2.0r is just inside the glow's reach, so ink here shows that the glow was painted. The
    // border check alone would also pass without it.
    EXPECT_GT(alphaAt(front, QPointF(middle + 2.0 * r, middle + 0.12 * r)), 0);
}

} // namespace
} // namespace nivola::snowman
