#pragma once

#include "platform/vec2.h"
#include "weather/display_origin.h"
#include "weather/layer.h"
#include "weather/snow_blade.h"
#include "weather/snow_burst.h"
#include "weather/snow_ledge.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace nivola::weather {

// What the weather engine uses of the exchange with the desk objects. The weather controller
// keeps one as its watcher and hands it to every snow screen, which connects its field's hooks
// to it. Every call takes the exchange's own lock; a caller may hold a screen's loop lock
// (loop lock first, then the exchange's, never the reverse).
class SnowWatcher {
public:
    // One screen as the weather tick summarises it for the desk objects.
    struct Screen {
        QRectF frame; // global coordinates, y up
        bool shown = false; // weather drawn on this screen
        bool ground = false; // its bottom keeps lying snow
        std::vector<SnowLedge> ledges;
    };

    virtual ~SnowWatcher() = default;

    // Replaces the screen summaries. Weather tick, main thread.
    virtual void publishScreens(std::vector<Screen> screens) = 0;
    // Offers carved-up snow (`point` and `velocity` in the panel coordinates of the screen
    // whose global frame is `frame`); returns the area caught. Render thread.
    virtual float gather(float area, Vec2 point, Vec2 velocity, const QRectF& frame) = 0;
    // Records the ground's snow depth of a screen; returns the snowplough's blade when it
    // works on that screen. Render thread.
    virtual std::optional<SnowBlade> plough(float groundDepth, const QRectF& frame) = 0;
    // Takes the snow bursts queued for a screen. Render thread.
    virtual std::vector<SnowBurst> takeBursts(const QRectF& frame) = 0;
    // Media time the snowplough's blade was last seen on a screen. Weather tick, main thread.
    virtual std::optional<double> bladeSeen(DisplayOrigin screen) const = 0;
};

} // namespace nivola::weather
