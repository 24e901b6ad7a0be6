#include "weather/snowfall.h"

namespace nivola {

Snowfall::Snowfall(std::unique_ptr<SnowField> field, const SnowRenderer& renderer)
    : m_field(std::move(field))
    , m_renderer(renderer)
    , m_frames(renderer)
    , m_aboveFrames(renderer)
{
}

void Snowfall::setLedges(const std::vector<SnowSurface>& surfaces, bool early, float dt)
{
    m_field->setLedges(surfaces, early, dt);
}

void Snowfall::stage(float scale)
{
    m_renderer.stage(*m_field, m_frames, mainParts(), scale);
}

void Snowfall::releaseFrames()
{
    m_frames.release();
    m_aboveFrames.release();
}

int Snowfall::mainParts() const
{
    if (!m_split)
        return SnowRenderer::kEverything;
    if (m_lifted)
        return SnowRenderer::fallingFlakes;
    return SnowRenderer::groundDrift | SnowRenderer::fallingFlakes | SnowRenderer::grainsAndPuffs;
}

int Snowfall::aboveParts() const
{
    if (m_lifted)
        return SnowRenderer::groundDrift | SnowRenderer::surfaceDrifts | SnowRenderer::grainsAndPuffs;
    return SnowRenderer::surfaceDrifts;
}

} // namespace nivola
