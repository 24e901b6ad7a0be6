#include "decorations/free_spot.h"

#include "core/random_source.h"
#include "decorations/layer.h"

#include <algorithm>
#include <optional>

namespace nivola::decorations {

namespace {

constexpr int tries = 40;
constexpr double edgeRoom = 16; // between a canvas and the area's edges
constexpr double topRoom = 4; // between a canvas and the area's top
constexpr double lightsDrop = 120; // how far below the top a string of lights may hang
constexpr double standingTopRoom = 12; // more room at the top for the other kinds

struct Range {
    double low = 0;
    double high = 0;
};

// From `low` to `high`, the high end raised to the low one when the room is too small.
Range rangeOf(double low, double high)
{
    return {low, std::max(low, high)};
}

double draw(const Range& range, RandomSource& random)
{
    return range.low == range.high ? range.low : random.uniform(range.low, range.high);
}

double covered(const QRectF& a, const QRectF& b)
{
    const QRectF overlap = a.intersected(b);
    return overlap.isValid() ? overlap.width() * overlap.height() : 0;
}

} // namespace

QPointF freeSpot(const FreeSpotAsk& ask, RandomSource& random)
{
    const QRectF& area = ask.area;
    const double w = ask.canvas.width();
    const double h = ask.canvas.height();
    const double left = area.x();
    const double right = area.x() + area.width();
    const double bottom = area.y();
    const double top = area.y() + area.height();

    const Range across = rangeOf(left + w / 2 + edgeRoom, right - w / 2 - edgeRoom);
    const double highest = top - h / 2 - topRoom;
    const Range upDown = ask.hangsNearTop ? Range{highest - lightsDrop, highest}
                                          : rangeOf(bottom + h / 2 + edgeRoom, highest - standingTopRoom);

    std::optional<QPointF> best;
    double bestScore = 0;
    for (int attempt = 0; attempt < tries; ++attempt) {
        const QPointF centre(draw(across, random), draw(upDown, random));
        const QRectF rect(centre.x() - w / 2, centre.y() - h / 2, w, h);
        double score = 0;
        for (const KeepClear& clear : ask.keepClear)
            score += covered(rect, clear.rect) * clear.weight;
        if (score == 0)
            return centre;
        if (!best || score < bestScore) {
            best = centre;
            bestScore = score;
        }
    }
    return *best;
}

} // namespace nivola::decorations
