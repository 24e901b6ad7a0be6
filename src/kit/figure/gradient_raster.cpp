#include "kit/figure/gradient_raster.h"

#include <QImage>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace nivola {

namespace {

// The colour between two stops, interpolated in unpremultiplied sRGB components.
QColor mix(const QColor& from, const QColor& to, double amount)
{
    const auto between = [amount](float a, float b) { return float(a + (b - a) * amount); };
    return QColor::fromRgbF(between(from.redF(), to.redF()), between(from.greenF(), to.greenF()),
        between(from.blueF(), to.blueF()), between(from.alphaF(), to.alphaF()));
}

QColor colourOf(const ColourStops& sorted, double location)
{
    if (location <= sorted.front().location)
        return sorted.front().colour;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const ColourStop& next = sorted[i];
        if (location <= next.location) {
            const ColourStop& previous = sorted[i - 1];
            const double span = next.location - previous.location;
            return span > 0 ? mix(previous.colour, next.colour, (location - previous.location) / span) : next.colour;
        }
    }
    return sorted.back().colour;
}

} // namespace

GradientRaster::GradientRaster(const ColourStops& stops, GradientExtend extend)
    : m_beforeStart(extend == GradientExtend::beforeStart || extend == GradientExtend::both)
    , m_afterEnd(extend == GradientExtend::afterEnd || extend == GradientExtend::both)
{
    ColourStops sorted;
    for (const ColourStop& stop : stops) {
        if (std::isfinite(stop.location))
            sorted.push_back({std::clamp(stop.location, 0.0, 1.0), stop.colour});
    }
    if (sorted.empty())
        return; // transparent throughout
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const ColourStop& a, const ColourStop& b) { return a.location < b.location; });
    for (int i = 0; i < tableSize; ++i)
        m_table[std::size_t(i)] = qPremultiply(colourOf(sorted, double(i) / (tableSize - 1)).rgba());
}

QRgb GradientRaster::colourAt(double location) const
{
    const double clamped = std::clamp(location, 0.0, 1.0);
    return m_table[std::size_t(std::lround(clamped * (tableSize - 1)))];
}

template <typename Location>
void GradientRaster::paintLocations(QImage& image, const QTransform& pixelToUser, Location location) const
{
    const double lowest = m_beforeStart ? -std::numeric_limits<double>::infinity() : 0.0;
    const double highest = m_afterEnd ? std::numeric_limits<double>::infinity() : 1.0;
    const QPointF origin = pixelToUser.map(QPointF(0.5, 0.5));
    const QPointF stepX = pixelToUser.map(QPointF(1.5, 0.5)) - origin;
    const QPointF stepY = pixelToUser.map(QPointF(0.5, 1.5)) - origin;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        QPointF point = origin + y * stepY;
        for (int x = 0; x < image.width(); ++x, point += stepX) {
            const std::optional<double> t = location(point, lowest, highest);
            if (t)
                row[x] = colourAt(*t);
        }
    }
}

void GradientRaster::paint(QImage& image, const QTransform& pixelToUser, const LinearGradient& gradient) const
{
    const QPointF axis = gradient.end - gradient.start;
    const double length2 = QPointF::dotProduct(axis, axis);
    if (!(length2 > 0))
        return;
    paintLocations(image, pixelToUser, [&](QPointF point, double lowest, double highest) -> std::optional<double> {
        const double t = QPointF::dotProduct(point - gradient.start, axis) / length2;
        if (t < lowest || t > highest)
            return std::nullopt;
        return t;
    });
}

void GradientRaster::paint(QImage& image, const QTransform& pixelToUser, const RadialGradient& gradient) const
{
    // The circle at location t has centre c0 + t·cd and radius r0 + t·dr; a pixel p lies on it
    // where a·t² − 2b·t + c = 0. Later circles cover earlier ones, so the larger root wins.
    const QPointF cd = gradient.endCentre - gradient.startCentre;
    const double r0 = gradient.startRadius;
    const double dr = gradient.endRadius - r0;
    const double a = QPointF::dotProduct(cd, cd) - dr * dr;
    if (!std::isfinite(a) || (cd.isNull() && dr == 0))
        return;
    constexpr double flat = 1e-12;
    paintLocations(image, pixelToUser, [&](QPointF point, double lowest, double highest) -> std::optional<double> {
        const QPointF pd = point - gradient.startCentre;
        const double b = QPointF::dotProduct(pd, cd) + r0 * dr;
        const double c = QPointF::dotProduct(pd, pd) - r0 * r0;
        const auto drawn = [&](double t) { return t >= lowest && t <= highest && r0 + t * dr >= 0; };
        if (std::abs(a) < flat) {
            if (b == 0)
                return std::nullopt;
            const double t = c / (2 * b);
            return drawn(t) ? std::optional(t) : std::nullopt;
        }
        const double discriminant = b * b - a * c;
        if (discriminant < 0)
            return std::nullopt;
        const double root = std::sqrt(discriminant);
        const double t1 = (b + root) / a;
        const double t2 = (b - root) / a;
        const double larger = std::max(t1, t2);
        const double smaller = std::min(t1, t2);
        if (drawn(larger))
            return larger;
        if (drawn(smaller))
            return smaller;
        return std::nullopt;
    });
}

} // namespace nivola
