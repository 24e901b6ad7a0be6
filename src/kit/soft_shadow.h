#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QImage>
#include <QMargins>

class QPainter;
class QPainterPath;

namespace nivola::kit {

// The soft shadow a floating thing casts: `colour` (its alpha the shadow's strongest), blurred by
// `radius` points (a Gaussian of half that deviation) and dropped `drop` points down (cast
// upwards when negative).
struct ShadowStyle {
    QColor colour;
    double radius = 0;
    double drop = 0;

    // How far the shadow reaches past its outline on each side, in whole points.
    QMargins reach() const;
    bool operator==(const ShadowStyle&) const = default;
};

// The shadow of the program's floating panels (cards and the picker).
inline const ShadowStyle panelShadow{QColor(0, 0, 0, 110), 18, 6};

// The shadow of `outline` (painter coordinates, points) in `style`, drawn only outside the
// outline, so that whatever stands on it keeps its own colours. The blurred picture is made
// once for each outline shape (wherever it stands), style and pixel ratio of the painter's
// device, and kept for the next paint.
void paintSoftShadow(QPainter& painter, const QPainterPath& outline, const ShadowStyle& style);

// The picture behind `paintSoftShadow`: the shadow of `outline` moved to stand `style.reach()`
// inside the picture's top-left corner, at `scale` pixels a point. Made anew at each call.
QImage softShadow(const QPainterPath& outline, const ShadowStyle& style, double scale);

} // namespace nivola::kit
