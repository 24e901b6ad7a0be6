#pragma once

#include <QTransform>
#include <algorithm>

namespace nivola::visitors {

// The smooth step, its argument clamped to 0…1.
inline double smooth(double u)
{
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

// The turn by `radians` about the origin.
inline QTransform turned(double radians)
{
    QTransform turn;
    turn.rotateRadians(radians);
    return turn;
}

} // namespace nivola::visitors
