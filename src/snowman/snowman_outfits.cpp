/*
 * Paints what a snowman wears. Two entry points switch on the same enumeration: drawNeckOutfit for
 * the head ball, drawBodyOutfit for the body ball, and each draws nothing for the other's cases.
 * Shapes are given in radii from the ball's centre, y upwards, and a BallFrame turns them into
 * canvas geometry. Garments that cover the body run inside drawGarment, which clips and shades
 * them; the gold chain and the cape front lie straight on the ball and draw the buttons
 * themselves. Clips, moves and turns stand between save and restore, so they end with their piece.
 */
#include "snowman/ball_frame.h"
#include "snowman/layer.h"
#include "snowman/snowman_painter.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"

#include <array>
#include <utility>

namespace nivola::snowman {

namespace {

// The scarf's band reaches this far past the ball on each side, and is cut to the head grown by
// the rim, so its ends show just outside the ball.
constexpr double scarfOverhang = 2;
constexpr double scarfRim = 1;
// The garments that cover the body stay this far inside the ball's edge.
constexpr double garmentInset = 0.5;

// ---- Neckwear, on the head ball

void drawBowTie(Canvas& canvas, const BallFrame& f)
{
    FigurePath wings;
    for (const double side : {-1.0, 1.0}) {
        // Both wings start at the same middle point and mirror through side. The outer edge's
        // control point at 0.42 makes it bulge to 0.39, halfway between corner and control.
        wings.moveTo(f.at(0, -0.93));
        wings.lineTo(f.at(0.36 * side, -0.78));
        wings.quadTo(f.at(0.42 * side, -0.94), f.at(0.36 * side, -1.10));
        wings.close();
    }
    canvas.fill(wings, rgb(0.82, 0.10, 0.18));
    canvas.setFillColor(rgb(1, 1, 1, 0.75));
    for (const QPointF dot : {QPointF(-0.22, -0.88), QPointF(-0.24, -1.00), QPointF(0.20, -0.86), QPointF(0.25, -0.99)})
        canvas.fill(f.circle(dot.x(), dot.y(), 0.07));
    canvas.fill(FigurePath::roundedRect(f.rect(-0.09, 0.09, -1.02, -0.84), 0.05 * f.r), rgb(0.60, 0.05, 0.12));
}

void drawTie(Canvas& canvas, const BallFrame& f)
{
    canvas.setFillColor(rgb(0.16, 0.30, 0.72));
    FigurePath knot;
    knot.moveTo(f.at(-0.12, -0.86));
    knot.lineTo(f.at(0.12, -0.86));
    knot.lineTo(f.at(0.08, -1.04));
    knot.lineTo(f.at(-0.08, -1.04));
    knot.close();
    canvas.fill(knot);
    FigurePath blade;
    // The blade starts on the knot's lower edge, from -0.08 to 0.08 at height -1.04, so the two
    // shapes join without a step.
    blade.moveTo(f.at(-0.08, -1.04));
    blade.lineTo(f.at(0.08, -1.04));
    blade.lineTo(f.at(0.20, -1.72));
    blade.lineTo(f.at(0, -1.88));
    blade.lineTo(f.at(-0.20, -1.72));
    blade.close();
    canvas.fill(blade);

    canvas.save();
    canvas.clip(blade);
    FigurePath stripes;
    for (int k = 0; k < 5; ++k) {
        // Each stripe falls 0.14 from left to right and starts 0.18 below the one before. They run
        // to 0.25 either side, past the blade's widest 0.20, and the clip trims them to its
        // slanted edges.
        stripes.moveTo(f.at(-0.25, -1.08 - 0.18 * k));
        stripes.lineTo(f.at(0.25, -1.22 - 0.18 * k));
    }
    canvas.stroke(stripes, goldColor(), f.lineWidth(0.06, 1));
    canvas.restore();
}

void drawLights(Canvas& canvas, const BallFrame& f)
{
    FigurePath wire;
    // The bulbs follow this curve by formula. With ends at -0.60 and the control at -1.32 the
    // height is -0.60 - 2 * 0.72 * t * (1 - t), hence the 1.44 below; at t = 0.5 that is -0.96.
    // Change the wire and the formula together.
    wire.moveTo(f.at(-0.98, -0.60));
    wire.quadTo(f.at(0, -1.32), f.at(0.98, -0.60));
    canvas.stroke(wire, rgb(0.10, 0.32, 0.18), f.lineWidth(0.05, 1));

    const QColor red = rgb(0.96, 0.22, 0.26);
    const QColor yellow = rgb(1.0, 0.80, 0.20);
    const std::array<QColor, 6> bulbColours{red, yellow, rgb(0.20, 0.75, 0.40), rgb(0.30, 0.60, 1.0), red, yellow};
    const BallFrame bulb{0, 0, f.r};
    for (int i = 0; i < 6; ++i) {
        // Middle of each sixth of the wire: 1/12 for the first bulb, 11/12 for the last, so none
        // sits on an end. The count must match bulbColours.
        const double t = (i + 0.5) / 6;
        const QColor& colour = bulbColours[i];
        canvas.save();
        // The bulbs hang from the sagging wire and fan out along it.
        const QPointF onWire = f.at(-0.98 + 1.96 * t, -0.60 - 1.44 * t * (1 - t));
        canvas.translate(onWire.x(), onWire.y());
        canvas.rotate((t - 0.5) * 0.9);
        QColor glow = colour;
        glow.setAlphaF(0.3);
        canvas.fill(FigurePath::ellipse(bulb.ellipse(0, -0.10, 0.34, 0.40)), glow);
        canvas.fill(FigurePath::rect(bulb.rect(-0.05, 0.05, -0.06, 0.01)), rgb(0.20, 0.25, 0.22));
        canvas.fill(FigurePath::ellipse(bulb.ellipse(0, -0.15, 0.16, 0.22)), colour);
        canvas.fill(FigurePath::ellipse(bulb.ellipse(-0.025, -0.16, 0.05, 0.08)), rgb(1, 1, 1, 0.7));
        canvas.restore();
    }
}

void drawBandana(Canvas& canvas, const BallFrame& f)
{
    canvas.setFillColor(rgb(0.86, 0.18, 0.22));
    canvas.save();
    // The band is drawn 1.1 radii to each side and cut to the round head. The clip must end before
    // the triangle, whose tip hangs to -1.50, well below the ball.
    canvas.clip(FigurePath::circle(f.at(0, 0), f.r + scarfRim));
    canvas.fillRect(f.rect(-1.1, 1.1, -0.98, -0.78));
    canvas.restore();

    FigurePath triangle;
    triangle.moveTo(f.at(-0.58, -0.84));
    triangle.lineTo(f.at(0.58, -0.84));
    triangle.quadTo(f.at(0.30, -1.30), f.at(0.02, -1.50));
    triangle.quadTo(f.at(-0.28, -1.30), f.at(-0.58, -0.84));
    canvas.fill(triangle);

    canvas.save();
    canvas.clip(triangle);
    canvas.setFillColor(rgb(1, 1, 1, 0.9));
    for (const QPointF dot : {QPointF(-0.30, -0.95), QPointF(0, -0.95), QPointF(0.30, -0.95), QPointF(-0.15, -1.12),
             QPointF(0.15, -1.12), QPointF(0, -1.30)})
        canvas.fill(f.circle(dot.x(), dot.y(), 0.09));
    canvas.restore();

    canvas.fill(f.circle(-0.62, -0.84, 0.18), rgb(0.62, 0.08, 0.12));
}

// ---- Body wear, on the body ball

// Runs `draw` inside the ball shrunk by half a point and lays the cloth's shading over it:
// lighter towards the upper left, darker towards the rim.
template <typename Draw>
void drawGarment(Canvas& canvas, const BallFrame& f, Draw draw)
{
    canvas.save();
    // Everything draw paints is cut here, so the garments can fill plain rectangles 1.1 radii wide
    // each way and still get a round outline.
    canvas.clip(FigurePath::circle(f.at(0, 0), f.r - garmentInset));
    draw();
    const ColourStops shading{
        {0, rgb(1, 1, 1, 0.22)},
        {0.5, rgb(1, 1, 1, 0)},
        {1, rgb(0, 0, 0.10, 0.32)},
    };
    // Laid after draw, so it tints the whole garment. The end circle, at 1.05 radii, lies just
    // outside the clip, so the rim comes close to the darkest stop.
    canvas.drawRadialGradient(
        shading, RadialGradient{f.at(-0.30, 0.35), 0, f.at(0, 0), 1.05 * f.r}, GradientExtend::afterEnd);
    canvas.restore();
}

void drawSweater(Canvas& canvas, const BallFrame& f)
{
    canvas.fill(FigurePath::rect(f.rect(-1.1, 1.1, -0.72, 1.1)), rgb(0.78, 0.12, 0.17));
    canvas.fill(FigurePath::rect(f.rect(-1.1, 1.1, -0.72, -0.56)), rgb(0.60, 0.06, 0.12));

    FigurePath zigzags;
    // Even steps take low and odd ones high, in 10 steps of 0.2 from -1.0 to 1.0. In the second
    // pair high lies below low, so that row points down and mirrors the first.
    for (const auto& [low, high] : {std::pair(0.30, 0.42), std::pair(-0.10, -0.22)}) {
        zigzags.moveTo(f.at(-1.0, low));
        for (int step = 1; step <= 10; ++step)
            zigzags.lineTo(f.at(-1.0 + 0.2 * step, step % 2 == 0 ? low : high));
    }
    canvas.setLineJoin(Qt::MiterJoin);
    canvas.stroke(zigzags, snowColor(), f.lineWidth(0.07, 1));

    canvas.setFillColor(snowColor());
    // The dots stand at x = -0.8, -0.4 and so on, the odd steps, where the rows are furthest
    // apart, and halfway between them: (0.42 - 0.22) / 2 = 0.10.
    for (int i = 0; i < 5; ++i)
        canvas.fill(f.circle(-0.8 + 0.4 * i, 0.10, 0.08));
    canvas.setFillColor(rgb(0.20, 0.60, 0.35));
    // These sit under the even steps, in the notches of the lower row.
    for (int i = 0; i < 4; ++i)
        canvas.fill(f.circle(-0.6 + 0.4 * i, -0.38, 0.10));
}

void drawPuffer(Canvas& canvas, const BallFrame& f)
{
    canvas.fill(FigurePath::rect(f.rect(-1.1, 1.1, -0.80, 1.1)), rgb(0.16, 0.56, 0.86));
    FigurePath quilting;
    for (const double h : {0.50, 0.12, -0.26, -0.62}) {
        quilting.moveTo(f.at(-1.1, h));
        quilting.quadTo(f.at(0, h - 0.12), f.at(1.1, h));
    }
    canvas.stroke(quilting, rgb(0.08, 0.36, 0.62, 0.8), f.lineWidth(0.045, 1));

    const QColor zip = rgb(0.85, 0.88, 0.92);
    FigurePath zipLine;
    zipLine.moveTo(f.at(0.05, 0.90));
    zipLine.lineTo(f.at(0.05, -0.80));
    canvas.stroke(zipLine, zip, f.lineWidth(0.05, 1));
    canvas.fill(FigurePath::rect(f.rect(0.02, 0.14, 0.38, 0.56)), zip);
}

void drawTuxedo(Canvas& canvas, const BallFrame& f)
{
    canvas.fill(FigurePath::rect(f.rect(-1.1, 1.1, -1.1, 1.1)), rgb(0.10, 0.10, 0.13));
    FigurePath shirt;
    shirt.moveTo(f.at(-0.36, 1.0));
    shirt.lineTo(f.at(0.36, 1.0));
    shirt.lineTo(f.at(0, -0.30));
    shirt.close();
    canvas.fill(shirt, snowColor());

    FigurePath lapels;
    lapels.moveTo(f.at(-0.44, 0.90));
    lapels.lineTo(f.at(-0.04, -0.34));
    lapels.moveTo(f.at(0.44, 0.90));
    lapels.lineTo(f.at(0.04, -0.34));
    canvas.stroke(lapels, rgb(0.30, 0.30, 0.36), f.lineWidth(0.045, 1));

    canvas.setFillColor(coalColor());
    canvas.fill(f.circle(0, 0.30, 0.09));
    canvas.fill(f.circle(0, 0.06, 0.09));
    canvas.fill(f.circle(-0.52, 0.34, 0.18), rgb(0.85, 0.10, 0.20));

    FigurePath bow;
    for (const double side : {-1.0, 1.0}) {
        bow.moveTo(f.at(0, 0.62));
        bow.lineTo(f.at(0.26 * side, 0.74));
        bow.lineTo(f.at(0.26 * side, 0.50));
        bow.close();
    }
    // The knot and the two lower buttons name no colour; they use the current fill colour, which
    // is coal from setFillColor above and from this fill alike.
    canvas.fill(bow, coalColor());
    canvas.fill(f.circle(0, 0.62, 0.12));
    canvas.fill(f.circle(-0.18, -0.50, 0.10));
    canvas.fill(f.circle(-0.18, -0.74, 0.10));
}

void drawOveralls(Canvas& canvas, const BallFrame& f)
{
    canvas.setFillColor(rgb(0.24, 0.44, 0.76));
    canvas.fillRect(f.rect(-1.1, 1.1, -1.1, -0.18));
    // The bib reaches 0.12 down into the trousers, so its rounded lower corners vanish in the same
    // blue.
    canvas.fill(FigurePath::roundedRect(f.rect(-0.42, 0.42, -0.30, 0.50), 0.06 * f.r));
    FigurePath straps;
    // The straps start at 0.46, below the bib's top edge at 0.50, so no gap shows; their upper
    // ends lie 1.15 radii out, where the garment's clip cuts them.
    straps.moveTo(f.at(-0.34, 0.46));
    straps.lineTo(f.at(-0.72, 0.90));
    straps.moveTo(f.at(0.34, 0.46));
    straps.lineTo(f.at(0.72, 0.90));
    canvas.setLineCap(Qt::FlatCap);
    canvas.stroke(straps, rgb(0.24, 0.44, 0.76), f.lineWidth(0.14, 1.5));

    FigurePath stitching = FigurePath::roundedRect(f.rect(-0.22, 0.22, -0.08, 0.28), 0.04 * f.r);
    stitching.moveTo(f.at(-1.1, -0.26));
    stitching.lineTo(f.at(1.1, -0.26));
    stitching.moveTo(f.at(0, -0.30));
    stitching.lineTo(f.at(0, -1.10));
    canvas.setLineDash(0, {f.lineWidth(0.06, 1), f.lineWidth(0.04, 0.8)});
    canvas.stroke(stitching, rgb(0.62, 0.76, 0.96, 0.9), f.lineWidth(0.03, 0.6));
    canvas.clearLineDash();

    canvas.setFillColor(goldColor());
    canvas.fill(f.circle(-0.30, 0.40, 0.15));
    canvas.fill(f.circle(0.30, 0.40, 0.15));
}

void drawGoldChain(Canvas& canvas, const BallFrame& f)
{
    FigurePath chain;
    chain.moveTo(f.at(-0.50, 0.72));
    // The curve's lowest point is a quarter of 0.72, 0.18, so the medallion centred at 0.20 hides
    // the middle of the chain.
    chain.cubicTo(f.at(-0.40, 0), f.at(0.40, 0), f.at(0.50, 0.72));
    canvas.setLineDash(0, {f.lineWidth(0.07, 1.5), f.lineWidth(0.035, 0.8)});
    canvas.stroke(chain, goldColor(), f.lineWidth(0.07, 1.2));
    canvas.clearLineDash();

    canvas.fill(f.circle(0, 0.20, 0.34), goldColor());
    canvas.fill(f.circle(0, 0.20, 0.20), rgb(0.85, 0.58, 0.10));
    canvas.fill(f.circle(-0.06, 0.27, 0.07), rgb(1, 1, 1, 0.6));
    // The medallion takes the top button's place.
    drawButtons(canvas, std::span(buttonHeights).subspan(1), f.x, f.y, f.r);
}

void drawCapeFront(Canvas& canvas, const BallFrame& f)
{
    FigurePath cord;
    cord.moveTo(f.at(-0.62, 0.72));
    cord.quadTo(f.at(0, 0.42), f.at(0.62, 0.72));
    canvas.stroke(cord, rgb(0.84, 0.14, 0.20), f.lineWidth(0.08, 1.2));
    canvas.fill(f.circle(0, 0.56, 0.22), goldColor());
    canvas.fill(f.circle(0, 0.56, 0.10), rgb(0.85, 0.58, 0.10));
    drawButtons(canvas, buttonHeights, f.x, f.y, f.r);
}

} // namespace

void drawScarf(Canvas& canvas, const QColor& main, const QColor& stripe, int stripes, double x, double y, double r)
{
    const BallFrame f{x, y, r};
    // A single stripe keeps a bolder floor than several.
    const double height = f.lineWidth(0.05, stripes == 1 ? 1.0 : 0.6);

    canvas.save();
    canvas.clip(FigurePath::circle(f.at(0, 0), r + scarfRim));
    // The overhang is in canvas units, not radii, so the band is built by hand and not through the
    // frame. With x = 0 and r = 20 it runs from -22 to 22, and the clip cuts it at 21.
    const double left = x - r - scarfOverhang;
    const double width = 2 * (r + scarfOverhang);
    const auto band
        = [&](double bottom, double top) { return QRectF(left, y + bottom * r, width, (top - bottom) * r); };
    canvas.fill(FigurePath::rect(band(-0.94, -0.64)), main);
    canvas.setFillColor(stripe);
    for (int i = 0; i < stripes; ++i) {
        // Three stripes start at -0.89, -0.80 and -0.71 and fit the band, whose top is -0.64. A
        // fourth would start at -0.62, above it.
        const double bottom = stripes == 1 ? -0.82 : -0.89 + 0.09 * i;
        canvas.fillRect(QRectF(left, y + bottom * r, width, height));
    }
    canvas.restore();

    canvas.save();
    const QPointF knot = f.at(0.32, -0.68);
    // The tail has its own frame with the knot as origin, so it turns about the knot and hangs
    // from y = 0 down to -0.82.
    canvas.translate(knot.x(), knot.y());
    canvas.rotate(0.16);
    const BallFrame tail{0, 0, r};
    canvas.fill(FigurePath::roundedRect(tail.rect(-0.13, 0.13, -0.82, 0), 0.05 * r), main);
    canvas.setFillColor(stripe);
    for (int i = 0; i < stripes; ++i)
        canvas.fillRect(QRectF(-0.13 * r, (-0.62 + 0.18 * i) * r, 0.26 * r, height));
    // The fringe hangs from the middle of each quarter of the tail.
    FigurePath fringe;
    for (const double a : {-0.0975, -0.0325, 0.0325, 0.0975}) {
        // Starting one unit inside the tail leaves no gap at its lower edge.
        fringe.moveTo(QPointF(a * r, -0.82 * r + 1));
        fringe.lineTo(tail.at(a, -0.92));
    }
    canvas.stroke(fringe, main, tail.lineWidth(0.04, 1));
    canvas.restore();
}

// The split repeats isNeckwear in snowman_look.cpp. A new outfit needs a case in both switches
// here and in that one, as no default catches it.
void drawNeckOutfit(Canvas& canvas, SnowmanLook::Outfit outfit, double x, double y, double r)
{
    const BallFrame f{x, y, r};
    switch (outfit) {
    case SnowmanLook::Outfit::scarf:
        return drawScarf(canvas, redColor(), rgb(0.98, 0.86, 0.86), 1, x, y, r);
    case SnowmanLook::Outfit::stripedScarf:
        return drawScarf(canvas, rgb(0.12, 0.55, 0.32), snowColor(), 3, x, y, r);
    case SnowmanLook::Outfit::bowTie:
        return drawBowTie(canvas, f);
    case SnowmanLook::Outfit::tie:
        return drawTie(canvas, f);
    case SnowmanLook::Outfit::lights:
        return drawLights(canvas, f);
    case SnowmanLook::Outfit::bandana:
        return drawBandana(canvas, f);
    case SnowmanLook::Outfit::sweater:
    case SnowmanLook::Outfit::puffer:
    case SnowmanLook::Outfit::tuxedo:
    case SnowmanLook::Outfit::goldChain:
    case SnowmanLook::Outfit::cape:
    case SnowmanLook::Outfit::overalls:
        return; // body wear
    }
}

// The lambdas may hold f and canvas by reference because drawGarment runs them before it returns.
void drawBodyOutfit(Canvas& canvas, SnowmanLook::Outfit outfit, double x, double y, double r)
{
    const BallFrame f{x, y, r};
    switch (outfit) {
    case SnowmanLook::Outfit::sweater:
        return drawGarment(canvas, f, [&] { drawSweater(canvas, f); });
    case SnowmanLook::Outfit::puffer:
        return drawGarment(canvas, f, [&] { drawPuffer(canvas, f); });
    case SnowmanLook::Outfit::tuxedo:
        return drawGarment(canvas, f, [&] { drawTuxedo(canvas, f); });
    case SnowmanLook::Outfit::overalls:
        return drawGarment(canvas, f, [&] { drawOveralls(canvas, f); });
    case SnowmanLook::Outfit::goldChain:
        return drawGoldChain(canvas, f);
    case SnowmanLook::Outfit::cape:
        return drawCapeFront(canvas, f);
    case SnowmanLook::Outfit::scarf:
    case SnowmanLook::Outfit::stripedScarf:
    case SnowmanLook::Outfit::bowTie:
    case SnowmanLook::Outfit::tie:
    case SnowmanLook::Outfit::lights:
    case SnowmanLook::Outfit::bandana:
        return; // neckwear
    }
}

} // namespace nivola::snowman
