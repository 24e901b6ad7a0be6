/*
 * Supplies the geometry, text and image steps that card pictures are built from. Frames feed the
 * path builders, and the paths go on to the shadow, stroke and panel painters. The image helpers
 * share `pointSize`, so fitting and drawing count the pixel ratio alike, and an empty size is
 * their common sign of a missing image. Functions that change the painter's state put it back, and
 * `keptIcon` alone keeps something between calls.
 */
#include "news/news_art_kit.h"

#include "kit/capsule.h"
#include "kit/soft_shadow.h"
#include "kit/tinted_icon.h"
#include "news/layer.h"
#include "news/rounded_font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <map>
#include <tuple>

namespace nivola::news::artkit {

using namespace Qt::StringLiterals;

namespace {

// How far along a side the continuous corner starts, in radii, and where its control points lie:
// a little longer than a circular corner, so the curve eases into the side.
constexpr double cornerReach = 1.28;
// Halved where it is used: at radius 12 a control point lies 3.84 from the corner, while the curve
// starts 15.36 from it.
constexpr double nearControl = 0.64;

} // namespace

// A size of 100 × 50 with `bottom` 10 lands at x 90, y 136: y runs down, so the gap and the height
// are both taken off 196.
QRectF bottomCentred(QSizeF size, double bottom)
{
    return {(stageSize.width() - size.width()) / 2, stageSize.height() - bottom - size.height(), size.width(),
        size.height()};
}

QRectF centredAt(QPointF centre, QSizeF size)
{
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

QPainterPath continuousRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    // A radius past half the shorter side is cut to that half, and one of zero or less gives a
    // plain rectangle. The sides must not be negative, since clamp needs an upper bound no lower
    // than its lower one.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // Capped so that the curves of two corners on one side never overlap: on a 30 × 30 rectangle
    // with radius 12, 15.36 becomes 15 and the straight part between them shrinks to nothing.
    const double reach = std::min(r * cornerReach, std::min(rect.width(), rect.height()) / 2);
    const double near = r * nearControl;
    const double l = rect.left();
    const double t = rect.top();
    const double rr = rect.right();
    const double b = rect.bottom();
    // Runs clockwise from the top left; each curve starts where the line before it ends, so the
    // outline stays one closed piece.
    path.moveTo(l + reach, t);
    path.lineTo(rr - reach, t);
    path.cubicTo(rr - near * 0.5, t, rr, t + near * 0.5, rr, t + reach);
    path.lineTo(rr, b - reach);
    path.cubicTo(rr, b - near * 0.5, rr - near * 0.5, b, rr - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + near * 0.5, b, l, b - near * 0.5, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + near * 0.5, l + near * 0.5, t, l + reach, t);
    path.closeSubpath();
    return path;
}

QPainterPath circle(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

void paintShadow(QPainter& painter, const QPainterPath& outline, const QColor& colour, double radius, QPointF offset)
{
    // The kit's shadows only drop downwards: one cast upwards moves with the painter instead.
    const double up = std::min(0.0, offset.y());
    // An offset of (0, -4) moves the painter up 4 and leaves a drop of 0; (0, 4) leaves the
    // painter in place and drops 4. The sideways part is moved by the painter in both cases.
    painter.save();
    painter.translate(offset.x(), up);
    paintSoftShadow(painter, outline, ShadowStyle{colour, radius, offset.y() - up});
    painter.restore();
}

void paintPanelLook(QPainter& painter, const QRectF& rect)
{
    const QPainterPath panel = continuousRect(rect, 12);
    // Painted first, so that the white panel covers the part of the shadow beneath it.
    paintShadow(painter, panel, shadowNavy(0.22), 9, {0, 4});
    painter.fillPath(panel, Qt::white);
}

void strokeInside(QPainter& painter, const QPainterPath& shape, const QColor& colour, double width)
{
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    // A stroke straddles its path, so it is drawn twice as wide and the clip cuts off the outer
    // half: for a width of 2 the pen is 4 and 2 remain inside.
    QPen pen(colour, width * 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(shape, pen);
    painter.restore();
}

QFont font(double size, QFont::Weight weight, bool rounded)
{
    if (rounded)
        return roundedFont(size, weight);
    QFont face;
    face.setFamilies(QStringList{u"DejaVu Sans"_s, u"Noto Sans CJK SC"_s});
    // A pixel size ties the text to the painter's units and not to the screen's DPI; it takes
    // whole numbers, so 10.5 becomes 11.
    face.setPixelSize(qRound(size));
    face.setWeight(weight);
    return face;
}

double textWidth(const QString& text, const QFont& face)
{
    return QFontMetricsF(face).horizontalAdvance(text);
}

void drawLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& face, const QColor& colour,
    Qt::Alignment align)
{
    painter.save();
    painter.setFont(face);
    painter.setPen(colour);
    painter.drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    painter.restore();
}

QSizeF pointSize(const QImage& image)
{
    // A default QSizeF is -1 × -1, which counts as empty, so callers need just the one `isEmpty`
    // test.
    if (image.isNull())
        return {};
    // An image 136 pixels wide with a pixel ratio of 2 is 68 points wide.
    return QSizeF(image.size()) / image.devicePixelRatio();
}

QSizeF heightFitted(const QImage& image, double height)
{
    const QSizeF size = pointSize(image);
    // A missing image still gets a square, so a layout built on this size keeps its place; the
    // test also prevents a division by zero.
    if (size.isEmpty())
        return {height, height};
    // An image of 60 × 40 points fitted to height 20 becomes 30 × 20.
    return {height * size.width() / size.height(), height};
}

QSizeF widthFitted(const QImage& image, double width)
{
    const QSizeF size = pointSize(image);
    if (size.isEmpty())
        return {width, width};
    return {width, width * size.height() / size.width()};
}

void drawFilled(QPainter& painter, const QImage& image, const QRectF& frame)
{
    const QSizeF size = pointSize(image);
    if (size.isEmpty() || frame.isEmpty())
        return;
    // The larger ratio covers the frame: 100 × 50 in a 40 × 40 frame takes 0.8, is drawn 80 × 40
    // and loses 20 on the left and right to the clip.
    const double scale = std::max(frame.width() / size.width(), frame.height() / size.height());
    const QSizeF drawn = size * scale;
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(centredAt(frame.center(), drawn), image);
    painter.restore();
}

void drawFitted(QPainter& painter, const QImage& image, const QRectF& frame)
{
    const QSizeF size = pointSize(image);
    if (size.isEmpty() || frame.isEmpty())
        return;
    // The smaller ratio keeps the whole image in view, so no clip is needed: 100 × 50 in 40 × 40
    // takes 0.4 and leaves 10 free above and below.
    const double scale = std::min(frame.width() / size.width(), frame.height() / size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(centredAt(frame.center(), size * scale), image);
    painter.restore();
}

std::optional<QImage> keptIcon(const QString& name, const QColor& colour, int size, double pixelRatio)
{
    // Shared by all callers without a lock, so calls must come from one thread. An icon that was
    // not found is kept as an empty optional and is not tried again.
    static std::map<std::tuple<QString, QRgb, int, double>, std::optional<QImage>> kept;
    // The colour counts at 8 bits a channel, so shades that differ by less share one icon.
    const auto key = std::make_tuple(name, colour.rgba(), size, pixelRatio);
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    return kept.emplace(key, tintedIcon(name, colour, size, pixelRatio)).first->second;
}

QPainterPath boltPath(const QRectF& rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    // The corners are shares of the rectangle: in a 20 × 50 one at the origin, the bolt starts at
    // (11, 0) and its lower tip is at (6, 50).
    path.moveTo(x + 0.55 * w, y);
    path.lineTo(x + 0.1 * w, y + 0.52 * h);
    path.lineTo(x + 0.48 * w, y + 0.52 * h);
    path.lineTo(x + 0.3 * w, y + h);
    path.lineTo(x + 0.9 * w, y + 0.4 * h);
    path.lineTo(x + 0.55 * w, y + 0.4 * h);
    path.lineTo(x + 0.85 * w, y);
    path.closeSubpath();
    return path;
}

QPainterPath snowCapPath(const QRectF& rect)
{
    // The rectangle's own origin is not added: callers place the cap by translating.
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    // For 100 × 20 the three curves run from (0, 20) over (30, 1.2) and (68, 2.8) to (100, 20),
    // and closing the path draws the straight bottom.
    path.moveTo(0, h);
    path.cubicTo(0, 0.3 * h, 0.12 * w, 0, 0.3 * w, 0.06 * h);
    path.cubicTo(0.46 * w, 0.18 * h, 0.54 * w, 0, 0.68 * w, 0.14 * h);
    path.cubicTo(0.88 * w, 0.24 * h, w, 0.45 * h, w, h);
    path.closeSubpath();
    return path;
}

} // namespace nivola::news::artkit
