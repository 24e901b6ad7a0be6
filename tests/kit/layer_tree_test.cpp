/*
 * Builds small trees of layers, paints them into images and probes single pixels, and checks which
 * region a change asks to have repainted. Layers are placed with y up from the bottom left, while
 * images and regions have y down from the top left, so a height y of a layer shows at 100 - y on
 * the canvas. The repaint tests first call takeChanges to empty the record, then change a layer
 * and read the record again, so that they see that change alone. Two of them also repaint a kept
 * image within the changed region and compare it with a fresh painting of the whole tree.
 */
#include "kit/figure/layer_tree.h"
#include "kit/figure_frames.h"
#include "kit/layer.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace nivola::kit {
namespace {

// In points, for both width and height; the expected canvas heights in the tests are worked out
// from this 100.
constexpr double canvasSide = 100;

// A picture of `size` points at `pixelsPerPoint`, left half red and right half blue.
QImage redBlue(QSizeF size)
{
    QImage image((size * pixelsPerPoint).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, QPainter takes its coordinates in points, so the half-width rectangle
    // below needs no scaling by hand.
    image.setDevicePixelRatio(pixelsPerPoint);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so nothing is painting on the
    // image any more when it is returned.
    QPainter(&image).fillRect(QRectF(0, 0, size.width() / 2, size.height()), Qt::red);
    return image;
}

QImage solid(QSizeF size, const QColor& colour)
{
    QImage image((size * pixelsPerPoint).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelsPerPoint);
    image.fill(colour);
    return image;
}

// The colour at a canvas point (points, y down).
QColor at(const QImage& image, QPointF point)
{
    // Image pixels are counted without regard to the device pixel ratio, so the point is scaled by
    // hand and rounded to the nearest pixel. A probe must stay below 100 in x and y: 100 itself is
    // already one pixel past the last.
    return image.pixelColor((point * pixelsPerPoint).toPoint());
}

// Lists the rectangles that make up the region, for failure messages; an empty region gives an
// empty string.
std::string describe(const QRegion& region)
{
    std::string text;
    for (const QRect& r : region)
        text += " (" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x "
            + std::to_string(r.height()) + ")";
    return text;
}

// Compares alpha as well as colour, so a clear pixel does not pass for black. The colours are not
// premultiplied: white at a quarter reads as about 255, 255, 255 with alpha 64, not as a dark
// grey.
void expectNear(const QColor& seen, const QColor& wanted, const std::string& where)
{
    constexpr int tolerance = 8;
    EXPECT_NEAR(seen.red(), wanted.red(), tolerance) << where;
    EXPECT_NEAR(seen.green(), wanted.green(), tolerance) << where;
    EXPECT_NEAR(seen.blue(), wanted.blue(), tolerance) << where;
    EXPECT_NEAR(seen.alpha(), wanted.alpha(), tolerance) << where;
}

// Gives each test a fresh tree whose root already covers the canvas, so a test only adds its own
// layers.
class LayerPainting : public ::testing::Test {
protected:
    LayerPainting() { tree.root().setBounds(QRectF(0, 0, canvasSide, canvasSide)); }

    // The parent takes ownership, and the reference lasts as long as the layer does. Only the
    // bounds are set here: the caller still has to place the layer, by setPosition or by setFrame.
    Layer& add(Layer& parent, const QRectF& bounds)
    {
        Layer& layer = parent.addSublayer(std::make_unique<Layer>());
        layer.setBounds(bounds);
        return layer;
    }

    LayerTree tree;
};

// One row of the placement test. The position is in the root's points with y up, unlike the
// probes.
struct Placement {
    const char* name;
    QPointF anchorPoint;
    QPointF position;
    QTransform transform;
    std::vector<std::pair<QPointF, QColor>> probes; // canvas points, y down
};

// The anchor point is the spot of the layer, in fractions of its bounds from the bottom left, that
// lands on the position and about which the transform turns. In the first row the 20 x 10 layer
// centred on (30, 30) spans x 20 to 40 and y 25 to 35, which is canvas y 65 to 75, so (25, 70)
// falls in its red half and (45, 70) beside it.
TEST_F(LayerPainting, AnchorPointPositionAndTransformPlaceTheLayer)
{
    const QColor clear = Qt::transparent;
    const std::vector<Placement> placements = {
        {"centred", {0.5, 0.5}, {30, 30}, {}, {{{25, 70}, Qt::red}, {{35, 70}, Qt::blue}, {{45, 70}, clear}}},
        {"bottom left anchor", {0, 0}, {60, 10}, {}, {{{65, 85}, Qt::red}, {{75, 85}, Qt::blue}, {{55, 85}, clear}}},
        // Turned a quarter counter-clockwise and doubled about its left middle: it rises 40 pt
        // from (50, 50), red below blue.
        {"turned and scaled", {0, 0.5}, {50, 50}, QTransform().rotateRadians(std::numbers::pi / 2).scale(2, 2),
            {{{50, 40}, Qt::red}, {{50, 20}, Qt::blue}, {{50, 60}, clear}, {{35, 40}, clear}, {{57, 40}, Qt::red}}},
        {"mirrored", {0.5, 0.5}, {30, 30}, QTransform::fromScale(-1, 1), {{{25, 70}, Qt::blue}, {{35, 70}, Qt::red}}},
        {"moved", {0.5, 0.5}, {30, 30}, QTransform::fromTranslate(0, 40), {{{25, 30}, Qt::red}, {{25, 70}, clear}}},
    };
    for (const Placement& placement : placements) {
        // A tree of its own for each row, so that no layer of an earlier row shows under the
        // probes.
        LayerTree figure;
        figure.root().setBounds(QRectF(0, 0, canvasSide, canvasSide));
        Layer& layer = add(figure.root(), QRectF(0, 0, 20, 10));
        layer.setContents(redBlue({20, 10}));
        layer.setAnchorPoint(placement.anchorPoint);
        layer.setPosition(placement.position);
        layer.setTransform(placement.transform);
        const QImage image = figure.image(pixelsPerPoint);
        for (const auto& [point, colour] : placement.probes)
            expectNear(at(image, point), colour,
                std::string(placement.name) + " at " + std::to_string(point.x()) + "," + std::to_string(point.y()));
    }
}

TEST_F(LayerPainting, SublayersTurnWithTheirParentAndPicturesStandUpright)
{
    // A parent turned half round about its middle carries its bottom-left child to the top right.
    Layer& parent = add(tree.root(), QRectF(0, 0, 40, 40));
    parent.setPosition({50, 50});
    parent.setTransform(QTransform().rotateRadians(std::numbers::pi));
    Layer& child = add(parent, QRectF(0, 0, 20, 10));
    child.setFrame(QRectF(0, 0, 20, 10));
    child.setContents(redBlue({20, 10}));

    // A picture's top rows show at the top of its layer.
    QImage greenOverYellow = solid({20, 20}, Qt::yellow);
    QPainter(&greenOverYellow).fillRect(QRectF(0, 0, 20, 10), Qt::green);
    Layer& upright = add(tree.root(), QRectF(0, 0, 20, 20));
    upright.setFrame(QRectF(10, 10, 20, 20));
    upright.setContents(greenOverYellow);

    const QImage image = tree.image(pixelsPerPoint);
    // Unturned, the child spans x 30 to 50 and canvas y 60 to 70. Half a turn about (50, 50) takes
    // it to x 50 to 70 and canvas y 30 to 40 and swaps its ends, so red is now on the right.
    expectNear(at(image, {65, 35}), Qt::red, "turned child, red half");
    expectNear(at(image, {55, 35}), Qt::blue, "turned child, blue half");
    expectNear(at(image, {35, 65}), Qt::transparent, "where the child stood unturned");
    // The picture spans canvas y 70 to 90 and changes colour at 80, so a picture painted upside
    // down would fail both probes.
    expectNear(at(image, {20, 73}), Qt::green, "upright picture, top");
    expectNear(at(image, {20, 87}), Qt::yellow, "upright picture, bottom");
}

TEST_F(LayerPainting, OpacityMultipliesDownTheTreeAndHiddenHidesTheSubtree)
{
    Layer& parent = add(tree.root(), QRectF(0, 0, 100, 100));
    parent.setFrame(QRectF(0, 0, 100, 100));
    parent.setOpacity(0.5);
    Layer& faded = add(parent, {});
    faded.setFrame(QRectF(0, 0, 20, 20));
    faded.setOpacity(0.5);
    faded.setBackgroundColor(Qt::white);
    Layer& group = add(parent, {});
    group.setFrame(QRectF(50, 0, 50, 50));
    Layer& hiddenWithParent = add(group, {});
    hiddenWithParent.setFrame(QRectF(0, 0, 20, 20));
    hiddenWithParent.setBackgroundColor(Qt::white);
    group.setHidden(true);
    Layer& hidden = add(parent, {});
    hidden.setFrame(QRectF(0, 50, 20, 20));
    hidden.setBackgroundColor(Qt::white);
    hidden.setHidden(true);

    QImage image = tree.image(pixelsPerPoint);
    // 0.5 of the parent times 0.5 of the layer is 0.25, and 0.25 x 255 rounds to 64.
    expectNear(at(image, {10, 90}), QColor(255, 255, 255, 64), "a quarter of white");
    expectNear(at(image, {60, 90}), Qt::transparent, "inside a hidden parent");
    expectNear(at(image, {10, 40}), Qt::transparent, "hidden itself");

    group.setHidden(false);
    image = tree.image(pixelsPerPoint);
    // The layer in the group never had its own hidden flag set, so showing the group is enough to
    // bring it back, at 0.5 x 255, about 128.
    expectNear(at(image, {60, 90}), QColor(255, 255, 255, 128), "shown again, at the parent's half");
}

TEST_F(LayerPainting, BackgroundsRoundTheirCornersUnderABorderInsideTheEdge)
{
    Layer& layer = add(tree.root(), {});
    layer.setFrame(QRectF(20, 20, 40, 40));
    layer.setBackgroundColor(Qt::red);
    layer.setCornerRadius(10);
    layer.setBorder(Qt::blue, 4);
    const QImage image = tree.image(pixelsPerPoint);
    expectNear(at(image, {40, 60}), Qt::red, "middle");
    // The 4 pt border covers x 20 to 24, inside the frame; the next probe, at 17, would catch one
    // that straddled or lay outside the edge.
    expectNear(at(image, {21, 60}), Qt::blue, "left edge");
    expectNear(at(image, {17, 60}), Qt::transparent, "outside the left edge");
    // The corner's circle is centred on canvas (30, 70) with radius 10, and (21, 79) lies about
    // 12.7 from it: inside the frame, but beyond the curve.
    expectNear(at(image, {21, 79}), Qt::transparent, "rounded corner");
}

TEST_F(LayerPainting, AFrameWithoutChangesRepaintsNothing)
{
    Layer& layer = add(tree.root(), {});
    layer.setFrame(QRectF(10, 10, 20, 20));
    layer.setContents(solid({20, 20}, Qt::red));
    EXPECT_TRUE(tree.hasChanges());
    // Taking the changes also clears them, which is why the next take comes back empty.
    tree.takeChanges();

    EXPECT_FALSE(tree.hasChanges());
    EXPECT_TRUE(tree.takeChanges().isEmpty());
    // Values a layer already has change nothing either.
    layer.setPosition(layer.position());
    layer.setOpacity(1);
    layer.setContents(layer.contents());
    EXPECT_FALSE(tree.hasChanges());
}

TEST_F(LayerPainting, AChangeRepaintsWhereTheLayerWasAndWhereItIs)
{
    Layer& parent = add(tree.root(), {});
    parent.setFrame(QRectF(0, 0, 100, 100));
    Layer& layer = add(parent, {});
    layer.setFrame(QRectF(10, 10, 20, 20)); // canvas y 70 to 90
    layer.setContents(solid({20, 20}, Qt::red));
    Layer& bystander = add(parent, {});
    bystander.setFrame(QRectF(70, 70, 20, 20));
    bystander.setBackgroundColor(Qt::blue);
    // Adding and placing layers counts as change too; without this the moves below would be read
    // together with the set-up.
    tree.takeChanges();

    layer.setPosition(layer.position() + QPointF(40, 0));
    QRegion changed = tree.takeChanges();
    EXPECT_TRUE(changed.contains(QRect(10, 70, 20, 20))) << describe(changed);
    EXPECT_TRUE(changed.contains(QRect(50, 70, 20, 20))) << describe(changed);
    // A strip between the two places and above both: repainting the whole canvas would touch it.
    EXPECT_FALSE(changed.intersects(QRect(35, 0, 10, 60))) << describe(changed);
    EXPECT_FALSE(changed.intersects(QRect(75, 15, 10, 10))) << "the bystander: " << describe(changed);

    // Moving the parent moves every layer in it.
    parent.setPosition(parent.position() + QPointF(0, 5));
    changed = tree.takeChanges();
    // The bystander rises 5 pt with its parent, from canvas y 10 to 30 to canvas y 5 to 25.
    EXPECT_TRUE(changed.contains(QRect(75, 5, 10, 20))) << describe(changed);

    // A layer taken out leaves its place to repaint.
    const auto removed = layer.removeFromParent();
    // The layer is handed back rather than destroyed, so the reference to it still holds here.
    EXPECT_EQ(removed.get(), &layer);
    changed = tree.takeChanges();
    EXPECT_TRUE(changed.contains(QRect(50, 65, 20, 20))) << describe(changed);

    // A hidden layer moves without repainting anything.
    bystander.setHidden(true);
    // Hiding is itself a change, as the place must be cleared, so it is taken before the move is
    // tested.
    tree.takeChanges();
    bystander.setPosition({20, 20});
    EXPECT_TRUE(tree.takeChanges().isEmpty());
}

// A glow or a flame is a small drawing on a picture as large as its figure: moving or fading it
// repaints where it draws, not the whole picture, and paints the same pixels as painting it all.
TEST_F(LayerPainting, APictureRepaintsOnlyWhereItDraws)
{
    Layer& spark = add(tree.root(), {});
    spark.setFrame(QRectF(0, 0, 100, 100));
    QImage picture((QSizeF(100, 100) * pixelsPerPoint).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelsPerPoint);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(QRectF(20, 30, 10, 5), Qt::red); // y down: canvas x 20 to 30, y 30 to 35
    spark.setContents(picture);
    Layer& still = add(tree.root(), {});
    still.setFrame(QRectF(60, 10, 30, 30));
    still.setBackgroundColor(Qt::blue);
    QImage kept = tree.image(pixelsPerPoint);
    tree.takeChanges();

    spark.setOpacity(0.5);
    QRegion changed = tree.takeChanges();
    EXPECT_TRUE(changed.contains(QRect(20, 30, 10, 5))) << describe(changed);
    // Allows at most 2 pt of margin on each side of the 10 x 5 drawing.
    EXPECT_TRUE(QRect(18, 28, 14, 9).contains(changed.boundingRect())) << describe(changed);

    // The drawing's middle is at x 25 and 32.5 from the top, so 67.5 from the bottom: 0.25 and
    // 0.675 of 100. Set on (40, 40), the drawing turns and grows in place and stays clear of the
    // still layer, though the picture's own rectangle, 150 pt wide now, sweeps across it.
    spark.setAnchorPoint({0.25, 0.675}); // the drawing's middle, y up
    spark.setPosition({40, 40});
    spark.setTransform(QTransform().rotateRadians(0.7).scale(1.5, 1.5));
    changed = tree.takeChanges();
    EXPECT_FALSE(changed.intersects(QRect(60, 60, 30, 30))) << "the still layer: " << describe(changed);
    {
        QPainter painter(&kept);
        // The kept image still holds the spark at its old place, so the painting must clear the
        // region as well as draw in it. The block ends the painter before the pixels are read.
        tree.paint(painter, changed);
    }
    // A turned picture painted through another clip is sampled from other starts: its edges may
    // differ by a few levels.
    constexpr int resampled = 12;
    const QImage fresh = tree.image(pixelsPerPoint);
    int worst = 0;
    for (int y = 0; y < fresh.height(); ++y) {
        for (int x = 0; x < fresh.width(); ++x) {
            const QRgb one = fresh.pixel(x, y);
            const QRgb other = kept.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(one) - qRed(other)), std::abs(qGreen(one) - qGreen(other)),
                std::abs(qBlue(one) - qBlue(other)), std::abs(qAlpha(one) - qAlpha(other))});
        }
    }
    EXPECT_LE(worst, resampled);

    // A picture that draws nothing repaints nothing.
    QImage clear = picture.copy();
    clear.fill(Qt::transparent);
    spark.setContents(clear);
    tree.takeChanges();
    spark.setPosition({10, 10});
    EXPECT_TRUE(tree.takeChanges().isEmpty());
}

TEST_F(LayerPainting, TheDrawnAreaIsWhereVisibleLayersDraw)
{
    Layer& group = add(tree.root(), {}); // draws nothing itself
    group.setFrame(QRectF(0, 0, 100, 100));
    Layer& ball = add(group, {});
    ball.setFrame(QRectF(10, 10, 20, 20)); // canvas y 70 to 90
    ball.setBackgroundColor(Qt::red);
    Layer& hat = add(group, {});
    hat.setFrame(QRectF(60, 60, 10, 10)); // canvas y 30 to 40
    hat.setContents(solid({10, 10}, Qt::blue));
    // Each place reaches a point past the layer's edges.
    const QRegion ballPlace(9, 69, 22, 22);
    // The layer's rectangle grows by one point on each side: the ball's x 10 to 30 and y 70 to 90
    // become 9 to 31 and 69 to 91.
    EXPECT_EQ(tree.drawnArea(), ballPlace + QRegion(59, 29, 12, 12)) << describe(tree.drawnArea());

    hat.setHidden(true);
    EXPECT_EQ(tree.drawnArea(), ballPlace) << describe(tree.drawnArea());
    group.setOpacity(0);
    // Full transparency counts as not drawing, and it reaches the ball through its group.
    EXPECT_TRUE(tree.drawnArea().isEmpty()) << describe(tree.drawnArea());

    // Reading the area leaves the changes to repaint.
    group.setOpacity(1);
    tree.takeChanges();
    ball.setPosition(ball.position() + QPointF(40, 0));
    EXPECT_EQ(tree.drawnArea(), ballPlace.translated(40, 0)) << describe(tree.drawnArea());
    // The changes still include the ball's old place, although the area was read between the move
    // and this call.
    const QRegion changed = tree.takeChanges();
    EXPECT_TRUE(changed.contains(QRect(10, 70, 20, 20))) << describe(changed);
    EXPECT_TRUE(changed.contains(QRect(50, 70, 20, 20))) << describe(changed);
}

// What shows at a point, as a press there would find it: every layer over it, turned, faded or
// hidden as it is drawn.
TEST_F(LayerPainting, TellsHowOpaqueTheCanvasIsDrawnAtAPoint)
{
    Layer& disc = add(tree.root(), {});
    disc.setFrame(QRectF(10, 10, 40, 40));
    QImage round((QSizeF(40, 40) * pixelsPerPoint).toSize(), QImage::Format_ARGB32_Premultiplied);
    round.setDevicePixelRatio(pixelsPerPoint);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 0, 40, 40));
    // Ended by hand, since the painter would otherwise stay active on the image until the end of
    // the test, past the point where the layer gets it.
    painter.end();
    disc.setContents(round);
    Layer& arm = add(tree.root(), {});
    arm.setBounds(QRectF(0, 0, 30, 4));
    arm.setPosition({70, 70});
    arm.setTransform(QTransform().rotate(90)); // upright: x 68 to 72, y 55 to 85 (y up)
    arm.setBackgroundColor(Qt::black);

    struct Row {
        const char* what;
        QPointF point; // canvas points, y up
        double alpha;
    };
    // The disc has its centre at (30, 30) and radius 20, so (12, 12), about 25 away, is inside its
    // frame but on clear pixels. Unturned, the arm would span x 55 to 85 and y 68 to 72, which
    // holds (80, 71).
    const std::vector<Row> rows{
        {"the disc's middle", {30, 30}, 1},
        {"a corner of the disc's picture, outside the disc", {12, 12}, 0},
        {"the turned arm", {70, 82}, 1},
        {"where the arm lay unturned", {80, 71}, 0},
        {"off the canvas", {-5, 30}, 0},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(tree.alphaAt(row.point), row.alpha, 0.02) << row.what;

    disc.setOpacity(0.5);
    EXPECT_NEAR(tree.alphaAt({30, 30}), 0.5, 0.02) << "faded";
    arm.setHidden(true);
    EXPECT_EQ(tree.alphaAt({70, 82}), 0) << "hidden";
}

TEST_F(LayerPainting, PaintingOnlyTheChangedAreaGivesTheWholePaintingAfresh)
{
    Layer& layer = add(tree.root(), {});
    layer.setFrame(QRectF(10, 10, 20, 20));
    layer.setContents(redBlue({20, 20}));
    layer.setTransform(QTransform().rotateRadians(0.3));
    Layer& still = add(tree.root(), {});
    still.setFrame(QRectF(20, 20, 30, 30));
    // Half-transparent and overlapping the other layer, so that painting over old pixels would
    // show: alpha 128 laid on 128 gives about 192.
    still.setBackgroundColor(QColor(0, 255, 0, 128));
    QImage kept = tree.image(pixelsPerPoint);
    tree.takeChanges();

    // Fractions of a point put the edges between pixels, where a changed region cut too tightly
    // would leave old pixels behind.
    layer.setPosition(layer.position() + QPointF(17.5, 9.25));
    layer.setTransform(QTransform().rotateRadians(1.1));
    const QRegion changed = tree.takeChanges();
    {
        QPainter painter(&kept);
        tree.paint(painter, changed);
    }
    // Compared pixel for pixel, without a tolerance.
    EXPECT_EQ(kept, tree.image(pixelsPerPoint));
}

} // namespace
} // namespace nivola::kit
