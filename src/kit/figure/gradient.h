#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QPointF>
#include <vector>

namespace nivola::kit {

// One colour of a gradient at its location from 0 (start) to 1 (end).
struct ColourStop {
    double location = 0;
    QColor colour;
};

using ColourStops = std::vector<ColourStop>;

// Whether a gradient goes on past its ends in its end colours. Without it nothing is drawn
// before the start (the start line, or inside the start circle's sweep) or past the end.
enum class GradientExtend { none, beforeStart, afterEnd, both };

// The gradient between two points, or between two circles (a start circle growing or
// shrinking into the end circle as the location goes from 0 to 1), in user-space points.
struct LinearGradient {
    QPointF start;
    QPointF end;
};

struct RadialGradient {
    QPointF startCentre;
    double startRadius = 0;
    QPointF endCentre;
    double endRadius = 0;
};

} // namespace nivola::kit
