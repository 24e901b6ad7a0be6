#pragma once

#include "decorations/layer.h"

#include <QRectF>
#include <QTransform>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::decorations {

// A moving layer's pose: where its transform puts it and how opaque it is.
struct Pose {
    QTransform transform;
    double opacity = 1;

    bool operator==(const Pose&) const = default;
};

// Shows a decoration's endless motions in steps the eye takes for smooth ones, so that a frame
// that would change its pixels by less repaints and sends nothing: a pose reaches the layer once
// a point of what it draws moves by half a pixel or its opacity changes by a thirty-second since
// the pose it shows, and at once when the motion comes to rest.
class MotionStep {
public:
    static constexpr double shift = 0.5; // pixels
    static constexpr double fade = 1.0 / 32;

    // Gives `layer` the motion's pose `next` when it shows. `extent`: what moves, in the layer's
    // coordinates; `pixelsPerPoint`: of the canvas, at the layer's parent.
    void show(Layer& layer, const Pose& next, const QRectF& extent, double pixelsPerPoint);

    // Whether some point of `extent` (a layer's coordinates, turned about `anchor`) lies at least
    // `shift` pixels apart under the two transforms, or the opacities differ by `fade` or more.
    static bool shows(const Pose& from, const Pose& to, const QRectF& extent, QPointF anchor, double pixelsPerPoint);

private:
    Pose m_last; // the motion's pose at the last frame, shown or not
};

} // namespace nivola::decorations
