#pragma once

#include "support/layer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <cmath>

namespace nivola::test {

// The colour of the pixel under `point`, given in a canvas picture's y-up points.
inline QColor colourAt(const QImage& image, QPointF point)
{
    const double scale = image.devicePixelRatio();
    const double height = image.height() / scale;
    return image.pixelColor(int(std::floor(point.x() * scale)), int(std::floor((height - point.y()) * scale)));
}

inline double alphaAt(const QImage& image, QPointF point)
{
    return colourAt(image, point).alphaF();
}

// Every channel, alpha included, within `tolerance`.
inline bool near(const QColor& actual, const QColor& expected, double tolerance = 0.04)
{
    return std::abs(actual.redF() - expected.redF()) <= tolerance
        && std::abs(actual.greenF() - expected.greenF()) <= tolerance
        && std::abs(actual.blueF() - expected.blueF()) <= tolerance
        && std::abs(actual.alphaF() - expected.alphaF()) <= tolerance;
}

// How many pixels of the walking snowman's red lie in `area` of `image` (pixels).
inline int redPixels(const QImage& image, const QRect& area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            red += colour.red() > 160 && colour.green() < 90 && colour.blue() < 100 ? 1 : 0;
        }
    }
    return red;
}

} // namespace nivola::test
