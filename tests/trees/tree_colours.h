#pragma once

#include "kit/figure/rgb.h"

#include <QColor>
#include <string>

namespace nivola::trees {

// Nothing drawn.
inline const QColor nothing = kit::rgb(0, 0, 0, 0);

// A colour's channels as a failing check prints them.
inline std::string describe(const QColor& c)
{
    return "(" + std::to_string(c.redF()) + ", " + std::to_string(c.greenF()) + ", " + std::to_string(c.blueF()) + ", "
        + std::to_string(c.alphaF()) + ")";
}

// The opaque colour `share` of the way from `a` to `b`.
inline QColor mix(const QColor& a, const QColor& b, double share)
{
    return kit::rgb(a.redF() + share * (b.redF() - a.redF()), a.greenF() + share * (b.greenF() - a.greenF()),
        a.blueF() + share * (b.blueF() - a.blueF()));
}

} // namespace nivola::trees
