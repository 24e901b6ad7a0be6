#pragma once

#include "deskkit/layer.h"
#include "deskkit/visit_screens.h"

#include <utility>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::deskkit {

// The stretch of floor (left and right global x) a show on `screen` is staged on: up to 720 pt
// beside the dock, on a side chosen at random, when the screen's usable part leaves room for a
// dock under it; else around the screen's middle.
std::pair<double, double> stageSpan(const VisitScreen& screen, RandomSource& random);

} // namespace nivola::deskkit
