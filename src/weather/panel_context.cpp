/*
 * Manages one panel's OpenGL context and tracks whether its back buffer can be drawn over.
 * makeCurrent() comes first, then either swap(), which gives up the kept frame, or copyParts() or
 * shownElsewhere(), which record the size and exposure that keepsFrame() later compares.
 */
#include "weather/panel_context.h"

#include "platform/render_surface.h"
#include "weather/grid_region.h"
#include "weather/layer.h"

namespace nivola::weather {

PanelContext::PanelContext(RenderSurface& surface, QOpenGLContext* device)
    : m_surface(surface)
{
    m_context.setShareContext(device);
    m_context.setFormat(surface.requestedFormat());
}

bool PanelContext::makeCurrent()
{
    // A failed create() leaves m_made false, so the next call tries again.
    if (!m_made && !m_context.create())
        return false;
    m_made = true;
    return m_context.makeCurrent(&m_surface);
}

void PanelContext::swap()
{
    m_context.swapBuffers(&m_surface);
    m_kept = false;
}

bool PanelContext::canShowParts()
{
    // Asked once, as the answer is kept for the context's life, a missing way included.
    if (!m_asked) {
        m_copy = SubBufferCopy::current();
        m_asked = true;
    }
    return m_copy.has_value();
}

bool PanelContext::keepsFrame() const
{
    // The window's contents are lost when it is mapped again or uncovered, and the back buffer
    // when it changes size.
    return m_kept && m_keptPixels == m_surface.pixelsNow() && m_keptExposures == m_surface.exposuresNow();
}

QRegion PanelContext::whole() const
{
    return QRegion(QRect(QPoint(0, 0), m_surface.pixelsNow()));
}

void PanelContext::copyParts(const QRegion& parts)
{
    // Needs canShowParts() to have returned true, since that fills m_copy. Parts are clipped to
    // the frame's present size.
    for (const QRect& rect : parts& whole())
        m_copy->show(rect);
    shownElsewhere();
}

void PanelContext::cutTo(const std::optional<QRegion>& area)
{
    const QSize pixels = m_surface.pixelsNow();
    const unsigned exposures = m_surface.exposuresNow();
    std::optional<QRegion> visible;
    if (area)
        visible = shapeRegion(*area, pixels);
    if (visible != m_visible || exposures != m_visibleExposures) {
        m_surface.showOnly(visible);
        m_visible = visible;
        m_visibleExposures = exposures;
    }
}

void PanelContext::shownElsewhere()
{
    m_kept = true;
    m_keptPixels = m_surface.pixelsNow();
    m_keptExposures = m_surface.exposuresNow();
}

} // namespace nivola::weather
