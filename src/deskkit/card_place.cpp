#include "deskkit/card_place.h"

#include "deskkit/layer.h"

#include <algorithm>

namespace nivola::deskkit {

namespace {

constexpr double gap = 10; // between the object and the card
constexpr double inset = 8; // from the screen's edges
constexpr double cardRise = 20; // of the card's bottom above the object's

} // namespace

QPointF place(const QRectF& object, const QRectF& visible, QSizeF card)
{
    // y up: top() is the lowest edge, bottom() the highest.
    double x = object.right() + gap;
    if (x + card.width() > visible.right() - inset)
        x = std::max(visible.left() + inset, object.left() - gap - card.width());
    double y = std::max(object.top() + cardRise, visible.top() + inset);
    y = std::min(y, visible.bottom() - card.height() - inset);
    return {x, y};
}

QRectF visibleAreaUnder(const QRectF& object, const std::vector<DeskScreen>& screens)
{
    const QPointF foot(object.center().x(), object.top());
    for (const DeskScreen& screen : screens) {
        if (frameHolds(screen.frame, foot))
            return screen.visible;
    }
    return screens.empty() ? QRectF() : screens.front().visible;
}

} // namespace nivola::deskkit
