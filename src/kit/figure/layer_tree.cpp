#include "kit/figure/layer_tree.h"

#include <QPainter>
#include <utility>

namespace nivola {

bool LayerTree::hasChanges() const
{
    return m_root.m_changed || m_root.m_sublayerChanged || !m_pending.isEmpty();
}

QRegion LayerTree::takeChanges()
{
    refresh();
    return std::exchange(m_pending, QRegion());
}

void LayerTree::paint(QPainter& painter, const QRegion& area)
{
    refresh();
    painter.save();
    painter.setClipRegion(area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    m_root.paint(painter, area);
    painter.restore();
}

void LayerTree::refresh()
{
    // The root's bounds fill the canvas, turned y down.
    const QRectF canvas = m_root.bounds();
    const QTransform toCanvas(1, 0, 0, -1, -canvas.x(), canvas.y() + canvas.height());
    m_root.refresh(toCanvas, 1.0, false, m_pending);
}

} // namespace nivola
