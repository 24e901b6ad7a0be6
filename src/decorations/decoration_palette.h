#pragma once

#include "decorations/layer.h"
#include "kit/figure/gradient.h"

#include <QColor>
#include <array>

namespace nivola::decorations {

// The colours the decorations share, and the two sheens that give metal and lacquer their shine.
struct Palette {
    using Sheen = std::array<QColor, 5>;

    static QColor red();
    static QColor darkRed();
    static QColor lightRed();
    static QColor gold();
    static QColor darkGold();
    static QColor lightGold();
    static QColor darkGreen();
    static QColor snow();

    // Dark, mid, light, mid, dark.
    static Sheen goldSheen();
    static Sheen redSheen();

    // A sheen evenly spaced, or with its bright band left of the middle.
    static ColourStops evenly(const Sheen& sheen);
    static ColourStops atSheenStops(const Sheen& sheen);
};

} // namespace nivola::decorations
