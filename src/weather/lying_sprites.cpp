/*
 * Keeps a painted picture of lying sprites current by redrawing only where the sorted list differs
 * from the one painted last. A fresh call paints everything. Later calls gather the bounds of the
 * changed sprites into cells, put back what lies under them and redraw the sprites there.
 */
#include "weather/lying_sprites.h"

#include "weather/grid_region.h"
#include "weather/layer.h"
#include "weather/sakura_painter.h"

#include <algorithm>
#include <tuple>

namespace nivola::weather {

namespace {

// The area repainted is told in cells of this many pixels.
constexpr QSize repaintedCell(8, 8);

// Left to right, then bottom to top; sprites alike in every field are one.
bool before(const SakuraSprite& a, const SakuraSprite& b)
{
    return std::tie(a.position.x, a.position.y, a.size, a.angle, a.flip, a.alpha, a.soft, a.tint, a.shape)
        < std::tie(b.position.x, b.position.y, b.size, b.angle, b.flip, b.alpha, b.soft, b.tint, b.shape);
}

} // namespace

// The comparison sees only sprite fields, so a new kind, scale or target needs `fresh`.
QRegion LyingSprites::paint(std::span<const SakuraSprite> lying, SakuraField::Kind kind, float scale, PixelWords target,
    bool fresh, const PixelWords* under)
{
    m_next.clear();
    std::copy_if(
        lying.begin(), lying.end(), std::back_inserter(m_next), [](const SakuraSprite& s) { return s.alpha > 0; });
    std::sort(m_next.begin(), m_next.end(), before);
    const QRect whole(QPoint(0, 0), target.pixels);
    if (fresh) {
        paintSprites(m_next, kind, scale, target, whole, nullptr);
        std::swap(m_painted, m_next);
        return QRegion(whole);
    }
    m_changed.clear();
    // A sprite that moved appears twice, at its old and new places, so both get repainted; one
    // that merely stayed drops out.
    std::set_symmetric_difference(
        m_painted.begin(), m_painted.end(), m_next.begin(), m_next.end(), std::back_inserter(m_changed), before);
    std::swap(m_painted, m_next);
    if (m_changed.empty())
        return {};
    std::vector<QRect> areas;
    areas.reserve(m_changed.size());
    for (const SakuraSprite& sprite : m_changed)
        areas.push_back(spriteBounds(sprite, target.pixels, scale));
    QRegion again = gridRegion(areas, target.pixels, repaintedCell);
    putBack(target, under, again);
    for (const QRect& part : again) {
        // Unchanged sprites overlapping the part were wiped too, so the whole list is searched, in
        // the same sorted order as a fresh painting.
        for (const SakuraSprite& sprite : m_painted) {
            if (spriteBounds(sprite, target.pixels, scale).intersects(part))
                paintSprites({&sprite, 1}, kind, scale, target, part, nullptr);
        }
    }
    return again;
}

} // namespace nivola::weather
