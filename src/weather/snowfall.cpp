#include "weather/snowfall.h"

#include "weather/flake_painter.h"
#include "weather/layer.h"

#include <algorithm>

namespace nivola::weather {

Snowfall::Snowfall(std::unique_ptr<SnowField> field, const SnowRenderer& renderer)
    : m_field(std::move(field))
    , m_renderer(renderer)
    , m_main(renderer)
    , m_above(renderer)
{
    m_above.kept.sliced = false;
}

void Snowfall::setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt)
{
    m_field->setLedges(ledges, early, dt);
}

bool Snowfall::aboveBare() const
{
    const SnowField::Drifts& ledges = m_field->ledges();
    return !m_lifted && std::all_of(ledges.begin(), ledges.end(), [](const auto& ledge) {
        return ledge.second->top < SnowRenderer::leastDriftTop;
    });
}

void Snowfall::track(std::uint32_t id, const QRectF& frame, double readAt, double target)
{
    m_field->track(id, frame, readAt, target);
}

int Snowfall::mainParts() const
{
    if (!m_split)
        return SnowRenderer::everything;
    if (m_lifted)
        return SnowRenderer::fallingFlakes;
    return SnowRenderer::groundDrift | SnowRenderer::fallingFlakes | SnowRenderer::grainsAndPuffs;
}

int Snowfall::aboveParts() const
{
    if (m_lifted)
        return SnowRenderer::groundDrift | SnowRenderer::ledgeDrifts | SnowRenderer::grainsAndPuffs;
    return SnowRenderer::ledgeDrifts;
}

void Snowfall::stagePanel(Panel& panel, int parts, float scale) const
{
    m_renderer.stage(*m_field, parts, scale, panel.staged);
}

void Snowfall::stage(float scale)
{
    constexpr int pieces = SnowRenderer::fallingFlakes | SnowRenderer::grainsAndPuffs;
    const int parts = mainParts();
    if (!m_piecesApart) {
        stagePanel(m_main, parts, scale);
        return;
    }
    stagePanel(m_main, parts & ~pieces, scale);
    m_renderer.stage(*m_field, parts & pieces, scale, m_main.pieces);
}

void Snowfall::paintPieces(PixelWords target, PaintedSquares& painted) const
{
    if (m_piecesApart)
        paintFlakes(m_main.pieces, target, painted);
}

void Snowfall::drawPanel(Panel& panel, QSize pixels) const
{
    m_renderer.draw(panel.staged, panel.ring, pixels, &panel.kept);
}

std::optional<QRegion> Snowfall::drawPanelOver(Panel& panel, QSize pixels) const
{
    return m_renderer.drawOver(panel.staged, panel.ring, pixels, panel.kept);
}

} // namespace nivola::weather
