/*
 * Builds the tail from two quadratic curves and a closing edge, in a frame at the origin, and then
 * moves the finished path beside the body.
 */
#include "news/bubble_tail.h"

#include "news/layer.h"

namespace nivola::news {

QPainterPath BubbleTail::outline(const QRectF& rect)
{
    const double midX = rect.center().x();
    QPainterPath path(rect.topLeft());
    path.quadTo(QPointF(midX, rect.bottom() * 0.8), rect.bottomRight());
    path.quadTo(QPointF(midX, rect.bottom() * 0.9), QPointF(rect.left(), rect.bottom() * 0.75));
    path.closeSubpath();
    return path;
}

QPainterPath BubbleTail::beside(const QRectF& body)
{
    // For a body ending at (100, 50) the frame starts at (93, 21): 100 + 11 - 18 and 50 - 14 - 15.
    const QPointF topLeft = body.bottomRight() + shift - QPointF(size.width(), size.height());
    // Drawn in its own frame, then moved into place.
    return outline(QRectF(QPointF(0, 0), size)).translated(topLeft);
}

} // namespace nivola::news
