#pragma once

#include "deskkit/layer.h"

#include <QColor>
#include <QFont>

namespace nivola::deskkit {

// The dress-up cards' text: the system font at `size` points and `weight`.
QFont cardFont(double size, QFont::Weight weight);

// The opacity of the secondary ink, for labels and reasons.
inline constexpr double secondaryInk = 0.55;

// The cards' primary ink at `opacity`: light, as on any dark panel.
QColor cardInk(double opacity = 1);

} // namespace nivola::deskkit
