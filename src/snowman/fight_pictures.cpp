/*
 * Paints the snowball fight's figures and props from fixed shapes, each function filling a canvas
 * of its own and handing back the image; the arm comes as a ready layer. Coordinates are points
 * with y up from the bottom left, and a rectangle is given by its lower left corner and size. What
 * is painted later covers what came before, so the order of the calls matters throughout. Faces,
 * emotes and the two fighters' colours are chosen by the caller.
 */
#include "snowman/fight_pictures.h"

#include "kit/figure/canvas.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "snowman/fight_lettering.h"
#include "snowman/layer.h"

#include <array>
#include <cmath>
#include <numbers>

namespace nivola::snowman {

namespace {

// An arm of 10 × 22 points thus becomes an image of 40 × 88 pixels.
constexpr double pictureScale = 4; // pixels per point

const QColor ink = rgb(0.12, 0.13, 0.18);
const QColor snowOutline = rgb(0.68, 0.77, 0.90);
const QColor snowShade = rgb(0.80, 0.87, 0.97);
const QColor coal = rgb(0.16, 0.17, 0.22);
const QColor carrot = rgb(1.00, 0.55, 0.15);
const QColor armStick = rgb(0.42, 0.28, 0.18);
const QColor flagPole = rgb(0.55, 0.39, 0.24);
const QColor white = rgb(1, 1, 1);

// The shapes are placed by plain numbers inside these boxes: another size does not scale a
// drawing, it only changes the room around it or cuts it off.
constexpr QSizeF armSize{10, 22};
constexpr QSizeF scarfSize{24, 12};
constexpr QSizeF hatSize{24, 16};
constexpr QSizeF faceSize{38, 26};
constexpr QSizeF emoteSize{14, 18};
constexpr QSizeF bubbleSize{88, 50};
constexpr QSizeF flagSize{20, 24};
constexpr QSizeF moundSize{62, 22};
constexpr QSizeF wallSize{28, 30};

constexpr double emoteGlyphSize = 15;
constexpr double captionSize = 15.5;

void drawFightBall(Canvas& canvas, bool buttons, double r)
{
    // The ball starts 1 point in from the edges, so its centre is at 1 + r both ways.
    const double c = 1 + r;
    canvas.save();
    canvas.clip(FigurePath::ellipse(QRectF(1, 1, 2 * r, 2 * r)));
    // The light starts up and to the left of the centre. The end circle, at 1.25 r, lies outside
    // the ball, so the rim gets close to the full shade without reaching it.
    canvas.drawRadialGradient({{0, white}, {0.55, rgb(0.97, 0.98, 1.00)}, {1, snowShade}},
        {QPointF(c - 0.3 * r, c + 0.4 * r), 0, QPointF(c, c), 1.25 * r}, GradientExtend::afterEnd);
    // The clip has to go before the outline is stroked, or the outer half of the line would be
    // lost.
    canvas.restore();
    canvas.stroke(FigurePath::ellipse(QRectF(1, 1, 2 * r, 2 * r)), snowOutline, 0.6);
    if (buttons) {
        constexpr double diameter = 2.1;
        // These offsets and the diameter are points and do not grow with r; both buttons sit right
        // of the centre, the side the nose points to.
        for (const QPointF centre : {QPointF(c + 2.5, c + 2), QPointF(c + 3, c - 2.5)})
            canvas.fill(FigurePath::circle(centre, diameter / 2), coal);
    }
}

// Each face's eyes, mouth and brows in ink.
void drawFaceFeatures(Canvas& canvas, Pose::Face face)
{
    const auto filled = [&](const QRectF& ellipse) { canvas.fill(FigurePath::ellipse(ellipse), ink); };
    const auto stroked = [&](const FigurePath& path) { canvas.stroke(path, ink, 0.9); };
    // The control point lies below the ends, so the mouth sags to y 7.2 in the middle, halfway
    // between 8 and 6.4. The angry and sad mouths put it above the ends and turn down.
    const FigurePath smile = FigurePath::quadCurve({14.5, 8}, {16.5, 6.4}, {18.5, 8});
    switch (face) {
    case Pose::Face::normal:
        filled({12.65, 13.4, 2.7, 3.2});
        filled({18.15, 13.4, 2.7, 3.2});
        stroked(smile);
        break;
    case Pose::Face::blink:
        stroked(FigurePath::line({12.5, 15}, {15.5, 15}));
        stroked(FigurePath::line({18, 15}, {21, 15}));
        stroked(smile);
        break;
    case Pose::Face::happy:
        // Here the control point is above the ends, which makes closed eyes that arch upwards.
        stroked(FigurePath::quadCurve({12.3, 14.3}, {14, 17.6}, {15.7, 14.3}));
        stroked(FigurePath::quadCurve({17.8, 14.3}, {19.5, 17.6}, {21.2, 14.3}));
        canvas.fill(FigurePath::ellipse({14.5, 5.9, 4, 3}), rgb(0.72, 0.20, 0.26));
        break;
    case Pose::Face::shock:
        // The whites go down first; each pupil shares its white's centre, (13.8, 15.2) and (19.8,
        // 15.2).
        canvas.fill(FigurePath::ellipse({11.7, 12.7, 4.2, 5}), white);
        canvas.fill(FigurePath::ellipse({17.7, 12.7, 4.2, 5}), white);
        filled({12.6, 13.7, 2.4, 3});
        filled({18.6, 13.7, 2.4, 3});
        filled({15, 5.1, 3, 3.8});
        break;
    case Pose::Face::dizzy: {
        stroked(FigurePath::line({12.5, 13.5}, {15.5, 16.5}));
        stroked(FigurePath::line({12.5, 16.5}, {15.5, 13.5}));
        stroked(FigurePath::line({18, 13.5}, {21, 16.5}));
        stroked(FigurePath::line({18, 16.5}, {21, 13.5}));
        FigurePath wavy = FigurePath::quadCurve({14, 7.5}, {15.2, 9}, {16.5, 7.5});
        // The control points switch from above to below the line, and the slopes nearly agree at
        // the join, so the mouth waves without a visible corner.
        wavy.quadTo({17.7, 6}, {19, 7.5});
        stroked(wavy);
        break;
    }
    case Pose::Face::angry:
        filled({12.7, 13.2, 2.6, 2.8});
        filled({18.2, 13.2, 2.6, 2.8});
        // The brows' inner ends are the lower ones, 16.6 against 18, which gives the frown; the
        // sad face raises the inner ends instead.
        canvas.stroke(FigurePath::line({11.8, 18}, {15.6, 16.6}), ink, 1.1);
        canvas.stroke(FigurePath::line({21.7, 18}, {17.9, 16.6}), ink, 1.1);
        stroked(FigurePath::quadCurve({14.5, 6.6}, {16.5, 8.4}, {18.5, 6.6}));
        break;
    case Pose::Face::sly:
        filled({12.7, 13.4, 2.6, 2.2});
        filled({18.2, 13.4, 2.6, 2.2});
        // The lids lie just above the flattened eyes: an eye's top is at 15.6 and the line's lower
        // edge at 15.65.
        stroked(FigurePath::line({12.2, 16.1}, {15.8, 16.1}));
        stroked(FigurePath::line({17.7, 16.1}, {21.3, 16.1}));
        stroked(FigurePath::quadCurve({13.8, 8}, {17, 5.4}, {19.8, 7.6}));
        break;
    case Pose::Face::sad:
        filled({12.5, 13, 3, 3.6});
        filled({18, 13, 3, 3.6});
        // The glints must follow the ink, up and to the left of each eye's centre.
        canvas.fill(FigurePath::ellipse({13.1, 14.95, 1, 1.1}), white);
        canvas.fill(FigurePath::ellipse({18.6, 14.95, 1, 1.1}), white);
        stroked(FigurePath::line({11.8, 17.4}, {15.2, 18.6}));
        stroked(FigurePath::line({21.7, 17.4}, {18.3, 18.6}));
        stroked(FigurePath::quadCurve({14.8, 6.6}, {16.5, 8.2}, {18.2, 6.6}));
        break;
    }
}

void drawQuestionMark(Canvas& canvas, const QColor& colour, QPointF position)
{
    // The position is the start of the baseline, not the middle of the glyph.
    canvas.fill(letteringPath(QStringLiteral("?"), emoteGlyphSize, 0, position), colour);
}

} // namespace

FighterColours fighterColours(int index)
{
    // Index 0 is the blue fighter, and any other number gets the red pair.
    if (index == 0)
        return {rgb(0.12, 0.44, 0.88), rgb(0.08, 0.31, 0.68)};
    return {rgb(0.87, 0.20, 0.25), rgb(0.64, 0.11, 0.17)};
}

QImage fightBallImage(bool buttons, double r)
{
    // The extra 2 points leave 1 on each side for the outline, which reaches 0.3 beyond the ball.
    // A radius of 10 gives 22 × 22 points, or 88 × 88 pixels.
    Canvas canvas(QSizeF(2 * r + 2, 2 * r + 2), pictureScale);
    drawFightBall(canvas, buttons, r);
    return canvas.takeImage();
}

std::unique_ptr<Layer> makeArm(const QColor& colour, QPointF position)
{
    Canvas canvas(armSize, pictureScale);
    canvas.setLineCap(Qt::RoundCap);
    // The stick starts at y 1 so that its round cap, 0.85 deep, stays inside the image; the mitten
    // is painted over the upper end.
    canvas.stroke(FigurePath::line({5, 1}, {5, 16}), armStick, 1.7);
    canvas.fill(FigurePath::ellipse({1.7, 14.7, 6.6, 6.6}), colour);
    auto arm = std::make_unique<Layer>();
    arm->setBounds(QRectF(QPointF(0, 0), armSize));
    // The anchor is the middle of the edge where the stick begins, so the position places the
    // shoulder and a rotation swings the arm about it.
    arm->setAnchorPoint({0.5, 0});
    arm->setPosition(position);
    arm->setContents(canvas.takeImage());
    return arm;
}

QImage drawScarf(const FighterColours& colours)
{
    Canvas canvas(scarfSize, pictureScale);
    canvas.fill(FigurePath::roundedRect({5, 0.5, 5, 9}, 2), colours.dark);
    // The band comes second and hides the top of the hanging end, which reaches up to 9.5 behind
    // it.
    canvas.fill(FigurePath::roundedRect({2.5, 6, 19, 5.2}, 2.6), colours.main);
    return canvas.takeImage();
}

QImage drawFightHat(const QColor& main, const QColor& dark)
{
    Canvas canvas(hatSize, pictureScale);
    FigurePath dome;
    dome.moveTo({3.5, 3});
    // A curve does not reach its control points: with ends at 3 and controls at 15 the dome's top
    // is at 12. The brim then covers its foot and the bobble sits over the top.
    dome.cubicTo({4, 15}, {20, 15}, {20.5, 3});
    dome.close();
    canvas.fill(dome, main);
    canvas.fill(FigurePath::roundedRect({2, 0.5, 20, 4.5}, 2.2), dark);
    canvas.fill(FigurePath::ellipse({9, 9.6, 6, 6}), white);
    return canvas.takeImage();
}

QImage drawFightFace(Pose::Face face)
{
    Canvas canvas(faceSize, pictureScale);
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineJoin(Qt::RoundJoin);
    const QColor cheek = rgb(1.00, 0.55, 0.62, 0.55);
    canvas.fill(FigurePath::ellipse({10.9, 9.4, 3.2, 2.2}), cheek);
    canvas.fill(FigurePath::ellipse({18.6, 9.4, 3.2, 2.2}), cheek);
    drawFaceFeatures(canvas, face);
    // The nose comes last because it overlaps the right cheek and, on the shocked face, the lower
    // edge of an eye.
    canvas.fill(FigurePath::polygon({{18, 13.2}, {28, 11}, {18, 9.8}}), carrot);
    return canvas.takeImage();
}

QImage drawEmote(Pose::Emote emote)
{
    Canvas canvas(emoteSize, pictureScale);
    canvas.setLineCap(Qt::RoundCap);
    switch (emote) {
    case Pose::Emote::alert: {
        const QColor red = rgb(0.95, 0.27, 0.27);
        // A wider white copy under each red part leaves a rim of about the same width, 1.3 points
        // along the bar and 1.4 around the dot.
        canvas.stroke(FigurePath::line({7, 8.5}, {7, 14.5}), white, 6);
        canvas.fill(FigurePath::ellipse({3.7, 0.2, 6.6, 6.6}), white);
        canvas.stroke(FigurePath::line({7, 8.5}, {7, 14.5}), red, 3.4);
        canvas.fill(FigurePath::ellipse({5.1, 1.6, 3.8, 3.8}), red);
        break;
    }
    case Pose::Emote::question: {
        const QPointF at{2.8, 3};
        // The white rim is the same glyph painted eight times around its place. The diagonal
        // shifts use 0.9, a distance of about 1.27, to stay close to the 1.2 of the straight ones.
        constexpr std::array<QPointF, 8> rim{
            {{-1.2, 0}, {1.2, 0}, {0, -1.2}, {0, 1.2}, {-0.9, -0.9}, {0.9, 0.9}, {-0.9, 0.9}, {0.9, -0.9}}};
        for (const QPointF shift : rim)
            drawQuestionMark(canvas, white, at + shift);
        drawQuestionMark(canvas, rgb(0.2, 0.5, 0.95), at);
        break;
    }
    case Pose::Emote::heart: {
        FigurePath heart;
        heart.moveTo({7, 2.5});
        // The path starts at the lower tip and climbs to the notch at (7, 12); the second curve
        // mirrors the first about x 7, so the controls must be changed in pairs.
        heart.cubicTo({-3, 9}, {3.5, 16}, {7, 12});
        heart.cubicTo({10.5, 16}, {17, 9}, {7, 2.5});
        heart.close();
        // Filling afterwards covers the inner half of this line, which leaves a white rim 1 point
        // wide.
        canvas.stroke(heart, white, 2);
        canvas.fill(heart, rgb(0.96, 0.30, 0.46));
        break;
    }
    }
    return canvas.takeImage();
}

QImage drawPeaceBubble()
{
    constexpr QPointF centre{44, 29};
    constexpr int corners = 30;
    Canvas canvas(bubbleSize, pictureScale);
    FigurePath outline;
    // The tail's tip takes the place of point 0, which would lie straight below the centre, so the
    // loop begins at 1.
    outline.moveTo({44, 1});
    for (int i = 1; i < corners; ++i) {
        const double a = double(i) / corners * 2 * std::numbers::pi - std::numbers::pi / 2;
        // Even points reach out and odd ones stay in: 14 spikes and the tail. Point 1 is at -78°
        // on the inner ellipse, point 2 at -66° on the outer one.
        const bool spike = i % 2 == 0;
        const double rx = spike ? 43 : 36;
        const double ry = spike ? 20 : 15;
        outline.lineTo({centre.x() + std::cos(a) * rx, centre.y() + std::sin(a) * ry});
    }
    outline.close();
    // Mitred joins would shoot far past the sharp tips and out of the image.
    canvas.setLineJoin(Qt::RoundJoin);
    canvas.fill(outline, white);
    canvas.stroke(outline, rgb(0.08, 0.08, 0.10), 1.5);

    constexpr double slant = 0.2;
    const QString caption = QStringLiteral("PEACE!");
    // The caption is measured at the origin first and then shifted to centre its ink, 1 point to
    // the left. If the ink's middle were at (27, 6), it would start at (16, 23).
    const QRectF bounds = letteringPath(caption, captionSize, slant, {0, 0}).path().boundingRect();
    const QPointF at{centre.x() - bounds.center().x() - 1, centre.y() - bounds.center().y()};
    canvas.fill(letteringPath(caption, captionSize, slant, at), rgb(0.88, 0.10, 0.14));
    return canvas.takeImage();
}

QImage drawWhiteFlag()
{
    Canvas canvas(flagSize, pictureScale);
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(FigurePath::line({2, 0.5}, {2, 23}), flagPole, 1.4);
    FigurePath cloth;
    cloth.moveTo({2.5, 22.5});
    // The control point is above the 24 points of the image, but the curve itself peaks at about
    // 23.5, so the edge is not cut.
    cloth.quadTo({10, 25}, {18.5, 21.5});
    cloth.lineTo({18.5, 12.5});
    cloth.quadTo({10, 10}, {2.5, 13});
    cloth.close();
    canvas.fill(cloth, white);
    canvas.stroke(cloth, snowOutline, 0.6);
    return canvas.takeImage();
}

QImage drawMound()
{
    Canvas canvas(moundSize, pictureScale);
    FigurePath outline;
    outline.moveTo({1, 0.5});
    outline.cubicTo({5, 8}, {12, 13}, {20, 13});
    // The highest part is right of the middle, which keeps the heap uneven.
    outline.cubicTo({25, 17}, {30, 19}, {34, 18});
    outline.cubicTo({46, 16}, {55, 9}, {61, 0.5});
    outline.close();
    canvas.save();
    canvas.clip(outline);
    // White at the top runs into the shade at the ground; the clip keeps it within the heap.
    canvas.drawLinearGradient({{0, white}, {1, snowShade}}, {QPointF(0, 18), QPointF(0, 0)});
    canvas.restore();
    canvas.stroke(outline, snowOutline, 0.6);
    canvas.fill(FigurePath::ellipse({20.5, 5.5, 3, 3}), coal);
    canvas.fill(FigurePath::ellipse({27.5, 7.5, 3, 3}), coal);
    canvas.fill(FigurePath::polygon({{35, 10.5}, {47, 5}, {37, 6.5}}), carrot);
    return canvas.takeImage();
}

QImage drawSnowWall()
{
    struct Brick {
        double x;
        double width;
    };
    constexpr double brickHeight = 9.2;
    // A row step 0.4 larger than a brick leaves a thin gap. The third row ends at 0.5 + 19.2 + 9.2
    // = 28.9, within the wall's 30.
    constexpr double rowStep = 9.6;
    // The rows are listed from the ground up. The middle one has its joints near 7 and 21 while
    // its neighbours have theirs near 14, so no joint runs through.
    const std::array<std::vector<Brick>, 3> rows{{
        {{1, 12.5}, {14.5, 12.5}},
        {{0, 7}, {7.5, 13}, {21, 7}},
        {{2, 11.5}, {14.5, 11.5}},
    }};
    Canvas canvas(wallSize, pictureScale);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = rowStep * double(i) + 0.5;
        for (const Brick& brick : rows[i]) {
            const FigurePath shape = FigurePath::roundedRect({brick.x, y, brick.width, brickHeight}, 2.8);
            canvas.fill(shape, rgb(0.95, 0.97, 1.00));
            canvas.stroke(shape, snowOutline, 0.6);
        }
    }
    return canvas.takeImage();
}

} // namespace nivola::snowman
