#pragma once

#include "news/layer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <optional>

class QPainter;

namespace nivola::news {

// What every card picture is drawn with: a stage 280 × 196 points, y down, on which each picture
// stands centred across with its bottom on the stage's bottom and is cut at the stage's edges.
namespace artkit {

inline constexpr QSizeF stageSize{280, 196};

// The colours the pictures share.
inline QColor ink()
{
    return QColor::fromRgbF(0.09F, 0.17F, 0.33F);
}
inline QColor giftRed()
{
    return QColor::fromRgbF(0.8F, 0.13F, 0.2F);
}
inline QColor gold()
{
    return QColor::fromRgbF(0.95F, 0.75F, 0.27F);
}
inline QColor snowWhite()
{
    return QColor::fromRgbF(0.88F, 0.92F, 0.98F);
}
inline QColor snowEdge()
{
    return QColor::fromRgbF(0.8F, 0.86F, 0.95F);
}
inline QColor shadowNavy(double opacity)
{
    return QColor::fromRgbF(0.1F, 0.2F, 0.45F, float(opacity));
}
inline QColor switchBlue()
{
    return QColor::fromRgbF(0.12F, 0.44F, 0.88F);
}
inline QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}
inline QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// The frame of a picture `size` big standing `bottom` points above the stage's bottom, centred.
QRectF bottomCentred(QSizeF size, double bottom = 0);
// The frame of `size` centred on `centre`.
QRectF centredAt(QPointF centre, QSizeF size);

// A rounded rectangle whose corners blend into the sides (a squircle-like curve), as the
// program's panels draw theirs.
QPainterPath continuousRect(const QRectF& rect, double radius);
QPainterPath circle(const QRectF& rect);

// The soft shadow or glow `outline` casts: `colour` blurred by `radius`, moved `offset`.
void paintShadow(QPainter& painter, const QPainterPath& outline, const QColor& colour, double radius, QPointF offset);
// The mock-up panels' look: white in a continuous rectangle of radius 12 over shadow navy at
// 0.22, radius 9, 4 down.
void paintPanelLook(QPainter& painter, const QRectF& rect);
// A stroke `width` wide that lies inside `shape`'s edge.
void strokeInside(QPainter& painter, const QPainterPath& shape, const QColor& colour, double width);

// The picture's text face at `size` points: rounded or the plain face.
QFont font(double size, QFont::Weight weight, bool rounded = true);
// The width of `text` in `face`, in points.
double textWidth(const QString& text, const QFont& face);
// `text` on one line, centred vertically in `box` and starting at its left edge.
void drawLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& face, const QColor& colour,
    Qt::Alignment align = Qt::AlignLeft);

// `image` scaled to fill `frame` (cut to it) or to fit inside it, centred, smoothly.
void drawFilled(QPainter& painter, const QImage& image, const QRectF& frame);
void drawFitted(QPainter& painter, const QImage& image, const QRectF& frame);
// The size of `image` (in points, its pixel ratio counted) fitted to `height` or `width`.
QSizeF heightFitted(const QImage& image, double height);
QSizeF widthFitted(const QImage& image, double width);
// `image`'s size in points.
QSizeF pointSize(const QImage& image);

// The program's icon `name` tinted `colour`, `size` points square, drawn once per process for
// each of these and the pixel ratio; nothing for an icon the program lacks.
std::optional<QImage> keptIcon(const QString& name, const QColor& colour, int size, double pixelRatio);

// The lightning bolt of the struck-dock picture in `rect`, one closed polygon.
QPainterPath boltPath(const QRectF& rect);
// The cap of snow on a window's top: two bumps between steep flanks, the bottom straight.
QPainterPath snowCapPath(const QRectF& rect);

} // namespace artkit

} // namespace nivola::news
