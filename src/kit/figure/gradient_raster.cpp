/*
 * Turns colour stops into a table of 256 premultiplied colours once, at construction, then paints
 * linear and radial gradients by looking pixels up in it. Both `paint` overloads reduce their
 * shape to a function from a user-space point to a location and hand it to `paintLocations`, which
 * walks the image and writes the pixels whose location is drawn. The table and the two extend
 * flags are only read after construction, so one raster can paint several images and shapes.
 */
#include "kit/figure/gradient_raster.h"

#include "kit/layer.h"

#include <QImage>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace nivola::kit {

namespace {

// A stop's colour as unpremultiplied sRGB fractions.
struct Components {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

Components componentsOf(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// The colour between two stops, interpolated in unpremultiplied sRGB components.
Components mix(const Components& from, const Components& to, double amount)
{
    const auto between = [amount](double a, double b) { return a + (b - a) * amount; };
    return {between(from.red, to.red), between(from.green, to.green), between(from.blue, to.blue),
        between(from.alpha, to.alpha)};
}

Components colourOf(const ColourStops& sorted, const std::vector<Components>& colours, double location)
{
    if (location <= sorted.front().location)
        return colours.front();
    // The first stop at or past the location ends the stretch. Where two stops share 0.5, a
    // location of exactly 0.5 takes the earlier one's colour and one just above it starts from the
    // later one's, which gives a hard edge.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (location <= sorted[i].location) {
            const double span = sorted[i].location - sorted[i - 1].location;
            return span > 0 ? mix(colours[i - 1], colours[i], (location - sorted[i - 1].location) / span) : colours[i];
        }
    }
    return colours.back();
}

QRgb premultiplied(const Components& colour)
{
    const auto byte = [](double fraction) { return int(std::lround(std::clamp(fraction, 0.0, 1.0) * 255)); };
    // Premultiplying comes last, after the mixing, because the stops are interpolated
    // unpremultiplied while the image holds premultiplied pixels.
    return qPremultiply(qRgba(byte(colour.red), byte(colour.green), byte(colour.blue), byte(colour.alpha)));
}

} // namespace

ColourStops sortedStops(const ColourStops& stops)
{
    ColourStops sorted;
    for (const ColourStop& stop : stops) {
        // A NaN location would break the ordering the sort relies on.
        if (std::isfinite(stop.location))
            sorted.push_back({std::clamp(stop.location, 0.0, 1.0), stop.colour});
    }
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const ColourStop& a, const ColourStop& b) { return a.location < b.location; });
    return sorted;
}

GradientRaster::GradientRaster(const ColourStops& stops, GradientExtend extend)
    : m_beforeStart(extend == GradientExtend::beforeStart || extend == GradientExtend::both)
    , m_afterEnd(extend == GradientExtend::afterEnd || extend == GradientExtend::both)
{
    const ColourStops sorted = sortedStops(stops);
    if (sorted.empty())
        return; // transparent throughout
    std::vector<Components> colours;
    for (const ColourStop& stop : sorted)
        colours.push_back(componentsOf(stop.colour));
    // Dividing by 255, not 256, puts locations 0 and 1 exactly on the first and last entries.
    for (int i = 0; i < tableSize; ++i)
        m_table[std::size_t(i)] = premultiplied(colourOf(sorted, colours, double(i) / (tableSize - 1)));
}

template <typename Location>
void GradientRaster::paintLocations(QImage& image, const QTransform& pixelToUser, Location location) const
{
    const double lowest = m_beforeStart ? -std::numeric_limits<double>::infinity() : 0.0;
    const double highest = m_afterEnd ? std::numeric_limits<double>::infinity() : 1.0;
    const QPointF origin = pixelToUser.map(QPointF(0.5, 0.5));
    // The user-space step from one pixel to the next is taken once and reused for the whole image,
    // which holds for affine transforms but not for perspective ones.
    const QPointF stepX = pixelToUser.map(QPointF(1.5, 0.5)) - origin;
    const QPointF stepY = pixelToUser.map(QPointF(0.5, 1.5)) - origin;
    const QRgb* table = m_table.data();
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QPointF start = origin + y * stepY;
        for (int x = 0; x < width; ++x) {
            // NaN, or a location outside the drawn range, leaves the pixel alone.
            const double t = location(start.x() + x * stepX.x(), start.y() + x * stepX.y());
            // Locations past an extended end pass this test and are clamped to that end's entry. A
            // location of 0.5 reads entry 128, from 127.5 + 0.5 truncated.
            if (t >= lowest && t <= highest)
                // Never negative, so adding a half and truncating rounds (and costs no call).
                row[x] = table[int(
                    std::clamp(t, 0.0, 1.0) * (tableSize - 1) + 0.5)]; // NOLINT(bugprone-incorrect-roundings)
        }
    }
}

void GradientRaster::paint(QImage& image, const QTransform& pixelToUser, const LinearGradient& gradient) const
{
    const QPointF axis = gradient.end - gradient.start;
    const double length2 = QPointF::dotProduct(axis, axis);
    // Written as a negation so that a NaN length returns as well as a zero one, which gives no
    // direction to measure along.
    if (!(length2 > 0))
        return;
    // Dividing by the squared length makes the dot product a location: with an axis of (10, 0), a
    // point 5 along it gives 5 · 10 / 100 = 0.5.
    const QPointF along = axis / length2;
    paintLocations(image, pixelToUser, [&](double x, double y) {
        return (x - gradient.start.x()) * along.x() + (y - gradient.start.y()) * along.y();
    });
}

void GradientRaster::paint(QImage& image, const QTransform& pixelToUser, const RadialGradient& gradient) const
{
    // The circle at location t has centre c0 + t·cd and radius r0 + t·dr; a pixel p lies on it
    // where a·t² − 2b·t + c = 0. Later circles cover earlier ones, so the larger root within the
    // drawn range wins, of those whose radius is not negative.
    const double cx = gradient.endCentre.x() - gradient.startCentre.x();
    const double cy = gradient.endCentre.y() - gradient.startCentre.y();
    const double r0 = gradient.startRadius;
    const double dr = gradient.endRadius - r0;
    // Zero when the centres lie as far apart as the radii differ, and negative when one circle
    // lies inside the other without touching it.
    const double a = cx * cx + cy * cy - dr * dr;
    if (!std::isfinite(a) || (cx == 0 && cy == 0 && dr == 0))
        return;
    const double lowest = m_beforeStart ? -std::numeric_limits<double>::infinity() : 0.0;
    const double highest = m_afterEnd ? std::numeric_limits<double>::infinity() : 1.0;
    constexpr double flat = 1e-12;
    constexpr double nothing = std::numeric_limits<double>::quiet_NaN();
    // The range is tested here as well as in `paintLocations`, because which of two roots to take
    // depends on which of them is drawn.
    const auto drawn = [&](double t) { return t >= lowest && t <= highest && r0 + t * dr >= 0; };
    const QPointF c0 = gradient.startCentre;
    if (std::abs(a) < flat) {
        // One circle touches the other from inside: one root.
        paintLocations(image, pixelToUser, [&](double x, double y) {
            const double px = x - c0.x();
            const double py = y - c0.y();
            // Without the squared term, t is c / 2b. For a point circle at the origin growing to
            // radius 10 about (10, 0), the pixel at (10, 0) has b = 100 and c = 100, so t = 0.5:
            // the circle of radius 5 about (5, 0) passes through it.
            const double b = px * cx + py * cy + r0 * dr;
            const double t = (px * px + py * py - r0 * r0) / (2 * b);
            return drawn(t) ? t : nothing;
        });
        return;
    }
    const double inverseA = 1 / a;
    paintLocations(image, pixelToUser, [&](double x, double y) {
        const double px = x - c0.x();
        const double py = y - c0.y();
        const double b = px * cx + py * cy + r0 * dr;
        const double discriminant = b * b - a * (px * px + py * py - r0 * r0);
        // No circle of the sweep passes through this pixel, at whatever location.
        if (discriminant < 0)
            return nothing;
        // The absolute value keeps `root` from being negative when a is, so `middle + root` is the
        // larger root for either sign and is tried first.
        const double root = std::sqrt(discriminant) * std::abs(inverseA);
        const double middle = b * inverseA;
        if (drawn(middle + root))
            return middle + root;
        if (drawn(middle - root))
            return middle - root;
        return nothing;
    });
}

} // namespace nivola::kit
