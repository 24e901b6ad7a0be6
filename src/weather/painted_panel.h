#pragma once

#include "platform/parts_presenter.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"

#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QOpenGLFunctions;

namespace nivola::weather {

class PaintedPieces;

// Shows a panel's frames from memory the X server shares: what OpenGL drew without the weather's
// small moving pieces (read back only where it changed), with the pieces painted over it by the
// processor. Each frame puts back what OpenGL drew where the pieces were (kept as they were
// painted, so no second copy of the frame is needed), paints them where they are, and shows only
// those parts and what OpenGL changed. With a software driver that is far
// cheaper than drawing the pieces as points and showing whole frames. A panel without such pieces
// shows only what OpenGL changed, in one copy however many parts there are, where the driver's
// own way waits for the X server after each part.
//
// Made and used on the render thread, with the panel's context current.
class PaintedPanel final {
public:
    // For the native window `window`; none where the X server shares no memory with this process
    // (the log says why).
    static std::unique_ptr<PaintedPanel> open(std::uint32_t window);

    // Shows a frame of `pixels` whose OpenGL part the bound framebuffer holds, changed since the
    // last frame only in `changed` (pixels, origin at the bottom left; none: anywhere, as after a
    // new size or an exposure), with the pieces of `pieces` painted over it; without, the frame as
    // OpenGL drew it, in one copy however many parts changed. Reaches the X server once flushed.
    // False when the X server refused the frame before: then the panel is no use any more.
    bool show(QOpenGLFunctions& gl, QSize pixels, const std::optional<QRegion>& changed, const PaintedPieces* pieces);
    // Hands the frame shown to the X server (PartsPresenter::flush).
    void flush();

private:
    explicit PaintedPanel(std::unique_ptr<PartsPresenter> presenter);
    // Reads `rect` (origin at the top left) of the bound framebuffer into `into`, a frame of
    // m_pixels.
    void readBack(QOpenGLFunctions& gl, const QRect& rect, std::uint32_t* into);

    std::unique_ptr<PartsPresenter> m_presenter;
    QSize m_pixels; // of the frames shown; none before the first
    bool m_withPieces = false; // the frame shown last had pieces painted in
    std::vector<std::uint32_t> m_rows; // read back, bottom to top
    // Where the pieces shown last are (origin at the top left), with what OpenGL drew under them.
    PaintedSquares m_painted;
    PaintedSquares m_painting;
    std::vector<QRect> m_shown;
};

} // namespace nivola::weather
