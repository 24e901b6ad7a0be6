#pragma once

#include "kit/layer.h"

#include <QPainterPath>
#include <QRectF>

namespace nivola::kit {

// A rectangle with round ends: its corners turn by half its shorter side.
QPainterPath capsule(const QRectF& rect);

} // namespace nivola::kit
