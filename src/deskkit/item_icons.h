#pragma once

#include "deskkit/layer.h"

#include <QImage>
#include <QString>
#include <functional>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::deskkit {

// The small pictures of the dress-up cards' tiles, drawn once per key on a `side`-point square
// canvas (y up) and kept for the life of the process: the first drawing for a key serves it from
// then on. GUI thread only.
QImage itemIcon(const QString& key, double side, const std::function<void(Canvas&)>& draw);

} // namespace nivola::deskkit
