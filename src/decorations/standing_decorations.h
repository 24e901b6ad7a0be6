#pragma once

#include "decorations/layer.h"

#include <QPointF>
#include <vector>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::decorations {

// The decorations that stand on a ledge, and the moving parts of the candle, the cocoa and the
// campfire, each in its kind's natural coordinates.
void drawCandle(Canvas& canvas);
void drawCandleGlow(Canvas& canvas);
void drawCandleFlame(Canvas& canvas);
// The red present, or the green one.
void drawGiftBox(Canvas& canvas, bool green);
void drawGingerbread(Canvas& canvas);
void drawHolly(Canvas& canvas);
void drawSantaHat(Canvas& canvas);
void drawSnowGlobe(Canvas& canvas);
void drawCocoa(Canvas& canvas);
void drawSteam(Canvas& canvas);
void drawBoat(Canvas& canvas);
// The woodpile and the ring of stones; the fire is all parts.
void drawCampfire(Canvas& canvas);
void drawFireGlow(Canvas& canvas);
// A flame standing on the embers, centred at x.
void drawCampfireFlame(Canvas& canvas, double x, double width, double height);
// A spark at rest, at height 60.
void drawSpark(Canvas& canvas, double x);

// One flake inside the snow globe.
struct GlobeFlake {
    QPointF centre;
    double radius = 0;
};

// The globe's flakes: always the same 26, from a generator started afresh at a fixed seed.
std::vector<GlobeFlake> snowGlobeFlakes();

} // namespace nivola::decorations
