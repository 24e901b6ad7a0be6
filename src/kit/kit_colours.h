#pragma once

#include "kit/layer.h"

#include <QColor>

namespace nivola::kit {

// The colours every window of the program shares.
// The dark glass the windows and cards stand on.
inline QColor windowGlass()
{
    return QColor(30, 31, 36);
}

inline QColor accentBlue()
{
    return QColor::fromRgbF(0.12f, 0.44f, 0.88f);
}

inline QColor snowOutline()
{
    return QColor::fromRgbF(0.8f, 0.86f, 0.95f);
}

// The opacity of secondary text (explanations, headings) over the text colour.
constexpr double secondaryOpacity = 0.55;

// `colour` at `opacity` times its own alpha.
inline QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// White at `opacity`.
inline QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// The colour `amount` of the way from `from` to `to`, every channel alpha included.
inline QColor mix(const QColor& from, const QColor& to, double amount)
{
    const auto blend = [amount](float a, float b) { return float(a + (b - a) * amount); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
        blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

} // namespace nivola::kit
