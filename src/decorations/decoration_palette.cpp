/*
 * Mixes the shared colours from fractions of red, green and blue, and pairs the five colours of a
 * sheen with gradient positions, either equal steps or a fixed uneven set.
 */
#include "decorations/decoration_palette.h"

#include "decorations/layer.h"
#include "kit/figure/rgb.h"

namespace nivola::decorations {

namespace {

// One position per sheen colour, in rising order. The lightest colour sits at 0.45, with the mid
// tones at 0.3 and 0.72, so the shine fades more slowly on its right.
constexpr std::array<double, 5> sheenStops{0, 0.3, 0.45, 0.72, 1};

} // namespace

QColor Palette::red()
{
    return rgb(0.86, 0.15, 0.2);
}

QColor Palette::darkRed()
{
    return rgb(0.55, 0.05, 0.1);
}

QColor Palette::lightRed()
{
    return rgb(0.98, 0.42, 0.42);
}

QColor Palette::gold()
{
    return rgb(0.98, 0.78, 0.3);
}

QColor Palette::darkGold()
{
    return rgb(0.74, 0.5, 0.12);
}

QColor Palette::lightGold()
{
    return rgb(1, 0.94, 0.66);
}

QColor Palette::darkGreen()
{
    return rgb(0.06, 0.32, 0.16);
}

QColor Palette::snow()
{
    return rgb(1, 0.98, 0.95);
}

Palette::Sheen Palette::goldSheen()
{
    return {darkGold(), gold(), lightGold(), gold(), darkGold()};
}

Palette::Sheen Palette::redSheen()
{
    return {darkRed(), red(), lightRed(), red(), darkRed()};
}

ColourStops Palette::evenly(const Sheen& sheen)
{
    ColourStops stops;
    // Dividing by one less than the count puts the five colours at 0, 0.25, 0.5, 0.75 and 1.
    for (std::size_t i = 0; i < sheen.size(); ++i)
        stops.push_back({double(i) / double(sheen.size() - 1), sheen[i]});
    return stops;
}

ColourStops Palette::atSheenStops(const Sheen& sheen)
{
    ColourStops stops;
    for (std::size_t i = 0; i < sheen.size(); ++i)
        stops.push_back({sheenStops[i], sheen[i]});
    return stops;
}

} // namespace nivola::decorations
