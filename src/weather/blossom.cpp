/*
 * Takes ownership of a petal field, ties it to a shared renderer and passes ledges on to it.
 */
#include "weather/blossom.h"

namespace nivola {

Blossom::Blossom(std::unique_ptr<SakuraField> field, const SakuraRenderer& renderer)
    : m_field(std::move(field))
    , m_renderer(renderer)
    , m_frames(renderer)
{
}

void Blossom::setLedges(const std::vector<SnowSurface>& surfaces, bool early, float dt)
{
    m_field->setLedges(surfaces, early, dt);
}

} // namespace nivola
