/*
 * Paints each ornament shape by shape from fixed coordinates with y pointing up, back to front, so
 * that later shapes cover the joins and loose ends of earlier ones. Parts that repeat or slant,
 * such as leaves, bells and bows, are drawn around their own origin and put in place by turnedAt
 * or scaledAt. Where a pattern runs past its shape, the canvas is saved, clipped to that shape and
 * restored before anything that must not be cut. Nothing is kept between calls.
 */
#include "decorations/hanging_ornaments.h"

#include "decorations/decoration_palette.h"
#include "decorations/drawing_kit.h"
#include "decorations/layer.h"
#include "kit/figure/rgb.h"

#include <array>
#include <cmath>
#include <numbers>

namespace nivola::decorations {

namespace {

const QColor ribbonRed = rgb(0.88, 0.12, 0.18);

void drawBaubleTrim(Canvas& canvas, const QColor& trim)
{
    canvas.stroke(FigurePath::quadCurve({0, 30}, {30, 23}, {60, 30}), trim, 2);
    canvas.stroke(FigurePath::quadCurve({0, 41}, {30, 34}, {60, 41}), trim, 2);
    for (int dot = 0; dot < 7; ++dot) {
        const double x = 6.0 + 8 * dot;
        const double across = (x - 30) / 30;
        // The dots bend with the two curves. A quadratic's middle goes half way from the chord to
        // its control point, so the lower curve lies at 26.5 + 3.5 * across * across, and each
        // dot's centre stays 6 above it. At x = 6, `across` is -0.8 and the centre lies at 34.74.
        canvas.fill(FigurePath::circle({x, 32.5 + 3.5 * across * across}, 2), trim);
    }
}

// The bell's outline in its own frame, mouth down.
FigurePath bellShape()
{
    // The origin is the crown, about which turnedAt swings the bell; the rim's ends lie at y = -32
    // and its middle bulges to -34.5.
    FigurePath bell;
    bell.moveTo({-3, 0});
    bell.cubicTo({-12, -2}, {-12, -14}, {-12, -22});
    bell.cubicTo({-12, -28}, {-15, -30}, {-17, -32});
    bell.quadTo({0, -37}, {17, -32});
    bell.cubicTo({15, -30}, {12, -28}, {12, -22});
    bell.cubicTo({12, -14}, {12, -2}, {3, 0});
    bell.close();
    return bell;
}

void drawBell(Canvas& canvas)
{
    const FigurePath bell = bellShape();
    canvas.fill(FigurePath::circle({0, -35}, 4.2), Palette::darkGold());
    fillLinear(canvas, bell, Palette::evenly(Palette::goldSheen()), {-17, 0}, {17, 0});
    canvas.stroke(FigurePath::quadCurve({-14.5, -28}, {0, -32}, {14.5, -28}), Palette::darkGold(), 1.4);
    canvas.stroke(bell, rgb(0.6, 0.38, 0.06), 1);
    canvas.fill(FigurePath::ellipse({-8, -20, 3, 13}), rgb(1, 1, 1, 0.55));
}

} // namespace

void drawBauble(Canvas& canvas, const QColor& trim, const QColor& ball)
{
    const QColor thread = rgb(0.78, 0.1, 0.16);
    FigurePath loop;
    loop.moveTo({28.6, 73});
    loop.cubicTo({27.5, 95}, {28.5, 115}, {30, 125});
    loop.cubicTo({31.5, 115}, {32.5, 95}, {31.4, 73});
    canvas.stroke(loop, thread, 1.4);
    canvas.fill(FigurePath::ellipse({28, 122.5, 4, 4}), thread);

    // Ring, cap and globe each hide the foot of the one before: the cap, up to y = 68, covers the
    // ring's lowest point at 67, and the globe's top at 59 covers the cap's lower edge at 57.
    canvas.stroke(FigurePath::ellipse({26, 67, 8, 8}), Palette::darkGold(), 1.8);
    fillLinear(canvas, FigurePath::roundedRect({23, 57, 14, 11}, 2.5), Palette::evenly(Palette::goldSheen()), {23, 0},
        {37, 0});
    for (const double x : {26.5, 30.0, 33.5})
        canvas.stroke(FigurePath::line({x, 58.5}, {x, 66.5}), Palette::darkGold(), 0.8);

    const FigurePath globe = FigurePath::ellipse({3, 5, 54, 54});
    const ColourStops stops{{0, brightened(ball, 0.25)}, {0.5, ball},
        {1, rgb(0.55 * ball.redF(), 0.5 * ball.greenF(), 0.55 * ball.blueF())}};
    fillRadial(canvas, globe, stops, {20, 44}, {30, 32}, 31);
    canvas.save();
    canvas.clip(globe);
    drawBaubleTrim(canvas, trim);
    canvas.restore();
    turnedAt(canvas, {18, 46}, 0.6, [&] { canvas.fill(FigurePath::ellipse({-6, -3.2, 12, 6.4}), rgb(1, 1, 1, 0.8)); });
}

void drawStar(Canvas& canvas)
{
    const QPointF centre(36, 36);
    const FigurePath star = starPath(centre, 32, 14);
    const ColourStops stops{{0, rgb(1, 0.96, 0.7)}, {0.5, rgb(1, 0.8, 0.26)}, {1, rgb(0.86, 0.56, 0.1)}};
    fillRadial(canvas, star, stops, {30, 44}, centre, 34);

    // The counter-clockwise half of every point, from the centre to its tip and the next notch.
    FigurePath facets;
    // Even indices are tips and odd ones notches, 36 degrees apart from the tip that points
    // straight up, so `k` steps by two. For k = 0 the triangle joins the centre, (36, 68) and
    // about (27.8, 47.3). The radii repeat those given to starPath and must change with them.
    for (int k = 0; k < 10; k += 2) {
        const auto vertex = [&](int index) {
            const double angle = std::numbers::pi / 2 + index * std::numbers::pi / 5;
            return centre + (index % 2 == 0 ? 32.0 : 14.0) * QPointF(std::cos(angle), std::sin(angle));
        };
        facets.moveTo(centre);
        facets.lineTo(vertex(k));
        facets.lineTo(vertex(k + 1));
        facets.close();
    }
    canvas.fill(facets, rgb(0.6, 0.35, 0, 0.14));
    canvas.stroke(star, rgb(0.74, 0.46, 0.06), 1.2);
    canvas.fill(FigurePath::ellipse({27, 43, 6, 6}), rgb(1, 1, 1, 0.75));
}

void drawStarGlow(Canvas& canvas)
{
    drawGlow(canvas, {36, 36}, 44, rgb(1, 0.85, 0.35), 0.55);
}

void drawWreath(Canvas& canvas)
{
    const QPointF centre(50, 54);
    constexpr double ringRadius = 31;
    constexpr int leavesPerPass = 36;
    constexpr std::array<double, 3> offsets{-7, 0, 7};
    const std::array<QColor, 3> greens{rgb(0.07, 0.36, 0.18), rgb(0.13, 0.5, 0.26), rgb(0.22, 0.62, 0.32)};
    FigurePath leaf;
    leaf.moveTo({-9.5, 0});
    leaf.quadTo({0, 8.55}, {9.5, 0});
    leaf.quadTo({0, -8.55}, {-9.5, 0});
    leaf.close();
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < leavesPerPass; ++k) {
            // Leaves stand 10 degrees apart, and the second pass is turned by 5 so that it fills
            // the gaps of the first. 36 divides by two and by three, so the alternating lean and
            // the cycles of distance and colour close without a seam.
            const double angle = 2 * std::numbers::pi * k / leavesPerPass + pass * 5 * std::numbers::pi / 180;
            const double distance = ringRadius + offsets.at(std::size_t((pass + k) % 3));
            const double lean = k % 2 == 0 ? 0.5 : -0.5;
            turnedAt(canvas, centre + distance * QPointF(std::cos(angle), std::sin(angle)),
                angle + std::numbers::pi / 2 + lean,
                [&] { canvas.fill(leaf, greens.at(std::size_t((2 * pass + k) % 3))); });
        }
    }
    // The wide step from 3.6 to 5.85 keeps berries away from the bottom of the ring, at about
    // 4.71, where the bow goes.
    for (const double angle : {0.25, 1.1, 1.95, 2.8, 3.6, 5.85}) {
        const QPointF at = centre + ringRadius * QPointF(std::cos(angle), std::sin(angle));
        drawBerry(canvas, at + QPointF(-3, 0), 3.4);
        drawBerry(canvas, at + QPointF(3.2, 1), 3.4);
        drawBerry(canvas, at + QPointF(0, 4.4), 3.4);
    }
    turnedAt(canvas, {50, 20}, 0, [&] { drawBow(canvas, ribbonRed, Palette::darkRed()); });
}

void drawStocking(Canvas& canvas)
{
    FigurePath sock;
    sock.moveTo({18, 76});
    sock.lineTo({18, 38});
    sock.cubicTo({18, 20}, {22, 10}, {32, 10});
    sock.lineTo({50, 10});
    sock.cubicTo({59, 10}, {64, 16}, {64, 25});
    sock.cubicTo({64, 34}, {54, 38}, {46, 40});
    sock.lineTo({46, 76});
    sock.close();
    fillLinear(canvas, sock, Palette::atSheenStops(Palette::redSheen()), {16, 0}, {52, 0});
    // Heel, toe and stripes overshoot the sock and are cut by the clip. The outline waits for the
    // restore, since the clip would take away the outer half of its width.
    canvas.save();
    canvas.clip(sock);
    const QColor green = rgb(0.15, 0.55, 0.3);
    canvas.fill(FigurePath::ellipse({8, 2, 24, 24}), green);
    canvas.fill(FigurePath::ellipse({50, 7, 26, 26}), green);
    canvas.fill(FigurePath::rect({10, 47, 60, 5}), Palette::snow());
    canvas.fill(FigurePath::rect({10, 59, 60, 5}), Palette::snow());
    canvas.restore();
    canvas.stroke(sock, Palette::darkRed(), 1.2);

    canvas.stroke(FigurePath::ellipse({8, 84, 9, 12}), Palette::snow(), 2.5);
    canvas.fill(FigurePath::roundedRect({12, 72, 40, 20}, 7), Palette::snow());
    for (int puff = 0; puff < 6; ++puff) {
        const double x = 15.0 + 6 * puff;
        canvas.fill(FigurePath::ellipse({x - 4, 69, 8, 8}), Palette::snow());
        canvas.fill(FigurePath::ellipse({x - 1.5, 87.5, 7, 7}), Palette::snow());
    }
    canvas.fill(FigurePath::roundedRect({14, 76, 36, 3}, 1.5), rgb(0.86, 0.88, 0.92, 0.6));
}

void drawCandyCane(Canvas& canvas)
{
    // The same line serves the cane's body unshifted and its highlight moved by (-3, 1), so both
    // bend alike. The arc, centred 11 to the left of the shaft, leads from x = 34 over the top to
    // x = 12.
    const auto centreLine = [](QPointF shift) {
        FigurePath path;
        path.moveTo(QPointF(34, 6) + shift);
        path.lineTo(QPointF(34, 70) + shift);
        path.addArc(QPointF(23, 70) + shift, 11, 0, std::numbers::pi, false);
        path.lineTo(QPointF(12, 60) + shift);
        return path;
    };
    const FigurePath cane = centreLine({0, 0}).strokedOutline(12, Qt::RoundCap, Qt::RoundJoin);
    canvas.fill(cane, rgb(1, 0.97, 0.95));
    canvas.save();
    canvas.clip(cane);
    turnedAt(canvas, {26, 50}, -0.6, [&] {
        for (int stripe = -8; stripe <= 8; ++stripe)
            canvas.fill(FigurePath::rect({-60, 10.0 * stripe, 120, 4.6}), ribbonRed);
    });
    canvas.stroke(centreLine({-3, 1}), rgb(1, 1, 1, 0.55), 2);
    canvas.restore();
    canvas.stroke(cane, rgb(0.6, 0.1, 0.15, 0.5), 1);
    scaledAt(canvas, {34, 46}, 0.6, [&] { drawBow(canvas, rgb(0.16, 0.58, 0.32), Palette::darkGreen()); });
}

void drawBells(Canvas& canvas)
{
    // The mouths swing outwards: turned by -0.35, the left bell's clapper, 35 below the crown,
    // moves about 12 to the left. The bow comes last, over both crowns.
    turnedAt(canvas, {35, 64}, -0.35, [&] { drawBell(canvas); });
    turnedAt(canvas, {51, 64}, 0.35, [&] { drawBell(canvas); });
    scaledAt(canvas, {43, 68}, 0.75, [&] { drawBow(canvas, ribbonRed, Palette::darkRed()); });
}

} // namespace nivola::decorations
