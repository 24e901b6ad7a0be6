/*
 * Probes the fight's drawn pictures for the colours that identify their parts. Most tests draw a
 * picture, name points in it and let expectAt compare the colours there within a tolerance. Where
 * lettering makes single points unreliable, inkOf measures the area a colour covers instead.
 * Coordinates are points with y going up from the bottom edge, while the images store pixels from
 * the top, four to a point.
 */
#include "kit/figure/layer.h"
#include "snowman/fight_pictures.h"
#include "snowman/figure_probe.h"
#include "snowman/layer.h"

#include <QRect>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nivola::snowman {
namespace {

using test::bare;
using test::colourAt;
using test::describe;
using test::near;
using test::probeTolerance;

// These repeat the expected colours instead of reading them from the drawing code, so a change of
// colour there shows up as a failure.
const QColor faceInk = rgb(0.12, 0.13, 0.18);
const QColor fightCarrot = rgb(1.00, 0.55, 0.15);
const QColor coal = rgb(0.16, 0.17, 0.22);
const QColor white = rgb(1, 1, 1);

// What should lie at a point of a picture (points, y up).
struct PointProbe {
    std::string what;
    QPointF at;
    QColor colour;
};

void expectAt(const QImage& image, const std::vector<PointProbe>& probes)
{
    // Uses EXPECT and not ASSERT, so one run reports every wrong point of a picture.
    for (const PointProbe& probe : probes) {
        const QColor actual = colourAt(image, probe.at);
        EXPECT_TRUE(near(actual, probe.colour, probeTolerance))
            << probe.what << " at (" << probe.at.x() << ", " << probe.at.y() << "): " << describe(actual)
            << ", expected " << describe(probe.colour);
    }
}

// The pixels near `colour`, as a rectangle in y-up points; empty when there are none.
QRectF inkOf(const QImage& image, const QColor& colour)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The narrow tolerance leaves out the blended pixels at a shape's edges, so the
            // rectangle can be slightly smaller than the shape.
            if (near(image.pixelColor(x, y), colour, 0.08))
                found |= QRect(x, y, 1, 1);
        }
    }
    // Returned early, because the conversion below would give an empty find a position.
    if (found.isEmpty())
        return {};
    const double scale = image.devicePixelRatio();
    const double height = image.height() / scale;
    // Turns pixel rows from the top into a lower edge in points. In an image 72 pixels high at 4 a
    // point, rows 8 to 11 give 18 - 12 / 4 = 15 and a height of 1, so they span 15 to 16. The + 1
    // is there because bottom() is the last row inside.
    return {found.left() / scale, height - (found.bottom() + 1) / scale, found.width() / scale, found.height() / scale};
}

TEST(FightPicturesTest, AreDrawnAtFourPixelsAPointInTheirSizes)
{
    struct Row {
        const char* what;
        QImage image;
        QSize pixels;
    };
    // Sizes are in pixels, four times the points. A ball takes its diameter and a point of margin
    // on each side: radius 4 gives 10 points or 40 pixels, radius 11.5 gives 25 points or 100
    // pixels.
    const std::vector<Row> rows{
        {"thrown ball", fightBallImage(false, 4), {40, 40}},
        {"bottom ball", fightBallImage(false, 11.5), {100, 100}},
        {"hat", drawFightHat(fighterColours(0).main, fighterColours(0).dark), {96, 64}},
        {"face", drawFightFace(Pose::Face::sad), {152, 104}},
        {"emote", drawEmote(Pose::Emote::question), {56, 72}},
        {"bubble", drawPeaceBubble(), {352, 200}},
        {"flag", drawWhiteFlag(), {80, 96}},
        {"mound", drawMound(), {248, 88}},
        {"wall", drawSnowWall(), {112, 120}},
        {"scarf", drawScarf(fighterColours(1)), {96, 48}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.image.size(), row.pixels) << row.what;
        EXPECT_EQ(row.image.devicePixelRatio(), 4) << row.what;
        EXPECT_EQ(row.image.format(), QImage::Format_ARGB32_Premultiplied) << row.what;
    }
}

TEST(FightPicturesTest, BallIsLitFromTheUpperLeftAndWearsButtonsOnTheSideItFaces)
{
    const double r = 8.5;
    // The ball's centre, past the margin of one point: 9.5 both ways for this radius.
    const double c = 1 + r;
    const QImage plain = fightBallImage(false, r);
    const QImage buttoned = fightBallImage(true, r);
    expectAt(plain, {{"light spot", {c - 0.3 * r, c + 0.4 * r}, white}, {"corner", {0.5, 0.5}, bare}});
    // Two points equally far from the centre on the light's diagonal, so only the shading can make
    // them differ.
    EXPECT_GT(colourAt(plain, {c - 0.5 * r, c + 0.5 * r}).lightnessF(),
        colourAt(plain, {c + 0.5 * r, c - 0.5 * r}).lightnessF());
    expectAt(buttoned, {{"upper button", {c + 2.5, c + 2}, coal}, {"lower button", {c + 3, c - 2.5}, coal}});
    // Mirrors the upper button across the middle. The buttons sit to the right of the centre, so
    // coal here would mean the ball has no facing side.
    EXPECT_FALSE(near(colourAt(buttoned, {c - 2.5, c + 2}), coal, 0.2)) << "no button on the back";
}

TEST(FightPicturesTest, ArmIsAStickWithAMittenAnchoredAtTheShoulder)
{
    const QColor blue = fighterColours(0).main;
    const std::unique_ptr<Layer> arm = makeArm(blue, {41, 28});
    EXPECT_EQ(arm->bounds(), QRectF(0, 0, 10, 22));
    // The middle of the bottom edge, where the stick begins. That point of the arm, (5, 0) in its
    // own coordinates, is what lands on the position (41, 28), and a turn of the arm goes about
    // it.
    EXPECT_EQ(arm->anchorPoint(), QPointF(0.5, 0));
    EXPECT_EQ(arm->position(), QPointF(41, 28));
    expectAt(arm->contents(),
        {{"stick", {5, 8}, rgb(0.42, 0.28, 0.18)}, {"mitten", {5, 18}, blue}, {"beside the stick", {2, 8}, bare}});
}

TEST(FightPicturesTest, HatHasADomeABrimAndAPompom)
{
    const FighterColours red = fighterColours(1);
    expectAt(drawFightHat(red.main, red.dark),
        {{"dome", {7, 7}, red.main}, {"brim", {5, 2}, red.dark}, {"pompom", {12, 12.6}, white},
            {"beside the dome", {1, 12}, bare}});
}

TEST(FightPicturesTest, EachFaceShowsItsOwnEyesAndMouthAndEveryOneTheCarrot)
{
    const QColor pink = rgb(1.00, 0.55, 0.62, 0.55);
    // Each face is told apart by one or two points of its own. A bare point matters as much as an
    // inked one: a blink has ink at the lid and none just under it, where an open eye would still
    // be dark.
    const std::vector<test::ItemProbes<Pose::Face>> faces{
        {Pose::Face::normal, {{"eye", 14, 15, faceInk}, {"between the eyes", 16.4, 15, bare}}},
        {Pose::Face::blink, {{"closed eye", 14, 15, faceInk}, {"under the lid", 14, 14, bare}}},
        {Pose::Face::happy, {{"open mouth", 16.5, 7.4, rgb(0.72, 0.20, 0.26)}, {"under the arc", 14, 14.6, bare}}},
        {Pose::Face::shock, {{"white of the eye", 12.1, 15.2, white}, {"round mouth", 16.5, 7, faceInk}}},
        {Pose::Face::dizzy, {{"cross", 14, 15, faceInk}, {"wave", 15.2, 8.25, faceInk}}},
        {Pose::Face::angry, {{"brow", 13.7, 17.3, faceInk}, {"eye", 14, 14.6, faceInk}}},
        {Pose::Face::sly, {{"lid", 14, 16.1, faceInk}, {"eye", 14, 14.5, faceInk}}},
        {Pose::Face::sad, {{"highlight", 13.6, 15.5, white}, {"brow", 13.5, 18, faceInk}}},
    };
    for (const auto& [face, probes] : faces) {
        SCOPED_TRACE(int(face));
        const QImage image = drawFightFace(face);
        // These three hold for every face, so they are added to the face's own points on each
        // turn.
        std::vector<PointProbe> points{
            {"nose", {22, 11.3}, fightCarrot}, {"cheek", {12.5, 10.5}, pink}, {"corner", {1, 1}, bare}};
        for (const test::Probe& probe : probes)
            points.push_back({probe.what, {probe.a, probe.b}, probe.colour});
        expectAt(image, points);
    }
}

TEST(FightPicturesTest, EmotesHaveAWhiteRim)
{
    const QColor red = rgb(0.95, 0.27, 0.27);
    // The rim is probed just beyond both ends of the mark, at 16.9 above the bar and 0.6 below the
    // dot, where a mark without a rim would leave the picture bare.
    expectAt(drawEmote(Pose::Emote::alert),
        {{"bar", {7, 11.5}, red}, {"rim over the bar", {7, 16.9}, white}, {"dot", {7, 3.5}, red},
            {"rim under the dot", {7, 0.6}, white}, {"beside", {1, 10}, bare}});
    expectAt(drawEmote(Pose::Emote::heart), {{"heart", {7, 8}, rgb(0.96, 0.30, 0.46)}, {"below", {7, 0.5}, bare}});

    // The mark is a glyph whose exact outline depends on the font, so its extent is measured
    // instead of single points.
    const QImage question = drawEmote(Pose::Emote::question);
    const QRectF blue = inkOf(question, rgb(0.2, 0.5, 0.95));
    const QRectF rim = inkOf(question, white);
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_GT(blue.height(), 6) << "a glyph of 15 pt";
    EXPECT_TRUE(rim.contains(blue)) << "the white rim reaches round the blue mark";
    // Allows the glyph to start up to one point left of 2.8.
    EXPECT_GE(blue.left(), 2.8 - 1);
}

TEST(FightPicturesTest, PeaceBubbleIsSpikyWithItsCaptionCentredOnIt)
{
    const QImage bubble = drawPeaceBubble();
    // The tip is probed in the dark outline colour and the tail above it in white, so an outline
    // without filling would fail.
    expectAt(bubble,
        {{"inside", {10, 29}, white}, {"tail", {44, 6}, white}, {"tip", {44, 1}, rgb(0.08, 0.08, 0.10)},
            {"corner", {1, 49}, bare}, {"beside the tail", {30, 2}, bare}});
    const QRectF caption = inkOf(bubble, rgb(0.88, 0.10, 0.14));
    ASSERT_FALSE(caption.isEmpty());
    // The picture is 88 by 50 points with its middle at (44, 25). The caption is centred on the
    // bubble's body, which sits higher because the tail hangs below it.
    EXPECT_NEAR(caption.center().x(), 43, 1);
    EXPECT_NEAR(caption.center().y(), 29, 1);
    // The lower limit catches lettering that is missing or too small, the upper one a caption that
    // runs over the edge.
    EXPECT_GT(caption.width(), 40) << "six black letters of 15.5 pt";
    EXPECT_LT(caption.width(), 72) << "inside the bubble";
}

TEST(FightPicturesTest, FlagMoundAndWall)
{
    expectAt(drawWhiteFlag(),
        {{"cloth", {10, 18}, white}, {"pole", {2, 5}, rgb(0.55, 0.39, 0.24)}, {"under the cloth", {12, 5}, bare}});
    expectAt(drawMound(),
        {{"coal", {22, 7}, coal}, {"carrot", {39.6, 7.3}, fightCarrot}, {"snow at the top", {34, 16.5}, white},
            {"snow at the floor", {10, 1.5}, rgb(0.80, 0.87, 0.97)}, {"above the slope", {58, 15}, bare}});
    const QColor brick = rgb(0.95, 0.97, 1.00);
    const QImage wall = drawSnowWall();
    // The rows are staggered: at x = 14 the second row has a brick where the first has the gap
    // checked below.
    expectAt(wall,
        {{"first row", {7, 5}, brick}, {"second row", {14, 14.7}, brick}, {"third row", {8, 24.3}, brick},
            {"above", {14, 29.8}, bare}});
    // Tests opacity instead of a bare colour, since the soft edges of the bricks on both sides may
    // reach into a narrow gap.
    EXPECT_LT(test::alphaAt(wall, {14, 5}), 0.5) << "a gap between the bricks of the first row";
}

TEST(FightPicturesTest, ScarfBandLiesOverItsHangingEnd)
{
    const FighterColours blue = fighterColours(0);
    // Band and end are probed at the same x, 7.5. The main colour at the upper point shows that
    // the band is not hidden by the darker end hanging from it.
    expectAt(drawScarf(blue),
        {{"band over the end", {7.5, 8.6}, blue.main}, {"hanging end", {7.5, 3}, blue.dark},
            {"beside the end", {3, 3}, bare}});
}

} // namespace
} // namespace nivola::snowman
