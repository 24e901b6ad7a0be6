#pragma once

#include "desk/layer.h"
#include "deskkit/ledge.h"
#include "platform/vec2.h"
#include "snowman/snowball_decor.h"
#include "snowman/snowman_look.h"

#include <QRectF>
#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::desk {

// What a ball rests on: a ledge, or the ball with an id.
struct Support {
    enum class Kind { ledge, ball };

    Kind kind = Kind::ledge;
    LedgeKey key; // for a ledge
    int below = 0; // for a ball: the id of the ball it rests on

    static Support on(LedgeKey key) { return {Kind::ledge, key, 0}; }
    static Support onBall(int id) { return {Kind::ball, {}, id}; }

    bool isLedge() const { return kind == Kind::ledge; }
    bool isBall() const { return kind == Kind::ball; }
    bool operator==(const Support& other) const
    {
        return kind == other.kind && (kind == Kind::ledge ? key == other.key : below == other.below);
    }
};

// One snowball of the desk snow world, in global screen coordinates (points, y up), speeds in
// points per second. Its panel belongs to whoever shows the world; the ball is only numbers.
struct Ball {
    int id = 0; // unique within the world, never reused
    std::uint64_t seed = 0; // places the specks on its surface
    bool carried = false; // aboard the train: the physics leaves it alone
    Vec2d center;
    double radius = 0;
    Vec2d velocity;
    double angle = 0; // rolling angle in radians, turns the specks
    std::optional<Support> support; // none while it flies or is dragged
    Vec2d moved; // how far the centre moved this frame; the balls above follow it
    std::optional<LedgeKey> riding; // the ledge whose motion the ball follows
    Vec2d ride; // the smoothed velocity of the ridden ledge
    // The ridden ledge's middle and horizontal speed as of the ball's last frame on it.
    double rodeAt = 0;
    double rodeSpeed = 0;
    std::optional<double> air; // while it hops above its ridden ledge: the y of its bottom
    double rise = 0; // vertical speed during a hop
    std::vector<QRectF> covers; // the windows in front of the ledge under its stack
    bool hidden = false; // not shown, and never takes the pointer
    bool gone = false; // removed at the end of the frame
    SnowballDecor decor;
    std::optional<SnowmanLook> look = SnowmanLook(); // the dress of the snowman this ball is the base of
    bool thrown = false; // thrown and not landed yet
    double aloft = 0; // seconds spent above the top of a screen in this flight
};

} // namespace nivola::desk
