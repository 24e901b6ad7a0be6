#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

namespace nivola::kit {

// The program's own vector icon `name` (a resource "name.svg"), `size` points square, its
// shape filled with `colour` and the rest left transparent, drawn for a display of
// `pixelRatio`. Nothing when there is no such icon or it cannot be read.
std::optional<QImage> tintedIcon(const QString& name, const QColor& colour, int size, qreal pixelRatio = 1.0);

} // namespace nivola::kit
