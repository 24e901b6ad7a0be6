#pragma once

#include <QColor>

namespace nivola {

// The two colours every window of the program shares.
inline QColor accentBlue()
{
    return QColor::fromRgbF(0.12f, 0.44f, 0.88f);
}

inline QColor snowOutline()
{
    return QColor::fromRgbF(0.8f, 0.86f, 0.95f);
}

// `colour` at `opacity` times its own alpha.
inline QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace nivola
