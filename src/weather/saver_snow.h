#pragma once

#include "weather/snow_renderer.h"

#include <QRectF>
#include <memory>

namespace nivola {

class RenderSurface;
class SnowLoop;

// The screen saver's snow: the same render loop as a screen's weather, drawing a dense snow
// field into a surface the screen saver hosts, with no panel of its own, no above layer and no
// exchange with the desk objects.
class SaverSnow final {
public:
    // The field's density share.
    static constexpr float saverFlakeShare = 3.125F;

    // Snow over `rect` (global coordinates, points, y up), drawn with `renderer`; the loop runs
    // at once and draws whenever the surface is shown. Nothing without a renderer. GUI thread.
    static std::unique_ptr<SaverSnow> make(const QRectF& rect, SnowRenderer* renderer, bool reduceMotion = false);
    ~SaverSnow();

    // The surface to host (a window of the rectangle's size).
    RenderSurface& layer() const { return *m_layer; }
    SnowLoop& loop() const { return *m_loop; }

private:
    SaverSnow() = default;

    // The loop goes first: its thread draws into the layer.
    std::unique_ptr<RenderSurface> m_layer;
    std::unique_ptr<SnowLoop> m_loop;
};

} // namespace nivola
