#pragma once

#include "kit/figure/gradient.h"
#include "kit/layer.h"

#include <QRgb>
#include <array>

class QImage;
class QTransform;

namespace nivola::kit {

// The stops as a gradient reads them: those with a finite location, clamped to 0…1, in order of
// location (stops at one location keep the order they were given in).
ColourStops sortedStops(const ColourStops& stops);

// Paints a gradient pixel by pixel, so its ends are drawn as meant: each pixel takes the
// colour at its location, where a radial pixel's location is the largest at which the moving
// circle passes through it, and pixels whose location lies past an end that is not extended
// stay untouched.
class GradientRaster {
public:
    GradientRaster(const ColourStops& stops, GradientExtend extend);

    // `image` is premultiplied ARGB, transparent; `pixelToUser` maps a pixel's centre (x + 0.5,
    // y + 0.5) into the gradient's user space.
    void paint(QImage& image, const QTransform& pixelToUser, const LinearGradient& gradient) const;
    void paint(QImage& image, const QTransform& pixelToUser, const RadialGradient& gradient) const;

private:
    static constexpr int tableSize = 256;

    // Paints each pixel whose location, as `location` gives it for a point, is in the drawn range.
    template <typename Location>
    void paintLocations(QImage& image, const QTransform& pixelToUser, Location location) const;

    std::array<QRgb, tableSize> m_table{};
    bool m_beforeStart;
    bool m_afterEnd;
};

} // namespace nivola::kit
