#include "kit/figure/layer_tree.h"

#include "kit/layer.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace nivola::kit {

namespace {

constexpr int wholeShare = 2; // changes covering half their bounding rectangle repaint all of it

} // namespace

bool LayerTree::hasChanges() const
{
    return m_root.m_changed || m_root.m_sublayerChanged || !m_pending.isEmpty();
}

QRegion LayerTree::takeChanges()
{
    refresh();
    const QRegion changed = std::exchange(m_pending, QRegion());
    // Painting through a clip of many rectangles costs more than painting a little more.
    const QRect whole = changed.boundingRect();
    qint64 area = 0;
    for (const QRect& rect : changed)
        area += qint64(rect.width()) * rect.height();
    return area * wholeShare >= qint64(whole.width()) * whole.height() ? QRegion(whole) : changed;
}

QRegion LayerTree::drawnArea()
{
    refresh();
    QRegion area;
    m_root.addPlaces(area);
    return area;
}

void LayerTree::paint(QPainter& painter, const QRegion& area)
{
    paintBands(painter, area, true);
}

void LayerTree::paintOver(QPainter& painter, const QRegion& area)
{
    paintBands(painter, area, false);
}

void LayerTree::paintBands(QPainter& painter, const QRegion& area, bool clear)
{
    refresh();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The layers leave their own transforms and opacities behind.
    const QTransform canvas = painter.worldTransform();
    const QRect whole = area.boundingRect();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const int step = std::max(1, int(bandRows / ratio));
    for (int top = whole.top(); top <= whole.bottom(); top += step) {
        const QRegion band = area & QRect(whole.left(), top, whole.width(), step);
        if (band.isEmpty())
            continue;
        painter.setWorldTransform(canvas);
        painter.setOpacity(1);
        painter.setClipRegion(band);
        if (clear) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& rect : band)
                painter.fillRect(rect, Qt::transparent);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_root.paint(painter, band, canvas);
    }
    painter.restore();
}

QImage LayerTree::image(double scale)
{
    QImage image(int(std::ceil(size().width() * scale)), int(std::ceil(size().height() * scale)),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    paint(painter, QRegion(0, 0, int(std::ceil(size().width())), int(std::ceil(size().height()))));
    return image;
}

double LayerTree::alphaAt(QPointF point)
{
    // One pixel a point: the layers' pictures are averaged over it.
    const QRect pixel(QPoint(int(std::floor(point.x())), int(std::floor(size().height() - point.y()))), QSize(1, 1));
    QImage sample(1, 1, QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    // The layers set their own transforms; the window onto the canvas stays under them.
    painter.setWindow(pixel);
    painter.setViewport(0, 0, 1, 1);
    paint(painter, QRegion(pixel));
    painter.end();
    return qAlpha(sample.pixel(0, 0)) / 255.0;
}

void LayerTree::refresh()
{
    // The root's bounds fill the canvas, turned y down.
    const QRectF canvas = m_root.bounds();
    const QTransform toCanvas(1, 0, 0, -1, -canvas.x(), canvas.y() + canvas.height());
    m_root.refresh(toCanvas, 1.0, false, m_pending);
}

} // namespace nivola::kit
