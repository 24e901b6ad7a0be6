#pragma once

#include "decorations/decoration_kind.h"
#include "decorations/layer.h"

#include <QPointF>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::decorations {

// One moving part of a decoration (a blinking half of the bulbs, a flame, a glow, steam, a
// spark), drawn on a layer of its own so the view can animate it over the still body.
struct DecorationPart {
    // How the part moves. `seconds` is read by the four timed motions: for `blink` and `spark` a
    // shift along their fixed cycles (1.8 s and 1.6 s), for `glow` the pulse's period, for
    // `blaze` a shift in time that keeps neighbouring flames apart.
    struct Motion {
        enum class Kind { blink, glow, blaze, spark, flicker, steam };

        Kind kind = Kind::glow;
        double seconds = 0;

        bool operator==(const Motion&) const = default;
    };

    // Drawn under the body when true, over it when false.
    bool behind = false;
    // The point, in natural coordinates, the part's layer scales, turns and moves about.
    QPointF anchor;
    Motion motion;
    // Whether the part counts for clicking (drawn into the hit mask).
    bool solid = false;
    // Draws the part at rest in natural coordinates; it holds the values it needs.
    std::function<void(Canvas&)> draw;
};

// The kind's moving parts in drawing order; empty for the kinds without any. `stretch` matters
// only to the lights (the default Stretch when none).
std::vector<DecorationPart> decorationParts(Decoration kind, std::optional<Stretch> stretch = std::nullopt);

} // namespace nivola::decorations
