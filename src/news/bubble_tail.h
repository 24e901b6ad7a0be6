#pragma once

#include "news/layer.h"

#include <QPainterPath>
#include <QRectF>

namespace nivola::news {

// The tail of the news bubble and card: a curved wedge from the rectangle's top-left corner to a
// point at its bottom-right, back to its left edge. Its curves' heights are fractions of the
// rectangle's bottom coordinate itself, so in a frame whose top is 0 they are fractions of the
// height.
class BubbleTail {
public:
    static constexpr QSizeF size{18, 15};
    static constexpr QPointF shift{11, -14}; // from the body's bottom-right corner

    static QPainterPath outline(const QRectF& rect);
    // The tail beside a body: its frame at the body's bottom-right corner, moved by `shift`.
    static QPainterPath beside(const QRectF& body);
};

} // namespace nivola::news
