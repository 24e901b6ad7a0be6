/*
 * Draws small figures on a canvas, takes the image and samples it to fix the drawing rules for
 * axes, arcs, fill rules, saved state, dashes, gradients, shadows, images and text. Drawing and
 * the probes of colourAt() and alphaAt() use points with the origin at the bottom left and y up,
 * while pixelColor() counts pixels from the top left, so rows are flipped between the two. The
 * scale is 2 throughout: a point is two pixels each way, and a coordinate ending in .25 or .75 is
 * a pixel centre. Each case draws on a canvas of its own and takes the image after the last
 * drawing call.
 */
#include "kit/figure/canvas.h"
#include "kit/figure/gradient_raster.h"
#include "kit/figure/rgb.h"
#include "kit/layer.h"
#include "support/canvas_probe.h"

#include <QFont>
#include <QImage>
#include <QTransform>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>

namespace nivola::kit {
namespace {

constexpr double pi = std::numbers::pi;

using test::alphaAt;
using test::colourAt;
using test::near;

const QColor red = rgb(1, 0, 0);
const QColor blue = rgb(0, 0, 1);

TEST(Canvas, PointsHaveTheOriginBottomLeftAndYUp)
{
    Canvas canvas(QSizeF(20.25, 10), 2);
    canvas.fill(FigurePath::rect(QRectF(0, 0, 4, 2)), red);
    // Turning by a quarter is anticlockwise: the +x axis goes up.
    canvas.translate(10, 2);
    canvas.rotate(pi / 2);
    // The bar is 6 long along the turned x axis, so it covers x 9.5 to 10.5 and y 2 to 8. Turned
    // the other way it would run down out of the canvas and miss the probe at y = 7.
    canvas.fill(FigurePath::rect(QRectF(0, -0.5, 6, 1)), blue);
    const QImage image = canvas.takeImage();

    // A width of 20.25 points is 40.5 pixels, which becomes 41 whole ones.
    EXPECT_EQ(image.size(), QSize(41, 20));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_TRUE(near(image.pixelColor(0, 19), red)) << "bottom-left pixel";
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "top-left pixel";
    EXPECT_TRUE(near(colourAt(image, {10, 7}), blue));
    EXPECT_EQ(alphaAt(image, {13, 2.5}), 0);
}

TEST(Canvas, ArcsRunAnticlockwiseWhenTheirAngleGrows)
{
    // One arc with its expected end point. A negative misses stands for a full circle, which has
    // no angle to probe off the arc.
    struct Case {
        double start = 0;
        double end = 0;
        bool clockwise = false;
        double passes = 0; // an angle on the arc
        double misses = 0; // an angle off it
        QPointF last;
    };
    const QPointF centre(20, 20);
    constexpr double radius = 10;
    // The first two cases share both ends and differ in direction: growing angles go over the top
    // through π/2, shrinking ones underneath through 3π/2. In the last case the sweep of 5π is cut
    // to one turn, so the path ends where it began, at (30, 20), and not at the (10, 20) that an
    // angle of 5π would give.
    const Case cases[]{
        {0, pi, false, pi / 2, 3 * pi / 2, {10, 20}},
        {0, pi, true, 3 * pi / 2, pi / 2, {10, 20}},
        // The heart's lobe: from 1.1π down to 0 over the top.
        {1.1 * pi, 0, true, pi / 2, 1.5 * pi, {30, 20}},
        {1.1 * pi, 0, false, 1.5 * pi, pi / 2, {30, 20}},
        // The happy eyes: the upper half, short of the horizontal.
        {0.2, pi - 0.2, false, pi / 2, 0, centre + radius * QPointF(std::cos(pi - 0.2), std::sin(pi - 0.2))},
        // More than a turn is one turn.
        {0, 5 * pi, false, 1.5 * pi, -1, {30, 20}},
    };
    for (const Case& c : cases) {
        Canvas canvas(QSizeF(40, 40), 2);
        FigurePath arc;
        arc.addArc(centre, radius, c.start, c.end, c.clockwise);
        canvas.stroke(arc, red, 1);
        const QImage image = canvas.takeImage();
        const auto on = [&](double angle) { return centre + radius * QPointF(std::cos(angle), std::sin(angle)); };
        const auto trace = ::testing::Message()
            << "from " << c.start << " to " << c.end << " clockwise " << c.clockwise;
        // The current point matters as much as the ink, since a following line starts from it.
        EXPECT_NEAR(arc.currentPoint().x(), c.last.x(), 1e-6) << trace;
        EXPECT_NEAR(arc.currentPoint().y(), c.last.y(), 1e-6) << trace;
        EXPECT_GT(alphaAt(image, on(c.passes)), 0.5) << trace;
        if (c.misses >= 0) {
            EXPECT_EQ(alphaAt(image, on(c.misses)), 0) << trace;
        }
        // An arc that starts a path joins nothing to the origin.
        EXPECT_EQ(alphaAt(image, {4, 4}), 0) << trace;
    }
}

TEST(Canvas, AnArcAfterALineIsJoinedToIt)
{
    // The candy cane: up the stick, over the crook, down again (radius 10 for whole pixels).
    FigurePath cane;
    cane.moveTo({30, 0});
    // The line ends where the arc begins, at angle 0 on a circle of radius 10 about (20, 20), so
    // the join adds no visible piece.
    cane.lineTo({30, 20});
    cane.addArc({20, 20}, 10, 0, pi, false);
    // Half a turn on, the path has reached the opposite side of the circle, from where the hook
    // goes down.
    EXPECT_NEAR(cane.currentPoint().x(), 10, 1e-6);
    EXPECT_NEAR(cane.currentPoint().y(), 20, 1e-6);
    cane.lineTo({10, 15});

    Canvas canvas(QSizeF(40, 40), 2);
    canvas.stroke(cane, red, 2);
    const QImage image = canvas.takeImage();
    EXPECT_GT(alphaAt(image, {30, 10}), 0.9) << "stick";
    EXPECT_GT(alphaAt(image, {20, 30}), 0.9) << "top of the crook";
    EXPECT_GT(alphaAt(image, {10, 17}), 0.9) << "hook";
    // Between stick and hook nothing is drawn: stroking does not close the open path.
    EXPECT_EQ(alphaAt(image, {20, 10}), 0);
}

TEST(Canvas, FillRulesDecideWhetherOverlapsAreInside)
{
    // Two squares going the same way round, overlapping in the middle.
    FigurePath squares;
    // Both squares cover 14 to 24 each way. A point there is wound round twice, which counts as
    // inside for nonZero and as outside for evenOdd; a point in one square is inside for both.
    squares.addRect(QRectF(4, 4, 20, 20));
    squares.addRect(QRectF(14, 14, 20, 20));
    const QPointF overlap(19, 19);
    const QPointF single(8, 8);

    for (const FillRule rule : {FillRule::nonZero, FillRule::evenOdd}) {
        const double inOverlap = rule == FillRule::nonZero ? 1 : 0;
        Canvas filled(QSizeF(40, 40), 2);
        filled.setFillColor(red);
        filled.fill(squares, rule);
        const QImage fills = filled.takeImage();
        EXPECT_EQ(alphaAt(fills, overlap), inOverlap);
        EXPECT_EQ(alphaAt(fills, single), 1);

        Canvas clipped(QSizeF(40, 40), 2);
        clipped.clip(squares, rule);
        // The rectangle covers the whole canvas, so the ink that appears is the shape of the clip
        // itself.
        clipped.fill(FigurePath::rect(QRectF(0, 0, 40, 40)), red);
        const QImage clips = clipped.takeImage();
        EXPECT_EQ(alphaAt(clips, overlap), inOverlap);
        EXPECT_EQ(alphaAt(clips, single), 1);
        EXPECT_EQ(alphaAt(clips, {36, 4}), 0);
    }
}

TEST(Canvas, SaveAndRestoreBringBackClipTransformAndState)
{
    Canvas canvas(QSizeF(40, 40), 2);
    canvas.setFillColor(red);
    canvas.save();
    // Each change made after save() would show below: the clip would cut off (25, 25), the shift
    // would empty (5, 5) and fill (35, 35), and the colour would turn blue.
    canvas.clipToRect(QRectF(0, 0, 10, 10));
    canvas.translate(20, 20);
    canvas.setFillColor(blue);
    canvas.restore();
    canvas.restore(); // one too many: ignored
    canvas.fill(FigurePath::rect(QRectF(0, 0, 30, 30)));
    const QImage image = canvas.takeImage();
    EXPECT_TRUE(near(colourAt(image, {25, 25}), red)) << "neither clipped nor moved, in the saved colour";
    EXPECT_TRUE(near(colourAt(image, {5, 5}), red));
    EXPECT_EQ(alphaAt(image, {35, 35}), 0);
}

// Measures the dashes by counting runs of inked and clear pixels along one row of the image.
TEST(Canvas, DashLengthsCountInPoints)
{
    struct Case {
        double lineWidth;
        double phase;
        int firstRun; // pixels of the first dash
    };
    // 4 pt on, 4 pt off at two pixels a point: runs of 8 pixels whatever the line width.
    const Case cases[]{{2, 0, 8}, {2, 2, 4}, {0.6, 0, 8}, {5, 0, 8}};
    for (const Case& c : cases) {
        Canvas canvas(QSizeF(40, 20), 2);
        canvas.setLineDash(c.phase, {4, 4});
        FigurePath line;
        // y = 10.25 is the centre of pixel row 19, counted from the top of 40 rows. Even the line
        // of 0.6 points, 1.2 pixels wide, covers that row completely.
        line.moveTo({0, 10.25});
        line.lineTo({40, 10.25});
        canvas.stroke(line, red, c.lineWidth);
        const QImage image = canvas.takeImage();

        std::vector<int> runs;
        // The line is expected to begin with ink. If the first pixel were clear, a run of length 0
        // would be recorded first and fail the check on the first dash.
        bool inked = true;
        int length = 0;
        for (int x = 0; x < image.width(); ++x) {
            const bool here = image.pixelColor(x, 19).alpha() > 127;
            if (here != inked) {
                runs.push_back(length);
                inked = here;
                length = 0;
            }
            ++length;
        }
        const auto trace = ::testing::Message() << "width " << c.lineWidth << " phase " << c.phase;
        // Stops here rather than reading past the end when the line came out solid or empty. The
        // last run is never recorded, as no change follows it, but 80 pixels hold far more than
        // four.
        ASSERT_GE(runs.size(), 4u) << trace;
        EXPECT_EQ(runs[0], c.firstRun) << trace;
        EXPECT_EQ(runs[1], 8) << trace;
        EXPECT_EQ(runs[2], 8) << trace;
        EXPECT_EQ(runs[3], 8) << trace;
    }
}

TEST(Canvas, ClearedDashDrawsSolidLines)
{
    Canvas canvas(QSizeF(40, 10), 2);
    canvas.setLineDash(0, {4, 4});
    canvas.clearLineDash();
    FigurePath line;
    line.moveTo({0, 5});
    line.lineTo({40, 5});
    canvas.stroke(line, red, 2);
    const QImage image = canvas.takeImage();
    // Row 10 has its centre at y = 4.75, inside the stroke from 4 to 6, so a gap anywhere along
    // the line would show.
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(image.pixelColor(x, 10).alpha(), 255) << x;
}

// A radial gradient from red to blue about (20, 20), out to radius 10.
TEST(Canvas, RadialGradientsStopAtTheirEndsUnlessExtended)
{
    struct Case {
        RadialGradient gradient;
        GradientExtend extend = GradientExtend::none;
        QPointF probe;
        std::optional<QColor> expected; // none: left transparent
    };
    // With a shared centre and a start radius of 0, the location is the distance divided by 10:
    // (25, 20) lies halfway.
    const RadialGradient fromCentre{{20, 20}, 0, {20, 20}, 10};
    // The colours start at distance 5, so 7.5 is the middle and (21, 20) lies inside the start
    // circle, where only beforeStart paints.
    const RadialGradient ring{{20, 20}, 5, {20, 20}, 10};
    // The circle at location t has its centre at x = 15 + 5t and radius 10t. It crosses the axis
    // at 15 - 5t on the left and 15 + 15t on the right, so 12.75 is about 0.45, close enough to
    // the middle, and 29.5 about 0.97.
    const RadialGradient focal{{15, 20}, 0, {20, 20}, 10};
    // Two apart circles: the end centre lies on the circles at locations 0.75 and 1.25.
    const RadialGradient apart{{10, 20}, 5, {30, 20}, 5};
    const QColor middle = rgb(0.5, 0, 0.5);
    // Where two circles pass through a pixel, the later location wins if the extension allows it.
    // For the apart circles that is 0.75 without extension, a quarter red, and 1.25 with afterEnd,
    // which takes the end colour.
    const Case cases[]{
        {fromCentre, GradientExtend::none, {20.25, 20.25}, red},
        {fromCentre, GradientExtend::none, {25, 20}, middle},
        {fromCentre, GradientExtend::none, {35, 20}, std::nullopt},
        {fromCentre, GradientExtend::afterEnd, {35, 20}, blue},
        {fromCentre, GradientExtend::beforeStart, {35, 20}, std::nullopt},
        {ring, GradientExtend::none, {21, 20}, std::nullopt},
        {ring, GradientExtend::beforeStart, {21, 20}, red},
        {ring, GradientExtend::none, {27.5, 20}, middle},
        {focal, GradientExtend::none, {15.25, 20.25}, red},
        {focal, GradientExtend::none, {12.75, 20.25}, middle},
        {focal, GradientExtend::none, {29.5, 20}, rgb(0.05, 0, 0.95)},
        {focal, GradientExtend::none, {31, 20}, std::nullopt},
        {apart, GradientExtend::none, {30.25, 20.25}, rgb(0.25, 0, 0.75)},
        {apart, GradientExtend::afterEnd, {30.25, 20.25}, blue},
    };
    for (const Case& c : cases) {
        Canvas canvas(QSizeF(40, 40), 2);
        canvas.drawRadialGradient({{0, red}, {1, blue}}, c.gradient, c.extend);
        const QImage image = canvas.takeImage();
        const QColor actual = colourAt(image, c.probe);
        const auto trace = ::testing::Message() << "probe " << c.probe.x() << ", " << c.probe.y() << " extend "
                                                << int(c.extend) << " start radius " << c.gradient.startRadius;
        // The tolerance of 0.06 covers probes that lie slightly off the exact location.
        if (c.expected)
            EXPECT_TRUE(near(actual, *c.expected, 0.06)) << trace << ": " << actual.name(QColor::HexArgb).toStdString();
        else
            EXPECT_EQ(actual.alpha(), 0) << trace;
    }
}

// Nested circles are drawn by Qt's focal gradient, the rest pixel by pixel: both give each
// pixel the same colour. Pixels near either circle are left out: there the nested gradient's
// edges are smoothed and the other's are not.
TEST(Canvas, NestedRadialGradientsMatchThePixelByPixelColours)
{
    struct Case {
        RadialGradient gradient;
        GradientExtend extend = GradientExtend::none;
        double turn = 0; // the canvas's rotation, radians
    };
    // In each of these pairs one circle lies within the other, which is what the focal drawing
    // needs. For the shrinking one the centres are 5 apart, and 5 + 3 is less than the start
    // radius of 15.
    const RadialGradient fromCentre{{20, 20}, 0, {20, 20}, 12};
    const RadialGradient offCentre{{15, 24}, 0, {20, 20}, 12};
    const RadialGradient ring{{17, 21}, 4, {20, 20}, 14};
    const RadialGradient shrinking{{20, 20}, 15, {24, 17}, 3};
    const Case cases[]{
        {fromCentre, GradientExtend::none},
        {fromCentre, GradientExtend::afterEnd},
        {offCentre, GradientExtend::none},
        {offCentre, GradientExtend::afterEnd, 0.7},
        {ring, GradientExtend::none},
        {ring, GradientExtend::beforeStart},
        {ring, GradientExtend::both, -1.2},
        {shrinking, GradientExtend::none},
        {shrinking, GradientExtend::afterEnd},
        {shrinking, GradientExtend::both, 2.5},
    };
    // The stops differ in opacity as well as colour, one of them fully clear, so both ways of
    // drawing must also blend alpha alike.
    const ColourStops stops{{0, rgb(1, 0.9, 0.4, 0.6)}, {0.35, rgb(1, 1, 1, 0)}, {1, rgb(0.1, 0.2, 0.8, 0.9)}};
    constexpr double scale = 2;
    const QSizeF size(40, 40);
    for (const Case& c : cases) {
        Canvas canvas(size, scale);
        // About the middle, so a turn keeps the circles in the picture.
        canvas.translate(20, 20);
        canvas.rotate(c.turn);
        // The last transform called is the first applied to a point: the middle moves to the
        // origin, turns there and moves back.
        canvas.translate(-20, -20);
        canvas.drawRadialGradient(stops, c.gradient, c.extend);
        const QImage nested = canvas.takeImage();

        QImage exact(nested.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and pixels outside the gradient have to compare as
        // clear.
        exact.fill(Qt::transparent);
        // Repeats the canvas's transform by hand. Qt applies the left factor first: shift, turn,
        // shift back, then flip, where y becomes 40 - y because image rows run down.
        const QTransform userToPoints = QTransform::fromTranslate(-20, -20) * QTransform().rotateRadians(c.turn)
            * QTransform::fromTranslate(20, 20) * QTransform(1, 0, 0, -1, 0, size.height());
        // Leads from a pixel back to the gradient's coordinates: halved to points, then through
        // the inverse. Without a turn, the centre of the top-left pixel (0.5, 0.5) becomes (0.25,
        // 39.75).
        const QTransform pixelToUser = QTransform::fromScale(1 / scale, 1 / scale) * userToPoints.inverted();
        GradientRaster(stops, c.extend).paint(exact, pixelToUser, c.gradient);

        int compared = 0;
        int differing = 0;
        for (int y = 0; y < exact.height(); ++y) {
            for (int x = 0; x < exact.width(); ++x) {
                const QPointF user = pixelToUser.map(QPointF(x + 0.5, y + 0.5));
                const auto nearEdge = [&](QPointF centre, double radius) {
                    // Leaves out a band of 0.75 points, or one and a half pixels, on either side
                    // of a circle.
                    return std::abs(std::hypot(user.x() - centre.x(), user.y() - centre.y()) - radius) < 1.5 / scale;
                };
                if (nearEdge(c.gradient.startCentre, c.gradient.startRadius)
                    || nearEdge(c.gradient.endCentre, c.gradient.endRadius))
                    continue;
                ++compared;
                const QRgb a = nested.pixel(x, y);
                const QRgb b = exact.pixel(x, y);
                // Each channel may differ by 2 out of 255, which allows for rounding.
                if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2
                    || std::abs(qBlue(a) - qBlue(b)) > 2 || std::abs(qAlpha(a) - qAlpha(b)) > 2)
                    ++differing;
            }
        }
        // Guards against an empty comparison: at least half of the 80 × 80 pixels must lie clear
        // of the edges.
        EXPECT_GT(compared, exact.width() * exact.height() / 2);
        EXPECT_EQ(differing, 0) << "start radius " << c.gradient.startRadius << " end radius " << c.gradient.endRadius
                                << " extend " << int(c.extend) << " turn " << c.turn;
    }
}

TEST(Canvas, LinearGradientsStopAtTheirEndsUnlessExtendedAndStayInTheClip)
{
    struct Case {
        GradientExtend extend = GradientExtend::none;
        QPointF probe;
        std::optional<QColor> expected;
    };
    const Case cases[]{
        {GradientExtend::none, {5, 10}, std::nullopt}, {GradientExtend::none, {20, 10}, rgb(0.5, 0, 0.5)},
        {GradientExtend::none, {35, 10}, std::nullopt}, {GradientExtend::beforeStart, {5, 10}, red},
        {GradientExtend::beforeStart, {35, 10}, std::nullopt}, {GradientExtend::both, {35, 10}, blue},
        {GradientExtend::both, {20, 30}, std::nullopt}, // outside the clip
    };
    for (const Case& c : cases) {
        Canvas canvas(QSizeF(40, 40), 2);
        canvas.clipToRect(QRectF(0, 0, 40, 20));
        // The colour depends on x alone, red at 10 and blue at 30. The probes at 5 and 35
        // therefore lie before and after the ends, and 20 is halfway.
        canvas.drawLinearGradient({{0, red}, {1, blue}}, {{10, 0}, {30, 0}}, c.extend);
        const QImage image = canvas.takeImage();
        const QColor actual = colourAt(image, c.probe);
        const auto trace = ::testing::Message() << "probe " << c.probe.x() << ", " << c.probe.y();
        if (c.expected)
            EXPECT_TRUE(near(actual, *c.expected, 0.06)) << trace << ": " << actual.name(QColor::HexArgb).toStdString();
        else
            EXPECT_EQ(actual.alpha(), 0) << trace;
    }
}

TEST(Canvas, ShadowsFallBlurredAndOffsetUnderWhatIsDrawn)
{
    Canvas canvas(QSizeF(40, 40), 2);
    // Offsets follow the canvas's axes, so (5, -5) is right and down. The square at x 10 to 20, y
    // 20 to 30 casts its shadow over x 15 to 25, y 15 to 25.
    canvas.setShadow({5, -5}, 2, rgb(0, 0, 0));
    canvas.fill(FigurePath::rect(QRectF(10, 20, 10, 10)), red);
    canvas.clearShadow();
    // Had the shadow not been cleared, this square's would cover x 35 to 40, y 25 to 30, which is
    // probed at the end.
    canvas.fill(FigurePath::rect(QRectF(30, 30, 5, 5)), red);
    const QImage image = canvas.takeImage();

    EXPECT_TRUE(near(colourAt(image, {15, 25}), red)) << "the shape lies over its shadow";
    EXPECT_GT(alphaAt(image, {22.25, 17.25}), 0.95) << "inside the shadow";
    // The shadow's right edge at x = 25 is soft: about half there, fading outwards.
    const double before = alphaAt(image, {24.25, 20.25});
    const double atEdge = alphaAt(image, {25, 20.25});
    const double after = alphaAt(image, {25.75, 20.25});
    EXPECT_NEAR(atEdge, 0.5, 0.15);
    EXPECT_GT(before, atEdge);
    EXPECT_GT(atEdge, after);
    // 3.5 points past the edge is beyond the blur's reach: the shadow ends there completely
    // instead of trailing off.
    EXPECT_EQ(alphaAt(image, {28.5, 20.25}), 0);
    EXPECT_EQ(alphaAt(image, {8, 32}), 0) << "nothing up and left";
    EXPECT_EQ(alphaAt(image, {36, 28}), 0) << "no shadow once cleared";
}

TEST(Canvas, ATransparencyLayerCastsOneShadowForAllItHolds)
{
    Canvas canvas(QSizeF(40, 40), 2);
    // The shadow falls straight down by 10 with sharp edges, from y 20 to 30 onto y 10 to 20.
    canvas.setShadow({0, -10}, 0, rgb(0, 0, 0, 0.5));
    canvas.beginTransparencyLayer();
    canvas.fill(FigurePath::rect(QRectF(5, 20, 20, 10)), red);
    // Overlaps the first shape from x = 15 to 25. Two separate shadows would add up to 0.75 there,
    // 0.5 over 0.5; the layer's single shadow stays at 0.5.
    canvas.fill(FigurePath::rect(QRectF(15, 20, 20, 10)), red);
    canvas.endTransparencyLayer();
    // Its shadow lies at y 25 to 30, so the probe at (2.5, 27.5) sees shadow alone.
    canvas.fill(FigurePath::rect(QRectF(0, 35, 5, 5)), red); // the shadow is back after the layer
    const QImage image = canvas.takeImage();

    EXPECT_NEAR(alphaAt(image, {20, 15}), 0.5, 0.02) << "where the shapes overlap";
    EXPECT_NEAR(alphaAt(image, {10, 15}), 0.5, 0.02);
    EXPECT_NEAR(alphaAt(image, {2.5, 27.5}), 0.5, 0.02);
}

TEST(Canvas, AGlowSurroundsItsShape)
{
    Canvas canvas(QSizeF(40, 40), 2);
    // Without an offset the shadow spreads evenly, and what shows of it is the part reaching past
    // the shape.
    canvas.setShadow({0, 0}, 4, rgb(1, 0.84, 0.4));
    canvas.fill(FigurePath::circle({20, 20}, 5), red);
    const QImage image = canvas.takeImage();
    // Pixel centres 1.25 pt outside the circle on each side.
    const double left = alphaAt(image, {13.75, 20.25});
    EXPECT_GT(left, 0.1);
    // All four probes are equally far from the centre, so an even glow gives them the same
    // opacity.
    EXPECT_NEAR(alphaAt(image, {26.25, 20.25}), left, 0.02);
    EXPECT_NEAR(alphaAt(image, {20.25, 13.75}), left, 0.02);
    EXPECT_NEAR(alphaAt(image, {20.25, 26.25}), left, 0.02);
}

TEST(Canvas, ImagesAreDrawnUprightAndSizedInPoints)
{
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(blue);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 10; ++x)
            picture.setPixelColor(x, y, red); // the top rows
    }
    Canvas canvas(QSizeF(20, 20), 2);
    // Image rows run down while the canvas's y runs up, so drawing has to turn the picture over
    // for the red rows to end up at the top.
    canvas.drawImage(QRectF(5, 5, 10, 10), picture);
    const QImage image = canvas.takeImage();

    EXPECT_TRUE(near(colourAt(image, {10, 14.75}), red));
    EXPECT_TRUE(near(colourAt(image, {10, 5.25}), blue));
    // 10 points at scale 2: pixels 10 to 29 each way.
    EXPECT_EQ(image.pixelColor(9, 20).alpha(), 0);
    EXPECT_EQ(image.pixelColor(10, 20).alpha(), 255);
    EXPECT_EQ(image.pixelColor(29, 20).alpha(), 255);
    EXPECT_EQ(image.pixelColor(30, 20).alpha(), 0);
    EXPECT_EQ(image.pixelColor(20, 9).alpha(), 0);
    EXPECT_EQ(image.pixelColor(20, 10).alpha(), 255);
    EXPECT_EQ(image.pixelColor(20, 29).alpha(), 255);
    EXPECT_EQ(image.pixelColor(20, 30).alpha(), 0);
}

TEST(Canvas, TextStandsUprightOnItsBaselineInPoints)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20);
    Canvas canvas(QSizeF(40, 40), 2);
    canvas.setFillColor(red);
    canvas.drawText(QStringLiteral("H"), {10, 10}, font);
    const QImage image = canvas.takeImage();

    // The inked rows, in points up from the bottom.
    double top = 0;
    double bottom = 40;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            if (image.pixelColor(column, row).alpha() > 127) {
                // The height of a row's centre above the bottom edge: of 80 rows, row 79 gives
                // 0.25 and row 0 gives 39.75.
                const double y = (image.height() - row - 0.5) / 2;
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
        }
    }
    EXPECT_NEAR(bottom, 10, 0.5) << "standing on the baseline";
    // A capital is about 0.73 of the font's size high.
    EXPECT_NEAR(top - bottom, 0.73 * 20, 1.5);
}

TEST(Canvas, AStrokedOutlineFillsLikeTheStrokeAndOutlinesWithoutSeams)
{
    FigurePath corner;
    corner.moveTo({10, 10});
    corner.lineTo({30, 10});
    corner.lineTo({30, 30});
    // A width of 8 reaches 4 to each side of the path. (7, 10) is 3 from the start and (32, 8)
    // about 2.8 from the corner, so both are covered; (10, 15) is 5 away and is not.
    const FigurePath outline = corner.strokedOutline(8, Qt::RoundCap, Qt::RoundJoin);

    Canvas filled(QSizeF(40, 40), 2);
    filled.fill(outline, red);
    const QImage fill = filled.takeImage();
    EXPECT_TRUE(near(colourAt(fill, {7, 10}), red)) << "round cap past the start";
    EXPECT_TRUE(near(colourAt(fill, {32, 8}), red)) << "round join outside the corner";
    EXPECT_EQ(alphaAt(fill, {10, 15}), 0) << "beyond half the width";

    // Inside the corner the two legs of the stroke overlap; their edges do not show.
    Canvas edged(QSizeF(40, 40), 2);
    edged.stroke(outline, blue, 1);
    const QImage edge = edged.takeImage();
    // This point lies on the upper edge of the horizontal leg, y = 14, where that edge runs on
    // inside the vertical leg. An outline whose legs were not merged would draw a line through it.
    EXPECT_EQ(alphaAt(edge, {28, 14}), 0);
    EXPECT_EQ(alphaAt(edge, {20, 10}), 0);
    // The outline's own stroke is 1 wide around y = 14, so it covers 13.5 to 14.5.
    EXPECT_GT(alphaAt(edge, {20, 13.75}), 0.9) << "the outline";
}

} // namespace
} // namespace nivola::kit
