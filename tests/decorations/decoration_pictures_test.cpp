#include "decorations/decoration_pictures.h"
#include "decorations/layer.h"

#include "decorations/decoration_icons.h"
#include "decorations/decoration_part.h"
#include "kit/figure/rgb.h"
#include "support/canvas_probe.h"

#include <gtest/gtest.h>

namespace nivola::decorations {
namespace {

using test::alphaAt;
using test::colourAt;
using test::near;

TEST(DecorationPictures, areTheirSizeInPointsTimesTheScaleRoundedUp)
{
    struct Row {
        Decoration kind{};
        double scale = 0;
        QSize image;
        QSize body;
    };
    const Row rows[] = {
        {Decoration::candle, 1, {52, 112}, {76, 136}},
        {Decoration::candle, 2, {104, 224}, {152, 272}},
        {Decoration::lights, 2, {520, 128}, {568, 176}},
        {Decoration::star, 2, {144, 144}, {192, 192}},
        {Decoration::owl, 1.5, {120, 150}, {156, 186}},
        {Decoration::boat, 0.01, {1, 1}, {2, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rawValue(row.kind).toStdString() + " at " + std::to_string(row.scale));
        const QImage image = decorationImage(row.kind, std::nullopt, row.scale);
        const QImage body = decorationBodyImage(row.kind, std::nullopt, row.scale);
        EXPECT_EQ(image.size(), row.image);
        EXPECT_EQ(body.size(), row.body);
        EXPECT_EQ(image.devicePixelRatio(), row.scale);
        const DecorationPart part = decorationParts(Decoration::campfire).front();
        EXPECT_EQ(decorationPartImage(part, row.kind, std::nullopt, row.scale).size(), row.body);
    }
    for (const double scale : {0.0, -1.0, std::nan("")}) {
        EXPECT_TRUE(decorationImage(Decoration::candle, std::nullopt, scale).isNull()) << scale;
        EXPECT_TRUE(decorationBodyImage(Decoration::candle, std::nullopt, scale).isNull()) << scale;
    }
}

TEST(DecorationPictures, theStillPictureLaysPartsBehindAndOverTheBody)
{
    const QImage candle = decorationImage(Decoration::candle, std::nullopt, 2);
    // The melted pool lies inside the glow: the glow is under the body, the flame's core over it.
    EXPECT_TRUE(near(colourAt(candle, {28, 74}), rgb(0.78, 0.12, 0.16), 0.02));
    EXPECT_TRUE(near(colourAt(candle, {26, 90}), rgb(1, 1, 0.92), 0.02));
    // The reindeer's nose comes with its part.
    EXPECT_GT(alphaAt(decorationImage(Decoration::reindeer, std::nullopt, 2), {101, 74}), 0.9);
}

TEST(DecorationPictures, theBodyPictureSitsInTheMarginWithAShadowAndNoParts)
{
    const QImage star = decorationBodyImage(Decoration::star, std::nullopt, 2);
    const QImage still = decorationImage(Decoration::star, std::nullopt, 2);
    // Between two points of the star its glow shows in the still picture; the body shows at
    // most its dark shadow there.
    EXPECT_GT(alphaAt(still, {36, 16}), 0.2);
    EXPECT_LT(colourAt(star, QPointF(36, 16) + QPointF(12, 12)).redF(), 0.2);
    // The star's centre, moved by the margin, and the shadow under its lowest points.
    EXPECT_TRUE(near(colourAt(star, {48, 48}), colourAt(still, {36, 36}), 0.02));
    const QColor shadow = colourAt(star, QPointF(17.2, 7) + QPointF(12, 12));
    EXPECT_GT(shadow.alphaF(), 0.05);
    EXPECT_LT(shadow.redF(), 0.2);
}

TEST(DecorationPictures, aPartPictureIsThatPartAloneOnTheCanvas)
{
    const DecorationPart flame = decorationParts(Decoration::candle).at(1);
    const QImage image = decorationPartImage(flame, Decoration::candle, std::nullopt, 2);
    EXPECT_TRUE(near(colourAt(image, QPointF(26, 90) + QPointF(12, 12)), rgb(1, 1, 0.92), 0.02));
    EXPECT_EQ(alphaAt(image, QPointF(28, 74) + QPointF(12, 12)), 0) << "no body";
}

TEST(DecorationPictures, theHitMaskHoldsTheBodyAndSolidPartsBottomRowFirst)
{
    const DecorationMask candle = decorationMask(Decoration::candle);
    EXPECT_EQ(candle.width, 76);
    EXPECT_EQ(candle.height, 136);
    EXPECT_EQ(candle.alpha.size(), 10336U);
    const auto byte
        = [](const DecorationMask& mask, QPointF natural) { return mask.at(natural.x() + 12, natural.y() + 12); };
    EXPECT_EQ(byte(candle, {26, 90}), 255) << "the flame";
    EXPECT_EQ(byte(candle, {26, 112}), 0) << "the glow above the flame";
    EXPECT_EQ(byte(candle, {26, 40}), 255) << "the candle";
    EXPECT_EQ(candle.alpha[std::size_t(52 * 76 + 38)], 255) << "the candle, by index";

    // Steam shows in the picture and cannot be clicked.
    EXPECT_GT(alphaAt(decorationImage(Decoration::cocoa, std::nullopt, 1), {26, 73}), 0.3);
    EXPECT_EQ(byte(decorationMask(Decoration::cocoa), {26, 73}), 0);

    // The bauble hangs from its thread: the knot is near the top row, the ball near the bottom.
    const DecorationMask bauble = decorationMask(Decoration::redBauble);
    EXPECT_GT(byte(bauble, {30, 124.5}), 200);
    EXPECT_EQ(byte(bauble, {30, 3}), 0);
    EXPECT_EQ(byte(bauble, {5, 120}), 0);
    EXPECT_EQ(bauble.at(-1, 20), 0);
    EXPECT_EQ(bauble.at(20, 1e9), 0);

    // A string of lights whose height is not whole rounds its mask up.
    const Stretch stretch{300.5, 34, 40, 0};
    const DecorationMask lights = decorationMask(Decoration::lights, stretch);
    const QSizeF canvas = decorationCanvasSize(Decoration::lights, stretch);
    EXPECT_EQ(lights.width, int(std::ceil(canvas.width())));
    EXPECT_EQ(lights.height, int(std::ceil(canvas.height())));
    EXPECT_EQ(lights.alpha.size(), std::size_t(lights.width * lights.height));
}

TEST(DecorationIcons, areDrawnOnceAtTheirNaturalSize)
{
    const QImage& lights = DecorationIcons::icon(Decoration::lights);
    EXPECT_EQ(lights.deviceIndependentSize(), QSizeF(260, 64));
    EXPECT_EQ(lights.size(), QSize(520, 128));
    EXPECT_EQ(&DecorationIcons::icon(Decoration::lights), &lights);
    EXPECT_EQ(DecorationIcons::icon(Decoration::owl).deviceIndependentSize(), QSizeF(80, 100));

    const QImage& menu = DecorationIcons::menuIcon();
    EXPECT_EQ(menu.deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_EQ(&DecorationIcons::menuIcon(), &menu);
    // The bauble, 60 × 128 pt, is fitted by its height: 7.5 pt wide, centred.
    EXPECT_GT(alphaAt(menu, {8, 4}), 0.9) << "the ball";
    EXPECT_EQ(alphaAt(menu, {3, 4}), 0) << "beside the ball";
    EXPECT_EQ(alphaAt(menu, {13, 4}), 0) << "beside the ball";
}

} // namespace
} // namespace nivola::decorations
