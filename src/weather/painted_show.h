#pragma once

#include "platform/parts_presenter.h"
#include "weather/falling.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::platform {
class RenderSurface;
} // namespace nivola::platform

namespace nivola::weather {

// Shows one panel of a weather the processor paints (PaintedFalling), without OpenGL: the frame
// lives in memory the X server shares, which keeps it from frame to frame. Each frame puts back
// what lay under the moving pieces painted last, lets the weather bring what stays put up to
// date, paints the pieces where they are now, and shows only those parts and what changed, in one
// copy.
//
// Made on any thread, then used on the render thread alone.
class PaintedShow final {
public:
    // For `surface`, through `presenter`; none without one.
    static std::unique_ptr<PaintedShow> open(RenderSurface& surface, std::unique_ptr<PartsPresenter> presenter);

    // Paints and shows `fall`'s frame staged for `panel`. Where no compositor blends the panel,
    // `backdrop` is the picture under it (Format_RGB32, the frame's size); null otherwise. With
    // `shaped`, the window is cut to `area` (pixels, origin at the bottom left; none: whole).
    // Reaches the X server once flushed. False when the X server refused a frame: then nothing
    // more can be shown.
    bool show(PaintedFalling& fall, PaintedFalling::Panel panel, const QImage* backdrop, bool shaped,
        const std::optional<QRegion>& area);
    // Hands the frame shown to the X server.
    void flush();

private:
    PaintedShow(RenderSurface& surface, std::unique_ptr<PartsPresenter> presenter);

    RenderSurface& m_surface;
    std::unique_ptr<PartsPresenter> m_presenter;
    bool m_shown = false; // a frame was shown and the memory holds it
    QSize m_pixels;
    unsigned m_exposures = 0;
    qint64 m_backdrop = 0; // the cache key of the picture under the frame shown, 0 for none
    bool m_flush = false;
    PaintedSquares m_painted; // the pieces shown last, with what lay under them
    PaintedSquares m_painting;
    std::vector<QRect> m_parts;
    // The window's shape as last set, and at which exposure.
    std::optional<QRegion> m_visible;
    unsigned m_visibleExposures = 0;
};

} // namespace nivola::weather
