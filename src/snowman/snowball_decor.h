#pragma once

#include "snowman/layer.h"
#include "snowman/snowman_look.h"

namespace nivola::snowman {

// What a ball shows besides itself: nothing (a plain snowball), or a snowman's look worn as
// its head or its body.
struct SnowballDecor {
    enum class Kind { plain, head, body };

    Kind kind = Kind::plain;
    SnowmanLook look; // a plain ball's is never read

    static SnowballDecor plain() { return {}; }
    static SnowballDecor head(const SnowmanLook& look) { return {Kind::head, look}; }
    static SnowballDecor body(const SnowmanLook& look) { return {Kind::body, look}; }

    // The same kind, and for a head or body the same look.
    bool operator==(const SnowballDecor& other) const
    {
        return kind == other.kind && (kind == Kind::plain || look == other.look);
    }
};

// The room around a ball of radius r, in points, that its decor may draw in: a ball's panel is
// square, 2 × (r + margin) points wide, centred on the ball.
double snowballMargin(SnowballDecor::Kind kind, double r);

} // namespace nivola::snowman
