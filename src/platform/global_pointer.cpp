/*
 * Takes one reading, so position and button belong together, and converts its root pixels first to
 * the space's own points, then to global ones.
 */
#include "platform/global_pointer.h"

#include "platform/coordinate_space.h"
#include "platform/input_state.h"
#include "platform/layer.h"

namespace nivola::platform {

std::optional<GlobalPointer> globalPointer(InputState& input, const CoordinateSpace& space)
{
    const std::optional<PointerReading> reading = input.pointer();
    if (!reading)
        return std::nullopt;
    return GlobalPointer{space.toGlobal(space.fromNative(QPointF(reading->position))), reading->leftButtonDown};
}

} // namespace nivola::platform
