#pragma once

#include "snowman/layer.h"
#include "snowman/snowman_look.h"

#include "kit/figure/figure_path.h"

#include <QColor>
#include <QPointF>
#include <array>
#include <optional>
#include <span>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::snowman {

// What a snowman's look adds to its balls: the face, neckwear and hat on the head ball; the
// arms behind, the buttons or body wear and what the arms hold on the body ball. Each routine
// draws on `canvas` around a ball centred at (x, y) with radius r, in points with y up; every
// size is a multiple of r, so a figure scales with its ball. Routines set the fill and stroke
// colour, line width, cap, join and dash they need and leave them set; transforms and clips they
// make are undone before they return.
//
// A head ball is painted: the ball, drawFace, drawNeckOutfit (neckwear only), drawHat (when a hat
// is worn). A body ball: drawArmsBehind (under the ball), the ball, then drawBodyOutfit for body
// wear or else drawButtons(buttonHeights), and last drawArms.

// Colours several routines share.
const QColor& coalColor(); // buttons, eyes, mouths, tuxedo details
const QColor& redColor(); // hat bands and trims, mittens, ribbons, scarf
const QColor& snowColor(); // white trims, pompoms, shirt front, sweater pattern
const QColor& goldColor(); // crown, chain, clasp, stars, tie stripes
const QColor& woodColor(); // the stick arms

// The standard buttons' heights, in multiples of r from the body's centre.
inline constexpr std::array<double, 3> buttonHeights{0.10, -0.22, -0.54};

void drawFace(Canvas& canvas, SnowmanLook::Face face, double x, double y, double r);
// Nothing for body wear.
void drawNeckOutfit(Canvas& canvas, SnowmanLook::Outfit outfit, double x, double y, double r);
void drawHat(Canvas& canvas, SnowmanLook::Hat hat, double x, double y, double r);
// The back of a cape (when the outfit is one) and the two stick arms, behind the body ball.
void drawArmsBehind(
    Canvas& canvas, SnowmanLook::Arms arms, std::optional<SnowmanLook::Outfit> outfit, double x, double y, double r);
void drawButtons(Canvas& canvas, std::span<const double> heights, double x, double y, double r);
// Body wear only.
void drawBodyOutfit(Canvas& canvas, SnowmanLook::Outfit outfit, double x, double y, double r);
// The mittens or the held item, in front of the body ball.
void drawArms(Canvas& canvas, SnowmanLook::Arms arms, double x, double y, double r);

// Shared between the routines above.
void drawCapeBehind(Canvas& canvas, std::optional<SnowmanLook::Outfit> outfit, double x, double y, double r);
// Ten corners from the top point anticlockwise, alternating the outer radius and 0.45 of it.
FigurePath starPath(QPointF centre, double outerRadius);
// Filled with the current fill colour; the point at the bottom, the lobes on top.
void fillHeart(Canvas& canvas, QPointF centre, double size);
void drawCarrotNose(Canvas& canvas, double x, double y, double r);
void drawScarf(Canvas& canvas, const QColor& main, const QColor& stripe, int stripes, double x, double y, double r);

} // namespace nivola::snowman
