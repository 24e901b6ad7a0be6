#pragma once

#include "platform/vec2.h"
#include "snowman/sent_snowman.h"
#include "visitors/layer.h"

#include <QRectF>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::visitors {

// The snowballs and snowmen of the desk snow world as the yeti and the elves see and change them:
// read afresh each frame, acted on by ball id. The snow world's owner fills it. GUI thread only.
class DeskSnowmen {
public:
    struct Ball {
        int id = 0;
        Vec2d center; // global points, y up
        double radius = 0;
    };
    // One stack of balls, bottom first.
    struct Stack {
        std::vector<Ball> balls;
        bool hidden = false; // its bottom ball is set aside and shows nothing
        bool carried = false; // it rides the train
        bool onFloor = false; // it stands on a screen's bottom or on the dock, not on a window
    };

    virtual ~DeskSnowmen() = default;

    // Every stack whose bottom ball rests on no other ball, in the order the bottom balls were made.
    virtual std::vector<Stack> stacks() const = 0;
    // The ball the user drags, if any.
    virtual std::optional<int> dragged() const = 0;
    // How many balls there are.
    virtual int ballCount() const = 0;
    // Every ball of the stack holding this ball disappears in puffs of snow.
    virtual void melt(int ballId) = 0;

    // The train's side: a standing snowman as it would travel; none for a single ball.
    virtual std::optional<SentSnowman> travelling(int bottomId) const = 0;
    // Whether a friend's snowman of this many balls may stand beside the balls on the desktop: no
    // more than the user's own may make (the snowman riding the wagon not counted).
    virtual bool hasRoom(std::size_t balls) const = 0;
    // A friend's snowman put down on the ground of `screen` at x; false when it has no ground or
    // no room.
    virtual bool arrive(const SentSnowman& snowman, double x, const QRectF& screen) = 0;
    // Offered a click on a snowman (its bottom ball) first: true when it took the click. Empty
    // gives the click back to the snowman.
    virtual void setPicker(std::function<bool(int bottomId)> picker) = 0;

    // The snowman riding the train's wagon, bottom first, without the balls gone meanwhile.
    virtual std::vector<Ball> riders() const = 0;
    // The standing snowman on this bottom ball boards the wagon, gliding from where it stands
    // onto `carryPoint` (none: it stands there at once).
    virtual void board(int bottomId, std::optional<Vec2d> carryPoint) = 0;
    // A friend's snowman built aboard, standing on `carryPoint`.
    virtual void load(const SentSnowman& snowman, Vec2d carryPoint) = 0;
    // Every frame of the ride: the riders follow the wagon's `carryPoint`.
    virtual void ride(Vec2d carryPoint) = 0;
    // The riders vanish without a puff.
    virtual void dropRiders() = 0;
    // The standing snowman on this bottom ball comes to the front before the train fetches it.
    virtual void raise(int bottomId) = 0;
};

} // namespace nivola::visitors
