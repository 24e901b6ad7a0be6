#include "weather/panel_context.h"

#include "platform/render_surface.h"

namespace nivola {

PanelContext::PanelContext(RenderSurface& surface, QOpenGLContext* device)
    : m_surface(surface)
{
    m_context.setShareContext(device);
    m_context.setFormat(surface.requestedFormat());
}

bool PanelContext::makeCurrent()
{
    if (!m_made && !m_context.create())
        return false;
    m_made = true;
    return m_context.makeCurrent(&m_surface);
}

void PanelContext::swap()
{
    m_context.swapBuffers(&m_surface);
    m_shown.reset();
}

QRegion PanelContext::repaint(const std::optional<QRegion>& area)
{
    if (!m_asked) {
        m_copy = SubBufferCopy::current();
        m_asked = true;
    }
    const QSize pixels = m_surface.pixelsNow();
    const unsigned exposures = m_surface.exposuresNow();
    const QRegion whole(QRect(QPoint(0, 0), pixels));
    // The window's contents are lost when it is mapped again or uncovered, and the back buffer
    // when it changes size.
    const bool known = m_copy && m_shown && area && pixels == m_pixels && exposures == m_exposures;
    m_pixels = pixels;
    m_exposures = exposures;
    QRegion repaint = known ? (*area | *m_shown) & whole : whole;
    m_shown = area;
    return repaint;
}

void PanelContext::show(const QRegion& repainted)
{
    if (!m_copy) {
        swap();
        return;
    }
    for (const QRect& rect : repainted)
        m_copy->show(rect);
}

} // namespace nivola
