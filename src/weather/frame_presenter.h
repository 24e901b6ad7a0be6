#pragma once

#include "weather/layer.h"

#include <QRegion>
#include <QSize>
#include <memory>
#include <optional>

namespace nivola::platform {
class RenderSurface;
} // namespace nivola::platform

namespace nivola::weather {

class PaintedPieces;
class PanelContext;

// How one panel's frames reach the screen: swapped whole, copied in parts from the back buffer
// (GLX_MESA_copy_sub_buffer), or read back where they changed and shown from memory the X server
// shares, with the weather's small pieces painted in by the processor (PaintedPanel). The way is
// chosen once per panel; a way that stops working hands over to its fallback by itself.
//
// Every region is in pixels with the origin at the bottom left, as OpenGL counts. Render thread,
// the panel's context current.
class FramePresenter {
public:
    struct Frame {
        QSize pixels;
        // What changed since the frame shown last; none: anything may have.
        std::optional<QRegion> changed;
        // All the frame draws into; none: it may draw anywhere. Only a shaped panel cares.
        std::optional<QRegion> area;
    };

    // What the choice goes by.
    struct Panel {
        // The panel's swaps wait for the display and so pace the loop: every frame is swapped.
        bool swapsPace = false;
        // The weather can draw each frame over the one before, changing only what moved.
        bool drawsOver = false;
        // The driver draws in software (swaps do not wait for the display): reading frames back
        // and painting in them costs less than drawing small pieces with OpenGL.
        bool software = false;
        // The weather's pieces to paint into the frames shown, or none.
        const PaintedPieces* pieces = nullptr;
        // The window's shape is cut to what the frame draws into.
        bool shaped = false;
    };

    // The way `context`'s frames into `surface` are shown. Its context current; `context` and
    // `pieces` outlive it.
    static std::unique_ptr<FramePresenter> choose(
        PanelContext& context, const RenderSurface& surface, const Panel& panel);

    virtual ~FramePresenter() = default;

    // The back buffer still holds the frame shown last, so the next may be drawn over it.
    virtual bool keepsFrame() const = 0;
    // The weather's pieces are to be left out of the frames OpenGL draws: they are painted in.
    virtual bool paintsPieces() const = 0;
    // Shows the frame drawn into the back buffer. What reaches the X server only when flushed,
    // flush() hands over.
    virtual void show(const Frame& frame) = 0;
    // Hands the frame shown to the X server. Frames of several panels flushed together reach a
    // compositor together.
    virtual void flush() = 0;
};

} // namespace nivola::weather
