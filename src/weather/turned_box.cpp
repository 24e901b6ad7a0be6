/*
 * Finds the pixel centres inside a turned rectangle, one row at a time. The rectangle is taken as
 * two crossing bands, and the constructor reduces each to a column interval that shifts linearly
 * with height. It also computes bounds clipped to the frame, so `span` has only to intersect the
 * two intervals and clip the result.
 */
#include "weather/turned_box.h"

#include "weather/layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivola::weather {

namespace {

constexpr float infinite = std::numeric_limits<float>::infinity();
// A side closer than this to upright bounds no column of a row.
constexpr float upright = 1e-6F;

} // namespace

// From (0, 0) to (10, 0) with a reach of 2 this gives centre (5, 0) and half extents (7, 2). The
// floor on the length avoids dividing by zero when both ends coincide.
TurnedBox TurnedBox::around(Vec2 tail, Vec2 head, float reach)
{
    const Vec2 along = head - tail;
    const float span = std::max(length(along), 0.001F);
    return {(tail + head) * 0.5F, along * (1 / span), {span / 2 + reach, reach}};
}

BoxPixels::BoxPixels(const TurnedBox& box, QSize pixels, float scale)
    : m_box(box)
    , m_width(pixels.width())
    , m_height(pixels.height())
    , m_scale(scale)
    // Along the first side, then across it (the side turned a quarter to the left).
    , m_along(slabOf(box.centre.x, box.axis.x, box.axis.y, box.half.x))
    , m_across(slabOf(box.centre.x, -box.axis.y, box.axis.x, box.half.y))
{
    // Half extents of the upright rectangle around the turned one: axis (0.6, 0.8) with halves
    // (10, 5) reaches 10 in x and 11 in y.
    const Vec2 u = box.axis;
    const float reachX = std::abs(u.x) * box.half.x + std::abs(u.y) * box.half.y;
    const float reachY = std::abs(u.y) * box.half.x + std::abs(u.x) * box.half.y;
    if (!std::isfinite(reachX) || !std::isfinite(reachY) || !std::isfinite(box.centre.x)
        || !std::isfinite(box.centre.y))
        return;
    // Pixel centres within the reach either way.
    const float left = std::ceil((box.centre.x - reachX) * scale - 0.5F);
    const float right = std::floor((box.centre.x + reachX) * scale - 0.5F);
    // Rows count down while y points up, so the box's upper edge gives the first row.
    const float top = std::ceil(float(m_height) - 0.5F - (box.centre.y + reachY) * scale);
    const float bottom = std::floor(float(m_height) - 0.5F - (box.centre.y - reachY) * scale);
    const QRect whole(QPoint(0, 0), pixels);
    // Boxes wholly outside leave `m_bounds` empty. This test and the clamps below come before the
    // conversion to int, which a far-off coordinate would overflow.
    if (right < 0 || bottom < 0 || left >= float(m_width) || top >= float(m_height))
        return;
    m_bounds = QRect(QPoint(int(std::max(left, 0.0F)), int(std::max(top, 0.0F))),
                   QPoint(int(std::min(right, float(m_width - 1))), int(std::min(bottom, float(m_height - 1)))))
        & whole;
}

BoxPixels::Slab BoxPixels::slabOf(float centreX, float axisX, float rowPart, float half)
{
    if (std::abs(axisX) < upright)
        return {.upright = true, .half = half, .rowPart = rowPart};
    // A band between two parallel lines: its ends move along the rows by the same step.
    const float perAxis = 1 / axisX;
    // A negative `axisX` would swap the two ends, hence the absolute value. With `axisX` 0.6,
    // `rowPart` 0.8 and half 3, the reach is 5 and the step about -1.33.
    const float reach = std::abs(half * perAxis);
    return {.low = centreX - reach, .high = centreX + reach, .step = -rowPart * perAxis};
}

bool BoxPixels::span(int row, int& first, int& last) const
{
    const float y = (float(m_height - row) - 0.5F) / m_scale - m_box.centre.y;
    float low = -infinite;
    float high = infinite;
    for (const Slab* slab : {&m_along, &m_across}) {
        if (slab->upright) {
            if (std::abs(y * slab->rowPart) > slab->half)
                return false;
        } else {
            low = std::max(low, slab->low + y * slab->step);
            high = std::min(high, slab->high + y * slab->step);
        }
    }
    if (low > high)
        return false;
    // Rounding inwards keeps only centres inside: at scale 1, 2.2 to 5.7 gives columns 2 to 5,
    // with centres 2.5 to 5.5.
    first = std::max(m_bounds.left(), int(std::ceil(low * m_scale - 0.5F)));
    last = std::min(m_bounds.right(), int(std::floor(high * m_scale - 0.5F)));
    return first <= last;
}

} // namespace nivola::weather
