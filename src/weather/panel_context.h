#pragma once

#include "platform/sub_buffer_copy.h"
#include "weather/layer.h"

#include <QOpenGLContext>
#include <QRegion>
#include <QSize>
#include <optional>

namespace nivola::platform {
class RenderSurface;
} // namespace nivola::platform

namespace nivola::weather {

// A render thread's OpenGL context for one panel: made for that panel's surface and made current
// on no other, since a software driver reallocates a window's buffers whenever a context moves
// between windows. It shares the renderer's programs through the weather's device.
//
// Frames are swapped whole, or shown in parts where the driver can (GLX_MESA_copy_sub_buffer):
// then the back buffer keeps the frame shown, and the next frame may draw over it, redrawing and
// showing only what changed. Which of those a panel does, FramePresenter chooses. Render thread
// alone.
class PanelContext final {
public:
    PanelContext(RenderSurface& surface, QOpenGLContext* device);
    PanelContext(const PanelContext&) = delete;
    PanelContext& operator=(const PanelContext&) = delete;

    QOpenGLContext& context() { return m_context; }

    // Makes the context (the first time) and makes it current on its surface; false when either
    // fails.
    bool makeCurrent();
    // Shows the frame drawn, whole, by a swap, after which the back buffer holds nothing known.
    void swap();

    // Its context current: the driver can show parts of a frame.
    bool canShowParts();
    // Its context current: the back buffer still holds the frame shown last. Not before the
    // first frame shown in parts, nor after a swap, a new exposure or a change of size.
    bool keepsFrame() const;
    // Shows `parts` of the frame drawn (pixels, origin at the bottom left), where the driver can
    // show parts.
    void copyParts(const QRegion& parts);
    // Cuts the window to `area` (pixels, origin at the bottom left; none: whole), all the frame
    // draws into, so a compositor blends only that part whenever anything under it changes,
    // rather than the whole screen.
    void cutTo(const std::optional<QRegion>& area);
    // The frame drawn was shown by other means: the back buffer keeps it, as after show().
    void shownElsewhere();
    // The whole frame, pixels, origin at the bottom left.
    QRegion whole() const;

private:
    RenderSurface& m_surface;
    QOpenGLContext m_context;
    bool m_made = false;
    bool m_asked = false; // for a way to show parts, on the first canShowParts()
    std::optional<SubBufferCopy> m_copy;

    // The frame shown last is still in the back buffer, at this size and exposure.
    bool m_kept = false;
    QSize m_keptPixels;
    unsigned m_keptExposures = 0;
    // The window's shape as last set (pixels, origin at the top left; none: whole), and at which
    // exposure: a window made anew or mapped again has lost its shape.
    std::optional<QRegion> m_visible;
    unsigned m_visibleExposures = 0;
};

} // namespace nivola::weather
