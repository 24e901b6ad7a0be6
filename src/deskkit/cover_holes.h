#pragma once

#include "deskkit/layer.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace nivola::deskkit {

// The holes that windows lying in front cut into a desk panel whose frame is `frame` (global
// points, y up): every cover (global, y up) that meets the frame, moved into the panel's own
// points (y up, from its bottom-left corner), its corners rounded by `holeCornerRadius`.
// Overlapping holes fill by the winding rule, so they add up.
QPainterPath coverHoles(const std::vector<QRectF>& covers, const QRectF& frame);

// The corner radius of a hole: 18 points, less for a hole too small to take it.
double holeCornerRadius(const QSizeF& hole);

} // namespace nivola::deskkit
