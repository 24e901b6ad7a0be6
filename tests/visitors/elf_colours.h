#pragma once

#include "kit/figure/rgb.h"
#include "visitors/layer.h"

#include <QColor>

namespace nivola::visitors {

// The red of an elf's coat, wherever the elves are drawn.
inline const QColor elfRed = rgb(0.80, 0.13, 0.17);

} // namespace nivola::visitors
