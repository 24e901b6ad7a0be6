#pragma once

#include "deskkit/visit_screens.h"

#include <QRectF>
#include <utility>
#include <vector>

namespace nivola {

class CoordinateSpace;
class RandomSource;

// A screen as a show on its floor sees it: its frame and the part windows may use (the frame
// less the panels and docks that keep room for themselves). Global points, y up.
struct StageScreen {
    QRectF frame;
    QRectF visible;
};

// The screens the weather reads (`frames`) with their usable parts from the desktop's work areas.
std::vector<StageScreen> stageScreens(const std::vector<QRectF>& frames, const CoordinateSpace& space);

// The stretch of floor (left and right global x) a show on `screen` is staged on: up to 720 pt
// beside the dock, on a side chosen at random, else around the screen's middle.
std::pair<double, double> stageSpan(
    const VisitScreen& screen, const std::vector<StageScreen>& screens, RandomSource& random);

} // namespace nivola
