#pragma once

#include "decorations/layer.h"

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::decorations {

// The animal decorations, each in its kind's natural coordinates, and the reindeer's glowing
// nose, a moving part of its own: its body has none.
void drawReindeer(Canvas& canvas);
void drawReindeerNose(Canvas& canvas);
void drawPenguin(Canvas& canvas);
void drawKoala(Canvas& canvas);
void drawPolarBear(Canvas& canvas);
void drawFox(Canvas& canvas);
void drawOwl(Canvas& canvas);

} // namespace nivola::decorations
