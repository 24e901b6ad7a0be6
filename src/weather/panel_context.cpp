#include "weather/panel_context.h"

#include "platform/render_surface.h"
#include "weather/layer.h"

namespace nivola::weather {

namespace {

// The window's shape is what the frame draws into grown out to a grid of this many pixels, so it
// changes only when the snow crosses a grid line: a compositor blends the whole window again at
// each change of its shape.
constexpr int shapeGrid = 8;

int gridBelow(int pixels)
{
    return pixels >= 0 ? pixels / shapeGrid * shapeGrid : -((-pixels + shapeGrid - 1) / shapeGrid * shapeGrid);
}

int gridAbove(int pixels)
{
    return -gridBelow(-pixels);
}

} // namespace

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
    m_kept = false;
}

bool PanelContext::canShowParts()
{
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
    for (const QRect& rect : parts& whole())
        m_copy->show(rect);
    shownElsewhere();
}

void PanelContext::cutTo(const std::optional<QRegion>& area)
{
    const QSize pixels = m_surface.pixelsNow();
    const unsigned exposures = m_surface.exposuresNow();
    std::optional<QRegion> visible;
    if (area) {
        visible = QRegion();
        for (const QRect& rect : *area) {
            const int top = pixels.height() - rect.y() - rect.height();
            *visible += QRect(QPoint(gridBelow(rect.x()), gridBelow(top)),
                QPoint(gridAbove(rect.x() + rect.width()) - 1, gridAbove(top + rect.height()) - 1));
        }
    }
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
