/*
 * Paints Santa's team out of filled and stroked paths, and works out the angles and heights that
 * animate it. The draw functions paint onto a canvas they are handed; the picture functions make a
 * canvas, call them and take its image, and some keep that image in a static. Later paint covers
 * earlier, so the order of the calls decides what stands in front. The motion functions at the end
 * keep no state: the same arguments give the same pose, and the caller keeps the time.
 */
#include "visitors/santa/santa_figure.h"

#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/rgb.h"
#include "visitors/layer.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace nivola::visitors::santa_figure {

namespace {

const QColor red = rgb(0.8, 0.13, 0.16);
const QColor darkRed = rgb(0.58, 0.07, 0.11);
const QColor gold = rgb(0.95, 0.74, 0.25);
const QColor white = rgb(0.98, 0.98, 1);

// Joins the points in order, the first one only opening the path; an empty list gives an empty
// path.
FigurePath polyline(std::initializer_list<QPointF> points)
{
    FigurePath path;
    bool first = true;
    for (QPointF point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

void drawSanta(Canvas& canvas)
{
    canvas.fill(FigurePath::ellipse({38, 29, 28, 30}), red);
    canvas.fill(FigurePath::rect({39, 40, 26, 3.5}), rgb(0.15, 0.12, 0.13));
    canvas.fill(FigurePath::ellipse({52, 55, 14, 14}), rgb(0.98, 0.8, 0.68));
    canvas.fill(FigurePath::ellipse({52, 47.5, 16, 15}), white);
    canvas.fill(FigurePath::ellipse({61, 58.4, 4, 3.2}), rgb(0.93, 0.6, 0.52));
    canvas.fill(FigurePath::ellipse({60, 62.9, 2, 2.2}), rgb(0.13, 0.13, 0.16));
    FigurePath hat;
    hat.moveTo({67.5, 70});
    hat.cubicTo({67.5, 78}, {60, 85}, {53, 83});
    hat.cubicTo({47, 82}, {43, 79}, {41, 73});
    hat.cubicTo({45, 77}, {49, 77}, {50.5, 70});
    hat.close();
    canvas.fill(hat, red);
    canvas.fill(FigurePath::ellipse({37.6, 69.1, 6.8, 6.8}), white);
    canvas.fill(FigurePath::roundedRect({49, 67, 20, 5}, 2.5), white);
}

void drawSleigh(Canvas& canvas, bool withSanta)
{
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineJoin(Qt::RoundJoin);
    // The reins pass x 134, 190 and 246, each 38 points right of a left edge in `deerOffsets` (96,
    // 152, 208), so the two must change together.
    canvas.stroke(polyline({{80, 42}, {134, 32}, {190, 32}, {246, 32}}), rgb(0.72, 0.52, 0.2), 1.2);
    canvas.fill(FigurePath::ellipse({9, 33, 30, 34}), rgb(0.93, 0.95, 1));
    for (const QRectF& lump : {QRectF(12, 52, 12, 12), QRectF(22.5, 53.5, 13, 13), QRectF(18.5, 60.5, 11, 11)})
        canvas.fill(FigurePath::ellipse(lump), rgb(0.98, 0.98, 1));
    canvas.fill(FigurePath::ellipse({9, 36, 30, 16}), rgb(0.8, 0.85, 0.94));
    // Santa goes in before the sleigh's body, which rises to y 40 and so hides the lower part of
    // him, whose ellipse starts at y 29.
    if (withSanta)
        drawSanta(canvas);
    FigurePath body;
    body.moveTo({8, 40});
    body.quadTo({4, 18}, {16, 12});
    body.lineTo({66, 12});
    body.quadTo({84, 14}, {86, 40});
    body.quadTo({78, 34}, {72, 34});
    body.lineTo({20, 34});
    body.quadTo({12, 34}, {8, 40});
    body.close();
    canvas.fill(body, red);
    // The clip keeps the dark band within the body's curved outline. It has to be undone before
    // the gold stroke, half of whose width lies outside that outline.
    canvas.save();
    canvas.clip(body);
    canvas.fill(FigurePath::rect({0, 12, 90, 6}), darkRed);
    canvas.restore();
    canvas.stroke(body, gold, 1.6);
    FigurePath runner;
    runner.moveTo({2, 6});
    runner.lineTo({76, 6});
    runner.quadTo({92, 6}, {94, 18});
    canvas.stroke(runner, gold, 2.6);
    canvas.stroke(FigurePath::line({22, 6}, {22, 12}), gold, 2.6);
    canvas.stroke(FigurePath::line({60, 6}, {60, 12}), gold, 2.6);
}

// Draws a reindeer without its legs, which are added apart (by `team` in a still, as layers in the
// panel) so that they can swing.
void drawDeer(Canvas& canvas, bool withHat)
{
    const QColor coat = rgb(0.55, 0.36, 0.21);
    const QColor light = rgb(0.82, 0.66, 0.47);
    const QColor dark = rgb(0.3, 0.19, 0.11);
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineJoin(Qt::RoundJoin);
    canvas.fill(FigurePath::ellipse({7, 20, 38, 20}), coat);
    canvas.fill(FigurePath::ellipse({13, 21, 26, 8}), light);
    canvas.fill(FigurePath::ellipse({3.5, 33, 7, 6}), rgb(0.96, 0.93, 0.88));
    canvas.fill(FigurePath::polygon({{34, 38}, {44, 50}, {49, 45}, {44, 28}}), coat);
    canvas.fill(FigurePath::ellipse({40.5, 43.5, 13, 11}), coat);
    canvas.fill(FigurePath::ellipse({49, 43.8, 8, 6.4}), light);
    canvas.fill(FigurePath::ellipse({54.4, 46.6, 3.2, 2.8}), dark);
    canvas.fill(FigurePath::ellipse({46.8, 49.8, 2.4, 2.4}), rgb(0.08, 0.07, 0.08));
    canvas.fill(FigurePath::polygon({{42, 52}, {35, 55}, {43, 49}}), dark);
    const QColor antler = rgb(0.86, 0.75, 0.56);
    const std::initializer_list<std::pair<QPointF, QPointF>> antlers{
        {{45, 54}, {41, 64}}, {{43, 59}, {37, 62}}, {{42, 62}, {46, 65}}, {{49, 54}, {52, 63}}, {{50.5, 59}, {56, 61}}};
    for (const auto& [from, to] : antlers)
        canvas.stroke(FigurePath::line(from, to), antler, 1.8);
    canvas.stroke(FigurePath::line({37, 37}, {46, 31}), red, 3);
    canvas.fill(FigurePath::ellipse({41.6, 28.6, 4.8, 4.8}), gold);
    // The hat comes last, over the antlers and the head, so the hatless drawing can simply end
    // here.
    if (!withHat)
        return;
    FigurePath hat;
    hat.moveTo({41, 53});
    hat.lineTo({54, 53});
    hat.quadTo({52, 62}, {41, 64});
    hat.close();
    canvas.fill(hat, red);
    canvas.fill(FigurePath::ellipse({37, 61, 6, 6}), white);
    canvas.fill(FigurePath::roundedRect({39.5, 51.5, 16, 4}, 2), white);
}

// Two strokes along one line, 8 and 6.5 wide, leave a dark rim of 0.75 on either side. The line
// runs up the middle of the picture, and its round end touches the bottom edge (4 − 8 / 2 = 0),
// where the shoulder is.
void drawArm(Canvas& canvas)
{
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(FigurePath::line({7, 4}, {7, 21}), darkRed, 8);
    canvas.stroke(FigurePath::line({7, 4}, {7, 21}), rgb(0.88, 0.17, 0.2), 6.5);
    canvas.fill(FigurePath::roundedRect({1.5, 20.5, 11, 4.5}, 2), white);
    canvas.fill(FigurePath::ellipse({2, 23.5, 10, 10}), rgb(0.13, 0.52, 0.3));
}

// Keeps the full reindeer canvas and only limits what is painted, so the body's and the head's
// pictures line up when laid over each other. Their clips share the strip from y 40 to 42.
QImage deerClipped(const QRectF& clip)
{
    Canvas canvas(QSizeF(deerWidth, deerHeight), 3);
    canvas.clipToRect(clip);
    drawDeer(canvas, false);
    return canvas.takeImage();
}

// Eases from 0 to 1 with no speed at either end; input outside that range is held at the ends,
// which `armAngle` relies on.
double smoothStep(double x)
{
    const double c = std::clamp(x, 0.0, 1.0);
    return c * c * (3 - 2 * c);
}

} // namespace

// The picture has the size of the whole team, not of the sleigh, because the reins reach along the
// reindeer. Santa's arm is not in it.
QImage sleigh(bool withSanta, double scale)
{
    Canvas canvas(QSizeF(teamWidth, teamHeight), scale);
    drawSleigh(canvas, withSanta);
    return canvas.takeImage();
}

QImage deer(bool withHat, double scale)
{
    Canvas canvas(QSizeF(deerWidth, deerHeight), scale);
    drawDeer(canvas, withHat);
    return canvas.takeImage();
}

QImage arm(double scale)
{
    Canvas canvas(QSizeF(armWidth, armHeight), scale);
    drawArm(canvas);
    return canvas.takeImage();
}

namespace {

// Santa in his sleigh, his arm at rest.
void drawSantaInSleigh(Canvas& canvas)
{
    drawSleigh(canvas, true);
    canvas.save();
    // Puts the bottom middle of the arm's box on the shoulder: its left edge is at 50 − 14 / 2 =
    // 43.
    canvas.translate(shoulder.x() - armWidth / 2, shoulder.y());
    drawArm(canvas);
    canvas.restore();
}

} // namespace

QImage team(double scale)
{
    Canvas canvas(QSizeF(teamWidth, teamHeight), scale);
    drawSantaInSleigh(canvas);
    for (double x : deerOffsets) {
        canvas.save();
        canvas.translate(x, deerY);
        // The legs are painted before the body, which covers their tops. They stand from y 2 to
        // 22, so they end at `hipY`.
        for (int j = 0; j < int(legOffsets.size()); ++j) {
            const double b = legOffsets[std::size_t(j)];
            canvas.fill(FigurePath::roundedRect({b - legWidth / 2, 2, legWidth, legLength}, 2), legColour(j));
            canvas.fill(FigurePath::roundedRect({b - legWidth / 2, 2, legWidth, hoofHeight}, 1.5), hoofColour());
        }
        // Comparing doubles exactly works here, as `leaderX` and the last offset are the same
        // constant, 208.
        drawDeer(canvas, x == leaderX);
        canvas.restore();
    }
    return canvas.takeImage();
}

const QImage& sleighPicture()
{
    static const QImage picture = [] {
        Canvas canvas(QSizeF(teamWidth, teamHeight), 3);
        drawSantaInSleigh(canvas);
        return canvas.takeImage();
    }();
    return picture;
}

const QImage& deerBodyPicture()
{
    static const QImage picture = deerClipped({0, 0, 58, 42});
    return picture;
}

const QImage& deerHeadPicture()
{
    static const QImage picture = deerClipped({0, 40, 58, 26});
    return picture;
}

const QImage& teamPicture()
{
    static const QImage picture = team(2);
    return picture;
}

QColor legColour(int leg)
{
    // The lighter colour repeats the coat in `drawDeer`; change both or the near legs no longer
    // match the body.
    return leg % 2 == 1 ? rgb(0.55, 0.36, 0.21) : rgb(0.42, 0.27, 0.16);
}

QColor hoofColour()
{
    return rgb(0.16, 0.12, 0.1);
}

double legAngle(int n, double t)
{
    const int deer = n / 4; // four legs a reindeer
    return 0.6 * std::sin(0.9 * deer + 1.4 * (n % 4) + 13 * t);
}

double deerBob(int k, double t)
{
    // Between 2 and 5 points, the lowest being `deerY`. Taking the absolute value halves the
    // sine's period, so a bob lasts as long as a leg's swing (π / 6.5 = 2π / 13, about 0.48 s).
    return std::abs(std::sin(0.9 * k + 6.5 * t)) * 3 + 2;
}

double armAngle(double s, double u)
{
    // The follow-through, tested first so that a throw just made wins over the next one's
    // approach. It goes on from −0.3 at the release (`s` = 0) to −1.1 at 0.12 s.
    if (s < 0.12)
        return 0.5 - 1.6 * smoothStep((s + 0.12) / 0.24);
    // The first half of the same swing, from 0.5 down to −0.3 at the release, where the branch
    // above takes over without a jump. The test for `u` >= 0 keeps out the −1 that means no throw.
    if (u >= 0 && u < 0.12)
        return 0.5 - 1.6 * smoothStep((0.12 - u) / 0.24);
    // The wind-up, from the resting −1.72 to 0.5 over 0.33 s.
    if (u >= 0 && u < 0.45)
        return -1.72 + 2.22 * smoothStep((0.45 - u) / 0.33);
    // Sinks from −1.1 to the resting −1.72 in the half second after the follow-through; a large
    // `s` stays at rest.
    return -1.1 - 0.62 * smoothStep(2 * (s - 0.12));
}

} // namespace nivola::visitors::santa_figure
