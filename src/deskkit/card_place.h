#pragma once

#include "deskkit/desk_screen.h"
#include "deskkit/layer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace nivola::deskkit {

// Where a card of `card` size opens beside `object` (global points, y up) on a screen whose
// usable part is `visible`: on the object's right when it fits, else on its left, or 8 points
// inside the screen's left edge when neither side has room; 20 points above the object's
// bottom, kept 8 points inside the screen's bottom and top (the top wins). The card's origin
// (bottom-left corner).
QPointF place(const QRectF& object, const QRectF& visible, QSizeF card);

// The usable part of the screen whose frame holds the middle of `object`'s bottom edge, else of
// the first (main) screen; an empty rectangle without screens.
QRectF visibleAreaUnder(const QRectF& object, const std::vector<DeskScreen>& screens);

} // namespace nivola::deskkit
