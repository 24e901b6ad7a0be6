#include "kit/figure/figure_window.h"

#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"
#include "platform/desk_window.h"
#include "platform/window_levels.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace nivola {

FigureWindow::FigureWindow(LayerTree& tree, WindowLevels& levels, int level)
    : m_tree(tree)
    , m_levels(levels)
{
    makeDeskWindow(*this);
    m_levels.setLevel(*this, level);
}

void FigureWindow::setLevel(int level)
{
    m_levels.setLevel(*this, level);
}

void FigureWindow::commit()
{
    const QSizeF canvas = m_tree.size();
    const QSize size(std::max(1, int(std::ceil(canvas.width()))), std::max(1, int(std::ceil(canvas.height()))));
    if (size != this->size()) {
        // A new size repaints the whole window anyway.
        m_tree.takeChanges();
        resize(size);
        update();
        return;
    }
    if (!m_tree.hasChanges())
        return;
    const QRegion changed = m_tree.takeChanges();
    if (!changed.isEmpty())
        update(changed);
}

void FigureWindow::moveTo(QPointF origin, const CoordinateSpace& space)
{
    const QRectF frame = space.fromGlobal(QRectF(origin, QSizeF(size())));
    const QPoint topLeft = frame.topLeft().toPoint();
    if (topLeft != position())
        setPosition(topLeft);
}

void FigureWindow::setInputShape(const QPainterPath& shape)
{
    // Turned y down, in whole points; overlapping outlines add up.
    const QTransform toWindow(1, 0, 0, -1, 0, m_tree.size().height());
    QRegion region;
    for (const QPolygonF& outline : toWindow.map(shape).toFillPolygons())
        region += QRegion(outline.toPolygon(), Qt::WindingFill);
    if (region == m_inputRegion)
        return;
    m_inputRegion = region;
    setInputRegion(*this, region);
}

void FigureWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_tree.paint(painter, event->region());
}

} // namespace nivola
