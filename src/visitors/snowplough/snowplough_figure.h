#pragma once

#include "visitors/layer.h"

#include <QImage>
#include <QRectF>
#include <array>

namespace nivola::visitors::snowplough_figure {

// The small yellow plough, facing right with its blade at the right end. Points, y up.
constexpr double width = 112;
constexpr double height = 66;
constexpr double wheelSize = 14;
constexpr double wheelRadius = 7;
constexpr std::array<double, 4> wheelX{15, 33, 51, 69}; // the wheels' middles, back to front
constexpr double wheelY = 3;
constexpr QRectF beacon{37, 59, 8, 6};
constexpr double pictureScale = 2; // pixels a point

QImage plough(double scale = pictureScale);
QImage wheel(double scale = pictureScale);

} // namespace nivola::visitors::snowplough_figure
