/*
 * Paints a candle, a mug of cocoa and a campfire at fixed natural coordinates, y up, with their
 * flames, glows, steam and sparks in functions of their own. Each function holds no state, so the
 * parts line up only because their numbers agree: the candle's flame stands on its wick, and the
 * campfire's flames on its embers. Within a function, later shapes cover earlier ones. Both kinds
 * of flame share one outline builder, used once for the outer tongue and again for a paler,
 * smaller one inside.
 */
#include "decorations/decoration_palette.h"
#include "decorations/drawing_kit.h"
#include "decorations/layer.h"
#include "decorations/standing_decorations.h"
#include "kit/figure/rgb.h"

namespace nivola::decorations {

namespace {

// The campfire's flames stand on the embers at this height.
constexpr double embersTop = 22;
// Sparks are all drawn at this height, as drawSpark takes only an x.
constexpr double sparkHeight = 60;

// A flame's tongue: from its tip down to its foot on one side and back up the other.
FigurePath tongue(QPointF tip, QPointF foot, QPointF tipPull, QPointF footPull)
{
    // In each pull, x is a distance to either side but y is an absolute height. For the candle's
    // outer flame the upper control points are (19, 93) and (33, 93), the lower ones (18, 79) and
    // (34, 79). With tip and foot at the same x, the two sides mirror each other.
    FigurePath path;
    path.moveTo(tip);
    path.cubicTo({tip.x() - tipPull.x(), tipPull.y()}, {foot.x() - footPull.x(), footPull.y()}, foot);
    path.cubicTo({foot.x() + footPull.x(), footPull.y()}, {tip.x() + tipPull.x(), tipPull.y()}, tip);
    path.close();
    return path;
}

} // namespace

void drawCandle(Canvas& canvas)
{
    // The ring goes first so that the dish, which reaches x = 49, covers its inner part.
    canvas.stroke(FigurePath::ellipse({42.5, 5, 9, 9}), Palette::darkGold(), 3);
    fillLinear(canvas, FigurePath::ellipse({3, 2, 46, 13}), Palette::evenly(Palette::goldSheen()), {3, 0}, {49, 0});
    canvas.fill(FigurePath::ellipse({9, 6, 34, 6.5}), rgb(0.85, 0.6, 0.18));
    fillLinear(canvas, FigurePath::rect({16, 9, 20, 66}), Palette::atSheenStops(Palette::redSheen()), {16, 0}, {36, 0});
    // Centred on y = 75, the top edge of the candle's body, so this ellipse rounds off the flat
    // end.
    canvas.fill(FigurePath::ellipse({16, 71, 20, 8}), rgb(0.95, 0.38, 0.4));
    canvas.fill(FigurePath::ellipse({19, 73, 14, 4.5}), rgb(0.78, 0.12, 0.16));
    const QColor drip = rgb(0.93, 0.3, 0.33);
    canvas.fill(FigurePath::roundedRect({18, 60, 5, 16}, 2.5), drip);
    canvas.fill(FigurePath::roundedRect({30, 65, 4.5, 11}, 2.2), drip);
    // The wick ends at 81, above the flame's foot at 78, so a flame painted afterwards wraps its
    // tip.
    canvas.stroke(FigurePath::line({26, 75}, {26.6, 81}), rgb(0.15, 0.1, 0.08), 1.6);
    scaledAt(canvas, {13, 9}, 0.42, [&] { drawHollySprig(canvas); });
}

void drawCandleGlow(Canvas& canvas)
{
    // Centred near the middle of the flame, which spans 78 to 105.
    drawGlow(canvas, {26, 92}, 26, rgb(1, 0.78, 0.38), 0.45);
}

void drawCandleFlame(Canvas& canvas)
{
    const FigurePath outer = tongue({26, 105}, {26, 78}, {7, 93}, {8, 79});
    const ColourStops stops{{0, rgb(1, 0.5, 0.1)}, {0.45, rgb(1, 0.8, 0.28)}, {1, rgb(1, 0.95, 0.7, 0.9)}};
    // The stops run from foot to tip, deep orange below and pale above. Only the heights matter,
    // because the gradient line is vertical.
    fillLinear(canvas, outer, stops, {0, 78}, {0, 105});
    canvas.fill(tongue({26, 93}, {26, 80}, {3.5, 88}, {4, 80.5}), rgb(1, 1, 0.92));
    canvas.fill(FigurePath::ellipse({23.5, 79, 5, 4}), rgb(0.45, 0.6, 1, 0.55));
}

void drawCocoa(Canvas& canvas)
{
    // Drawn before the mug, whose right side at x = 60 hides the near half of the handle.
    canvas.stroke(FigurePath::ellipse({50, 17, 24, 26}), rgb(0.7, 0.08, 0.14), 7);
    const FigurePath mug = FigurePath::roundedRect({12, 6, 48, 50}, 9);
    fillLinear(canvas, mug, Palette::atSheenStops(Palette::redSheen()), {12, 0}, {60, 0});
    canvas.save();
    // The band is wider than the mug and relies on this clip for its ends. The dots run from x =
    // 16 to 58, the last just touching the mug's edge.
    canvas.clip(mug);
    canvas.fill(FigurePath::rect({0, 22, 80, 13}), Palette::snow());
    for (int dot = 0; dot < 7; ++dot)
        canvas.fill(FigurePath::circle({16.0 + 7 * dot, 28.5}, 2), rgb(0.86, 0.15, 0.2));
    // The clip must end here: the rim rises to y = 62, above the mug's top at 56, and would be cut
    // off.
    canvas.restore();
    canvas.fill(FigurePath::ellipse({12, 49, 48, 13}), Palette::snow());
    canvas.fill(FigurePath::ellipse({15, 51, 42, 9}), rgb(0.42, 0.22, 0.1));
    struct Marshmallow {
        QPointF at;
        double turn = 0;
    };
    for (const Marshmallow& piece : {Marshmallow{{25, 56}, 0.3}, {{35, 57.5}, -0.2}, {{45, 55.5}, 0.15}}) {
        turnedAt(canvas, piece.at, piece.turn, [&] {
            canvas.fill(FigurePath::roundedRect({-4, -3.5, 8, 7}, 2), Palette::snow());
            // The grey strip lies along the bottom edge in the piece's own frame, so it tilts with
            // the marshmallow.
            canvas.fill(FigurePath::roundedRect({-4, -3.5, 8, 2.2}, 1), rgb(0.82, 0.84, 0.88));
        });
    }
}

void drawSteam(Canvas& canvas)
{
    FigurePath curls;
    for (const double x : {26.0, 36.0, 46.0}) {
        // The middle curl starts 2 higher than its neighbours. The exact comparison holds because
        // x comes straight from the list of whole numbers.
        const double y = x == 36 ? 66 : 64;
        curls.moveTo({x, y});
        curls.cubicTo({x - 6, y + 6}, {x + 6, y + 12}, {x, y + 18});
    }
    canvas.stroke(curls, rgb(1, 1, 1, 0.6), 2.6);
}

void drawCampfire(Canvas& canvas)
{
    const ColourStops bark = evenStops({rgb(0.32, 0.17, 0.08), rgb(0.55, 0.32, 0.16), rgb(0.4, 0.22, 0.1)});
    const QColor cut = rgb(0.78, 0.56, 0.32);
    const QColor growthRing = rgb(0.5, 0.3, 0.14);
    struct Log {
        QPointF at;
        double turn = 0;
    };
    // Two logs cross at one centre, about 18 degrees either way, and the level one lies lower and
    // in front of them.
    for (const Log& log : {Log{{56, 18}, 0.32}, {{56, 18}, -0.32}, {{56, 12}, 0}}) {
        turnedAt(canvas, log.at, log.turn, [&] {
            fillLinear(canvas, FigurePath::roundedRect({-40, -7, 80, 14}, 7), bark, {0, -7}, {0, 7});
            canvas.fill(FigurePath::ellipse({-43, -6.5, 10, 13}), cut);
            canvas.stroke(FigurePath::ellipse({-40.5, -3.5, 5, 7}), growthRing, 1);
            canvas.fill(FigurePath::ellipse({33, -6.5, 10, 13}), cut);
            canvas.stroke(FigurePath::ellipse({35.5, -3.5, 5, 7}), growthRing, 1);
        });
    }
    canvas.fill(FigurePath::ellipse({34, 20, 44, 12}), rgb(1, 0.45, 0.1, 0.85));
    const ColourStops granite = evenStops({rgb(0.78, 0.78, 0.8), rgb(0.48, 0.48, 0.52)});
    for (int stone = 0; stone < 7; ++stone) {
        // Stones are 16 wide and 16 apart, so the seven touch and fill x from 0 to 112, hiding the
        // foot of the pile.
        const double x = 8.0 + 16 * stone;
        fillRadial(canvas, FigurePath::ellipse({x - 8, 1, 16, 11}), granite, {x - 2, 9}, {x, 6}, 9);
    }
}

void drawFireGlow(Canvas& canvas)
{
    drawGlow(canvas, {56, 36}, 56, rgb(1, 0.55, 0.15), 0.5);
}

void drawCampfireFlame(Canvas& canvas, double x, double width, double height)
{
    const double top = embersTop + height;
    const double half = width / 2;
    // At width 20 and height 40 the tip is at 62 and the pulls are (5, 48) and (14, 22). The curve
    // stays inside its control points, so the flame comes out about 15 across, three quarters of
    // the width asked for.
    const FigurePath outer
        = tongue({x, top}, {x, embersTop}, {0.5 * half, top - 0.35 * height}, {1.4 * half, embersTop});
    const ColourStops stops{{0, rgb(0.95, 0.3, 0.06)}, {0.5, rgb(1, 0.62, 0.12)}, {1, rgb(1, 0.85, 0.35, 0.85)}};
    fillLinear(canvas, outer, stops, {0, embersTop}, {0, top});
    // The inner tongue starts 2 above the embers and is half as tall. At height 40 it runs from 24
    // to 44; it stays below the outer tip only for heights above 4.
    const double innerFoot = embersTop + 2;
    canvas.fill(tongue({x, innerFoot + height / 2}, {x, innerFoot}, {0.3 * half, innerFoot + 0.3 * height},
                    {0.8 * half, innerFoot}),
        rgb(1, 0.95, 0.7));
}

void drawSpark(Canvas& canvas, double x)
{
    // The halo goes under the bright core, which is 2.6 across and centred on the same point.
    drawGlow(canvas, {x, sparkHeight}, 4, rgb(1, 0.7, 0.25), 0.9);
    canvas.fill(FigurePath::ellipse({x - 1.3, sparkHeight - 1.3, 2.6, 2.6}), rgb(1, 0.92, 0.6));
}

} // namespace nivola::decorations
