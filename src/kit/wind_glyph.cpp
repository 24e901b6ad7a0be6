/*
 * Computes five streaks that picture a wind and strokes them for the menu. The wind's strength
 * sets slant and length, its direction sets the side they lean to, and the centres are fixed
 * fractions of the box, so the glyph scales with it.
 */
#include "kit/wind_glyph.h"

#include "kit/layer.h"

#include <QPainter>
#include <cmath>

namespace nivola::kit {

namespace {

// The streaks' centres, as fractions of the box's width and height.
constexpr std::array<QPointF, 5> streakCentres{
    QPointF(0.3, 0.24), QPointF(0.7, 0.3), QPointF(0.5, 0.52), QPointF(0.26, 0.76), QPointF(0.72, 0.74)};

constexpr double strongLength = 0.3; // times the box's height
constexpr double plainLength = 0.24;
constexpr double arrowGrowth = 2.0; // points added on each side for the menu's arrow
constexpr double arrowLineWidth = 1.6;

// Sideways run for each unit of height: 0 is upright, 0.95 nearly 45 degrees. A changing wind
// falls through to 0.7, between gentle and strong.
double slant(Wind wind)
{
    switch (wind) {
    case Wind::none:
        return 0.0;
    case Wind::gentleLeft:
    case Wind::gentleRight:
        return 0.45;
    case Wind::strongLeft:
    case Wind::strongRight:
        return 0.95;
    case Wind::changing:
        break;
    }
    return 0.7;
}

// +1 leans right, -1 left; a changing wind leans the first, third and fifth streaks right.
double lean(Wind wind, std::size_t streak)
{
    switch (wind) {
    case Wind::gentleLeft:
    case Wind::strongLeft:
        return -1.0;
    case Wind::changing:
        return streak % 2 == 0 ? 1.0 : -1.0;
    default:
        return 1.0;
    }
}

} // namespace

bool strongWind(Wind wind)
{
    return wind == Wind::strongLeft || wind == Wind::strongRight;
}

std::array<QLineF, 5> windGlyph(Wind wind, const QRectF& box)
{
    const double t = slant(wind);
    const double length = (strongWind(wind) ? strongLength : plainLength) * box.height();
    // Dividing by n keeps a streak's length the same whatever its slant. For a strong wind in a
    // box 100 high, length is 30 and n about 1.38, so half is about (10.3, 10.9), which is 15
    // long.
    const double n = std::sqrt(t * t + 1.0);
    std::array<QLineF, 5> streaks;
    for (std::size_t i = 0; i < streakCentres.size(); ++i) {
        const QPointF centre(
            box.left() + streakCentres[i].x() * box.width(), box.top() + streakCentres[i].y() * box.height());
        const QPointF half(lean(wind, i) * t * length / (2.0 * n), length / (2.0 * n));
        streaks[i] = QLineF(centre - half, centre + half);
    }
    return streaks;
}

void drawWindArrow(QPainter& painter, Wind wind, const QRectF& rect, const QColor& colour)
{
    const QRectF box = rect.adjusted(-arrowGrowth, -arrowGrowth, arrowGrowth, arrowGrowth);
    // The caller's pen and render hints come back at restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, arrowLineWidth, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& streak : windGlyph(wind, box))
        painter.drawLine(streak);
    painter.restore();
}

} // namespace nivola::kit
