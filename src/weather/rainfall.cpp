/*
 * Takes over the rain field, ties it to the given renderer and passes ledge updates straight
 * through.
 */
#include "weather/rainfall.h"

namespace nivola {

Rainfall::Rainfall(std::unique_ptr<RainField> field, const RainRenderer& renderer)
    : m_field(std::move(field))
    , m_renderer(renderer)
    , m_frames(renderer)
{
}

void Rainfall::setLedges(const std::vector<SnowSurface>& surfaces, bool early, float dt)
{
    m_field->setLedges(surfaces, early, dt);
}

} // namespace nivola
