#pragma once

#include "kit/figure/figure_path.h"
#include "snowman/layer.h"

#include <QPointF>
#include <QString>

namespace nivola::snowman {

// One line of the fight's black-weight lettering as a path in y-up canvas points: the glyphs'
// outlines at `size` points, slanted by `slant` (x grows by slant · y), with the baseline's start
// at `position`. The outlines are the font's own, so their bounds are the ink as drawn. Without
// a black-weight font the system font's bold stands in (said once in the log).
FigurePath letteringPath(const QString& text, double size, double slant, QPointF position);

} // namespace nivola::snowman
