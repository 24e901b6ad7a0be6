#pragma once

#include "platform/layer.h"

#include <QPointF>
#include <optional>

namespace nivola::platform {

class CoordinateSpace;
class InputState;

// The pointer as the figures see it.
struct GlobalPointer {
    QPointF position; // global points, origin at the bottom left of the first screen, y up
    bool leftButtonDown = false;
};

// Asks `input` once where the pointer is and whether the left button is held (see
// `InputState::pointer`), in the global coordinates of `space`; nothing when it cannot be asked.
std::optional<GlobalPointer> globalPointer(InputState& input, const CoordinateSpace& space);

} // namespace nivola::platform
