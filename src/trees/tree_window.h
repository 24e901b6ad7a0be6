#pragma once

#include "platform/vec2.h"
#include "trees/layer.h"

#include <QRectF>
#include <functional>
#include <vector>

namespace nivola::trees {

struct TreeLook;
struct TreeShape;

// One standing tree's desk window as the trees controller drives it (a `TreePanel` on the
// desktop): the tree's pictures on a rig that tilts and grows about the foot, the two groups of
// lights, the window's place, its holes under covering windows, its opacity and whether it takes
// the pointer, then only over the tree. The controller sees its windows only through this, so
// tests drive it with windows that record what it asks. GUI thread.
class TreeWindow {
public:
    virtual ~TreeWindow() = default;

    // Draws the pictures of a tree of `shape` with the topper and trims of `look` on a canvas
    // sized for that shape; the rig stands upright at full size afterwards.
    virtual void show(const TreeShape& shape, const TreeLook& look) = 0;
    // Lights the bulbs of blink group 0 or 1; any other group lights none.
    virtual void blink(int group) = 0;
    // Turns the rig by `tilt` radians (counter-clockwise) about the foot and scales it by `scale`.
    virtual void setRig(double tilt, double scale) = 0;
    // Places the window for a tree of `shape` standing at `foot` (global points, y up) and shows
    // what changed: nothing where `covers` lie, transparent when `hidden`, taking the pointer over
    // the tree only while `takesMouse`.
    virtual void layOut(
        Vec2d foot, const TreeShape& shape, const std::vector<QRectF>& covers, bool hidden, bool takesMouse)
        = 0;
    // Whether the tree is drawn at `point` (global points, y up) as last laid out, outside its
    // holes: only where it shows does it take the pointer.
    virtual bool showsAt(Vec2d point) = 0;
    // Takes no pointer until the next layout and fades to `opacity` (0 to 1) over `seconds`.
    virtual void fadeTo(double opacity, double seconds) = 0;
    // In front of the other windows at its level, without activating the program.
    virtual void raise() = 0;
    // The closed hand over the tree while it is dragged, the desktop's own cursor otherwise.
    virtual void setGrabbing(bool grabbing) = 0;

    // The left button went down over the tree, and up again.
    std::function<void()> pressed;
    std::function<void()> released;
};

} // namespace nivola::trees
