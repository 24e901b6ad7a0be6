/*
 * Takes ownership of the field and makes the frames from the renderer.
 */
#include "weather/stars.h"

namespace nivola {

Stars::Stars(std::unique_ptr<StarfallField> field, const StarfallRenderer& renderer)
    : m_field(std::move(field))
    , m_renderer(renderer)
    , m_frames(renderer)
{
}

} // namespace nivola
