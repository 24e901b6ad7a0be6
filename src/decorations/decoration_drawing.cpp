/*
 * Picks the drawing function for a decoration kind and runs it on the given canvas. Line caps and
 * joins are set first, then one switch maps the kind to its function, with colours or a flag where
 * two kinds share a shape. Moving parts are not drawn here, so a caller that wants them adds them
 * itself.
 */
#include "decorations/decoration_drawing.h"

#include "decorations/animal_decorations.h"
#include "decorations/decoration_palette.h"
#include "decorations/hanging_ornaments.h"
#include "decorations/layer.h"
#include "decorations/lights_drawing.h"
#include "decorations/standing_decorations.h"
#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"

namespace nivola::decorations {

// The switch has no default: a kind added to the enum without a case here leaves the canvas empty.
void drawDecorationBody(Decoration kind, Canvas& canvas, std::optional<Stretch> stretch)
{
    // Set before the switch, so the drawing functions start with round strokes and need not ask
    // for them.
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineJoin(Qt::RoundJoin);
    switch (kind) {
    case Decoration::lights:
        // Only this case reads the stretch; for the other kinds a given one has no effect.
        drawLights(canvas, stretch.value_or(Stretch()));
        return;
    case Decoration::candle:
        drawCandle(canvas);
        return;
    case Decoration::redBauble:
        // The two baubles are one drawing and differ only in the pair of colours passed.
        drawBauble(canvas, Palette::gold(), rgb(0.86, 0.14, 0.2));
        return;
    case Decoration::goldBauble:
        drawBauble(canvas, Palette::snow(), rgb(0.96, 0.72, 0.22));
        return;
    case Decoration::star:
        drawStar(canvas);
        return;
    case Decoration::wreath:
        drawWreath(canvas);
        return;
    case Decoration::stocking:
        drawStocking(canvas);
        return;
    case Decoration::candyCane:
        drawCandyCane(canvas);
        return;
    case Decoration::gift:
        // The flag is what tells the two gifts apart: false here, true for the green one.
        drawGiftBox(canvas, false);
        return;
    case Decoration::bells:
        drawBells(canvas);
        return;
    case Decoration::gingerbread:
        drawGingerbread(canvas);
        return;
    case Decoration::holly:
        drawHolly(canvas);
        return;
    case Decoration::santaHat:
        drawSantaHat(canvas);
        return;
    case Decoration::snowGlobe:
        drawSnowGlobe(canvas);
        return;
    case Decoration::cocoa:
        drawCocoa(canvas);
        return;
    case Decoration::boat:
        drawBoat(canvas);
        return;
    case Decoration::campfire:
        drawCampfire(canvas);
        return;
    case Decoration::reindeer:
        // The body alone, without the nose, which drawReindeerNose() paints separately.
        drawReindeer(canvas);
        return;
    case Decoration::greenGift:
        drawGiftBox(canvas, true);
        return;
    case Decoration::penguin:
        drawPenguin(canvas);
        return;
    case Decoration::koala:
        drawKoala(canvas);
        return;
    case Decoration::polarBear:
        drawPolarBear(canvas);
        return;
    case Decoration::fox:
        drawFox(canvas);
        return;
    case Decoration::owl:
        drawOwl(canvas);
        return;
    }
}

} // namespace nivola::decorations
