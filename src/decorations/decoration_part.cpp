/*
 * Lists the layers that move over or under a decoration's still body, each with its anchor, motion
 * and drawing function. The order within a list is the drawing order, and kinds without moving
 * parts get an empty list. Drawing functions that need values capture copies of them, since they
 * outlive the call that builds the list.
 */
#include "decorations/decoration_part.h"

#include "decorations/animal_decorations.h"
#include "decorations/hanging_ornaments.h"
#include "decorations/layer.h"
#include "decorations/lights_drawing.h"
#include "decorations/standing_decorations.h"

namespace nivola::decorations {

namespace {

using Kind = DecorationPart::Motion::Kind;

// Half the blink cycle, so the odd bulbs light while the even ones rest.
constexpr double blinkHalf = 0.9;

struct Flame {
    double x = 0;
    double width = 0;
    double height = 0;
    double shift = 0;
};

std::vector<DecorationPart> lightsParts(const Stretch& stretch)
{
    std::vector<DecorationPart> parts;
    // One part holds the even bulbs and one the odd, with shifts of 0 and 0.9 s, half a cycle
    // apart.
    for (const int parity : {0, 1}) {
        parts.push_back({false, {0, 0}, {Kind::blink, parity * blinkHalf}, true,
            [stretch, parity](Canvas& canvas) { drawLitBulbs(canvas, parity, stretch); }});
    }
    return parts;
}

std::vector<DecorationPart> campfireParts()
{
    std::vector<DecorationPart> parts{{true, {56, 36}, {Kind::glow, 1.3}, false, drawFireGlow}};
    // The widest and tallest flame comes last and so is drawn over the other two. The differing
    // shifts keep the three from moving in step.
    for (const Flame flame : {Flame{40, 22, 44, 0.35}, {72, 22, 40, 0.7}, {56, 32, 70, 0}}) {
        parts.push_back({false, {flame.x, 26}, {Kind::blaze, flame.shift}, true,
            [flame](Canvas& canvas) { drawCampfireFlame(canvas, flame.x, flame.width, flame.height); }});
    }
    struct Spark {
        double x = 0;
        double shift = 0;
    };
    // Shifts of 0, 0.55 and 1.1 s spread the sparks almost evenly over their 1.6 s cycle.
    for (const Spark spark : {Spark{50, 0}, {62, 0.55}, {56, 1.1}}) {
        parts.push_back({false, {spark.x, 60}, {Kind::spark, spark.shift}, false,
            [x = spark.x](Canvas& canvas) { drawSpark(canvas, x); }});
    }
    return parts;
}

} // namespace

std::vector<DecorationPart> decorationParts(Decoration kind, std::optional<Stretch> stretch)
{
    switch (kind) {
    case Decoration::lights:
        return lightsParts(stretch.value_or(Stretch()));
    case Decoration::candle:
        // The glow lies behind the candle and doesn't count for clicking; the flame lies in front
        // and does.
        return {{true, {26, 92}, {Kind::glow, 1.7}, false, drawCandleGlow},
            {false, {26, 79}, {Kind::flicker, 0}, true, drawCandleFlame}};
    case Decoration::star:
        return {{true, {36, 36}, {Kind::glow, 2.4}, false, drawStarGlow}};
    case Decoration::cocoa:
        return {{false, {36, 64}, {Kind::steam, 0}, false, drawSteam}};
    case Decoration::campfire:
        return campfireParts();
    case Decoration::reindeer:
        return {{false, {97, 74}, {Kind::glow, 1.1}, false, drawReindeerNose}};
    default:
        return {};
    }
}

} // namespace nivola::decorations
