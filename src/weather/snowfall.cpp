/*
 * Shares a screen's snow between the main and above panels and draws each through the renderer or
 * paints it with the processor. On the renderer's route a panel's parts are staged into a frame
 * and then drawn with its ring. On the painted route `stagePainted` separates lying drifts from
 * moving pieces, `paintStill` repaints the drifts that changed and `paintMoving` adds the pieces.
 * Both routes take their parts from `mainParts` and `aboveParts`, and so from the split and lifted
 * switches.
 */
#include "weather/snowfall.h"

#include "weather/drift_painter.h"
#include "weather/flake_painter.h"
#include "weather/layer.h"

#include <algorithm>

namespace nivola::weather {

namespace {

constexpr int piecesParts = SnowRenderer::fallingFlakes | SnowRenderer::grainsAndPuffs;

// `region` (pixels) with its origin moved between the bottom and the top left of `height` rows.
QRegion flipped(const QRegion& region, int height)
{
    // In 100 rows, a rectangle at y 10 with height 20 moves to y 70; flipping again brings it
    // back.
    QRegion turned;
    for (const QRect& rect : region)
        turned += QRect(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
    return turned;
}

} // namespace

Snowfall::Snowfall(std::unique_ptr<SnowField> field, const SnowRenderer& renderer)
    : m_field(std::move(field))
    , m_renderer(&renderer)
    , m_main(&renderer)
    , m_above(&renderer)
{
    m_above.kept.sliced = false;
}

Snowfall::Snowfall(std::unique_ptr<SnowField> field)
    : m_field(std::move(field))
    , m_renderer(nullptr)
    , m_main(nullptr)
    , m_above(nullptr)
{
    m_above.kept.sliced = false;
}

void Snowfall::release(Panel& panel)
{
    if (panel.ring)
        panel.ring->release();
}

std::optional<QRegion> Snowfall::aboveArea() const
{
    // Painted loose snow may lie anywhere.
    if (!m_above.pieces.flakes.empty() || !m_above.pieces.sprites.empty())
        return std::nullopt;
    // Drawn through the renderer, the above panel never fills `pieces`, so its loose snow is part
    // of `staged` and this area.
    return SnowRenderer::area(m_above.staged);
}

void Snowfall::stagePainted(PaintedFalling::Panel which, float scale)
{
    const int parts = which == PaintedFalling::Panel::main ? mainParts() : aboveParts();
    // The lying snow's sparkles twinkle on the field's clock.
    const auto time = float(m_field->clock());
    Panel& painted = panel(which);
    SnowRenderer::stageAt(*m_field, parts & ~piecesParts, scale, time, painted.staged);
    SnowRenderer::stageAt(*m_field, parts & piecesParts, scale, time, painted.pieces);
}

QRegion Snowfall::paintStill(PaintedFalling::Panel which, PixelWords target, bool fresh, const PixelWords* under)
{
    Panel& painted = panel(which);
    const int height = target.pixels.height();
    if (fresh) {
        // Starting fresh forgets what the target held, but `sliced` is the panel's own setting
        // from the constructor and has to survive the reset.
        const bool sliced = painted.kept.sliced;
        painted.kept = SnowKept{};
        painted.kept.sliced = sliced;
    }
    // A panel that shows only what changed draws its drifts again all at once every so often, so
    // that it changes in fewer frames; one that changes every frame, only at its sparkles.
    DriftSparkles* sparkles = painted.kept.sliced ? &painted.sparkles : nullptr;
    const SnowRenderer::Redrawn redrawn
        = SnowRenderer::driftsToRedraw(painted.staged, target.pixels, painted.kept, sparkles);
    const QRegion again = flipped(redrawn.again, height);
    // Comes before the painting, which it would otherwise wipe out. It takes the flipped region,
    // while `paintDrifts` takes `redrawn.again` unflipped; swapping them would touch the wrong
    // rows.
    if (!fresh)
        putBack(target, under, again);
    paintDrifts(painted.staged, target, redrawn.again);
    // Recorded last, since `redrawn` was worked out against the earlier `kept`.
    SnowRenderer::keepRedrawn(painted.staged, redrawn, painted.kept);
    return fresh ? QRegion(QRect(QPoint(0, 0), target.pixels)) : again;
}

void Snowfall::paintMoving(PaintedFalling::Panel which, PixelWords target, PaintedSquares& painted) const
{
    paintFlakes(panel(which).pieces, target, painted);
}

void Snowfall::setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt)
{
    m_field->setLedges(ledges, early, dt);
}

bool Snowfall::aboveBare() const
{
    const SnowField::Drifts& ledges = m_field->ledges();
    // No ledges at all also counts as bare. Lifted never does, because the ground is then in the
    // above panel.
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
    // Together with `aboveParts` this hands each part to exactly one panel while split; a part
    // moved here must move there too, or it is drawn twice or not at all.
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
    // Uses the renderer untested, so this route needs the constructor that takes one.
    m_renderer->stage(*m_field, parts, scale, panel.staged);
}

void Snowfall::stage(float scale)
{
    constexpr int pieces = SnowRenderer::fallingFlakes | SnowRenderer::grainsAndPuffs;
    const int parts = mainParts();
    if (!m_piecesApart) {
        stagePanel(m_main, parts, scale);
        return;
    }
    // While split and lifted the main panel has only flakes, so this stages no parts and the next
    // line takes them all.
    stagePanel(m_main, parts & ~pieces, scale);
    m_renderer->stage(*m_field, parts & pieces, scale, m_main.pieces);
}

void Snowfall::paintPieces(PixelWords target, PaintedSquares& painted) const
{
    // When the pieces are not apart, `stage` leaves `m_main.pieces` untouched, and it may still
    // hold an older frame.
    if (m_piecesApart)
        paintFlakes(m_main.pieces, target, painted);
}

void Snowfall::drawPanel(Panel& panel, QSize pixels) const
{
    if (panel.ring)
        m_renderer->draw(panel.staged, *panel.ring, pixels, &panel.kept);
}

std::optional<QRegion> Snowfall::drawPanelOver(Panel& panel, QSize pixels) const
{
    // Without a ring nothing is drawn, so the changed area is empty, which differs from giving no
    // region.
    if (!panel.ring)
        return QRegion();
    return m_renderer->drawOver(panel.staged, *panel.ring, pixels, panel.kept);
}

} // namespace nivola::weather
