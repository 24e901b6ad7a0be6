#pragma once

#include "platform/sub_buffer_copy.h"

#include <QOpenGLContext>
#include <QRegion>
#include <QSize>
#include <optional>

namespace nivola {

class RenderSurface;

// A render thread's OpenGL context for one panel: made for that panel's surface and made current
// on no other, since a software driver reallocates a window's buffers whenever a context moves
// between windows. It shares the renderer's programs through the weather's device.
//
// Frames are swapped whole, or shown in parts: where the driver can show parts of a frame, a
// frame clears, redraws and shows only what it and the frame before draw into, and the back
// buffer keeps the rest. Render thread alone.
class PanelContext final {
public:
    PanelContext(RenderSurface& surface, QOpenGLContext* device);
    PanelContext(const PanelContext&) = delete;
    PanelContext& operator=(const PanelContext&) = delete;

    QOpenGLContext& context() { return m_context; }

    // Makes the context (the first time) and makes it current on its surface; false when either
    // fails.
    bool makeCurrent();
    // Shows the frame drawn, whole.
    void swap();

    // Showing parts, its context current: what the next frame clears and redraws (pixels, origin
    // at the bottom left) when it draws into `area` (none: anywhere); everything when what the
    // panel shows now is unknown or the driver cannot show parts.
    QRegion repaint(const std::optional<QRegion>& area);
    // Shows the region of the drawn frame that repaint() gave.
    void show(const QRegion& repainted);

private:
    RenderSurface& m_surface;
    QOpenGLContext m_context;
    bool m_made = false;
    bool m_asked = false; // for a way to show parts, on the first repaint()
    std::optional<SubBufferCopy> m_copy;

    // What the panel shows now, for the next frame to clear: none when it is unknown.
    std::optional<QRegion> m_shown;
    QSize m_pixels;
    unsigned m_exposures = 0;
};

} // namespace nivola
