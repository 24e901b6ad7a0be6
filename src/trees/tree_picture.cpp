#include "trees/tree_picture.h"

#include "trees/layer.h"

#include <QPainter>

namespace nivola::trees {

namespace {

// Upright, full size, whole points apart: the map from a layer to the canvas only moves it and
// turns y down.
bool upright(const QTransform& toCanvas)
{
    return toCanvas.m12() == 0 && toCanvas.m21() == 0 && qAbs(toCanvas.m11()) == 1 && qAbs(toCanvas.m22()) == 1;
}

// Draws `picture` over `frame` (the layer's points, y up) with `toCanvas`.
void drawAt(QPainter& painter, const QImage& picture, const QRectF& frame, const QTransform& toCanvas)
{
    if (picture.isNull())
        return;
    // The picture's rows run down from the top of the frame.
    painter.setTransform(QTransform(1, 0, 0, -1, frame.x(), frame.y() + frame.height()) * toCanvas);
    painter.drawImage(QRectF(QPointF(0, 0), frame.size()), picture);
}

} // namespace

void TreePicture::setPicture(const QImage& picture, const QRectF& frame)
{
    setFrame(frame);
    m_frame = frame;
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    markChanged();
}

void TreePicture::drawWhileMoving(const FlatTree& flat)
{
    m_flat = &flat;
    markChanged();
}

void TreePicture::drawMore(QPainter& painter, const QTransform& toCanvas) const
{
    // Pictures fade at their edges by themselves; antialiasing would hand their spans to Qt's
    // thread pool.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (upright(toCanvas)) {
        drawPicture(painter, toCanvas);
        return;
    }
    if (!m_flat)
        return;
    // Resampling a large picture smoothly costs several times as much, and the tree is moving.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int shown = m_flat->shown;
    const QImage& flat = m_flat->lit[0].isNull() ? m_flat->unlit
        : shown == 0 || shown == 1               ? m_flat->lit[std::size_t(shown)]
                                                 : QImage();
    if (!flat.isNull()) {
        drawAt(painter, flat, inOwnPoints(m_flat->frame), toCanvas);
    } else {
        drawPicture(painter, toCanvas);
        if (m_flat->decor)
            drawAt(painter, m_flat->decor->m_picture, inOwnPoints(m_flat->decor->m_frame), toCanvas);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QRectF TreePicture::moreExtent() const
{
    QRectF extent = m_picture.isNull() ? QRectF() : bounds();
    if (m_flat && !m_flat->frame.isEmpty())
        extent |= inOwnPoints(m_flat->frame);
    return extent;
}

QRectF TreePicture::inOwnPoints(const QRectF& rig) const
{
    return rig.translated(-m_frame.topLeft());
}

void TreePicture::drawPicture(QPainter& painter, const QTransform& toCanvas) const
{
    drawAt(painter, m_picture, bounds(), toCanvas);
}

} // namespace nivola::trees
