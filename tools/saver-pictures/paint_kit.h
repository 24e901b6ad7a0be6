#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <initializer_list>
#include <utility>

class QPainter;

namespace nivola::saverpictures {

class Dice;
class Ridge;

// The brushes every scene paints with. Pictures are premultiplied ARGB; lights add.

QColor mix(const QColor& a, const QColor& b, double t);
QColor faded(QColor colour, double alpha);

// A transparent layer of the given size, to be painted, blurred and laid over the picture.
QImage layer(QSize size);
// Blurs in place: three box passes, close to a Gaussian about `radius` pixels wide.
void blur(QImage& image, int radius);
// Lays `top` over the painter's picture, adding its light when `additive`.
void lay(QPainter& painter, const QImage& top, bool additive = false, double opacity = 1);

// A vertical gradient over `area`, stops from its top (0) to its bottom (1).
void sky(QPainter& painter, const QRectF& area, std::initializer_list<std::pair<double, QColor>> stops);
// A soft round light added to the picture; `colour`'s alpha is its strength at the middle.
void glow(QPainter& painter, QPointF centre, double radius, const QColor& colour, double falloff = 2.2);
// Stars in `area`, thinning towards its bottom where the sky is brighter.
void stars(QPainter& painter, Dice& dice, const QRectF& area, int count, double brightness);
// The full moon with its seas and its halo.
void moon(QPainter& painter, Dice& dice, QPointF centre, double radius, const QColor& halo);
// The area under a crest: `crest` y = baseY - height * ridge(x), down to `bottom`.
QPainterPath crestArea(const Ridge& ridge, double left, double right, double baseY, double height, double bottom);
// The line of the same crest alone.
QPainterPath crestLine(const Ridge& ridge, double left, double right, double baseY, double height);
// A soft heap of snow around `base` (its middle at the ground), lit from `light` (-1 left, 1 right).
void mound(
    QPainter& painter, QPointF base, double width, double height, const QColor& lit, const QColor& shade, double light);
// Glints of light in snow: tiny points, a few with a faint cross.
void sparkle(QPainter& painter, Dice& dice, const QPainterPath& area, int count, const QColor& colour);
// Darkens the picture's edges a little, drawing the eye to its middle.
void vignette(QImage& image, double strength);
// Faint noise against banding in the smooth skies.
void grain(QImage& image, Dice& dice, int amount);

} // namespace nivola::saverpictures
