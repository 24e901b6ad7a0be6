/*
 * Supplies the scene's brushes in two kinds: those that paint through the caller's QPainter and
 * those that rework a QImage's pixels directly. Soft shapes go through layer(), a painter on that
 * layer, blur() and then lay(). Stars, moon and sparkle build their shine from glow(), which adds
 * light instead of covering. The pixel loops read 32-bit QRgb values, so they need images in a
 * format such as the one layer() creates. Brushes that take a Dice advance it for whatever is
 * painted next.
 */
#include "paint_kit.h"

#include "dice.h"
#include "ridge.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

namespace nivola::saverpictures {

namespace {

// One box pass along rows (or, with `stride` the row length, along columns) of premultiplied
// pixels, the edges held.
void boxPass(QRgb* pixels, int lines, int length, qsizetype lineStep, qsizetype step, int radius)
{
    // A copy of the line is needed because the window still reads old pixels behind the one being
    // written.
    std::vector<QRgb> source(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        QRgb* row = pixels + line * lineStep;
        for (int i = 0; i < length; ++i)
            source[static_cast<std::size_t>(i)] = row[i * step];
        // Indexes outside the line give its first or last pixel, so the window always holds the
        // same number of samples and the borders do not fade.
        const auto at = [&](int i) { return source[static_cast<std::size_t>(std::clamp(i, 0, length - 1))]; };
        int a = 0;
        int r = 0;
        int g = 0;
        int b = 0;
        // Fills the sums for pixel 0; from there on they are only adjusted, which keeps the cost
        // per pixel independent of the radius.
        for (int i = -radius; i <= radius; ++i) {
            const QRgb p = at(i);
            a += qAlpha(p);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            // All four channels are divided alike and rounded down, so no colour can exceed its
            // alpha and the pixel stays validly premultiplied.
            row[i * step] = qRgba(r / window, g / window, b / window, a / window);
            // Moving from i to i + 1 drops the leftmost sample and takes in the next on the right:
            // with radius 2 at i = 5 the window 3..7 becomes 4..8.
            const QRgb out = at(i - radius);
            const QRgb in = at(i + radius + 1);
            a += qAlpha(in) - qAlpha(out);
            r += qRed(in) - qRed(out);
            g += qGreen(in) - qGreen(out);
            b += qBlue(in) - qBlue(out);
        }
    }
}

} // namespace

// Blends alpha along with the colours. `t` is not clamped: 0 gives `a`, 1 gives `b`, and red 70
// and 14 at 0.5 give 42. Keep it within 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Replaces the alpha rather than scaling it; callers who want a share of the old one pass
// colour.alphaF() times a factor.
QColor faded(QColor colour, double alpha)
{
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

QImage layer(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // QImage does not clear its memory, and leftovers would show through wherever nothing is
    // painted.
    image.fill(Qt::transparent);
    return image;
}

void blur(QImage& image, int radius)
{
    if (radius < 1)
        return;
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    // The distance between rows in pixels, taken from the stored line length and not from the
    // width.
    const qsizetype row = image.bytesPerLine() / 4;
    for (int pass = 0; pass < 3; ++pass) {
        // First along the rows, then along the columns with the two steps swapped. Three rounds
        // give a spread of about sqrt(radius * (radius + 1)), so 6.5 pixels for radius 6.
        boxPass(pixels, image.height(), image.width(), row, 1, radius);
        boxPass(pixels, image.width(), image.height(), 1, row, radius);
    }
}

void lay(QPainter& painter, const QImage& top, bool additive, double opacity)
{
    // Opacity and mode are put back afterwards, so the caller's next strokes blend as before.
    painter.save();
    painter.setOpacity(opacity);
    painter.setCompositionMode(additive ? QPainter::CompositionMode_Plus : QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, top);
    painter.restore();
}

void sky(QPainter& painter, const QRectF& area, std::initializer_list<std::pair<double, QColor>> stops)
{
    // Colours hold beyond the outermost stops: with a last stop at 0.7, the lowest 30% of the area
    // is one flat colour.
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    for (const auto& [at, colour] : stops)
        gradient.setColorAt(at, colour);
    painter.fillRect(area, gradient);
}

void glow(QPainter& painter, QPointF centre, double radius, const QColor& colour, double falloff)
{
    QRadialGradient gradient(centre, radius);
    // A soft falloff, close to exp(-falloff * d^2), in a few stops.
    for (int i = 0; i <= 8; ++i) {
        const double d = i / 8.0;
        // The factor 1 - d * d brings the light to exactly 0 at the rim, so the disc shows no
        // edge. With falloff 2.2, halfway out leaves exp(-1.375) * 0.75, about 0.19 of the
        // strength.
        const double strength = std::exp(-falloff * d * d * 2.5) * (1 - d * d);
        gradient.setColorAt(d, faded(colour, colour.alphaF() * strength));
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void stars(QPainter& painter, Dice& dice, const QRectF& area, int count, double brightness)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    // Each star takes five draws whatever its size or brightness, so changing `brightness` leaves
    // the positions and all later random steps alone.
    for (int i = 0; i < count; ++i) {
        const double x = dice.between(area.left(), area.right());
        // More stars high up, fewer towards the glow of the horizon.
        const double down = std::pow(dice.unit(), 1.6);
        const double y = area.top() + down * area.height();
        // The high power makes nearly all stars tiny: a draw of 0.5 gives 0.004. A glow needs a
        // draw above about 0.84, a cross one above about 0.96.
        const double magnitude = std::pow(dice.unit(), 8.0);
        const double alpha = brightness * (0.25 + 0.75 * dice.unit()) * (1 - down * 0.85);
        const QColor tint = mix(QColor(200, 215, 255), QColor(255, 236, 210), dice.unit());
        const double radius = 0.6 + magnitude * 1.6;
        painter.setBrush(faded(tint, alpha));
        painter.drawEllipse(QPointF(x, y), radius, radius);
        if (magnitude > 0.25) {
            glow(painter, {x, y}, radius * 9, faded(tint, alpha * 0.35));
            // The brightest have a faint cross.
            if (magnitude > 0.7) {
                painter.setBrush(Qt::NoBrush);
                const double arm = radius * 7;
                for (int dir = 0; dir < 2; ++dir) {
                    QLinearGradient ray(dir ? QPointF(x - arm, y) : QPointF(x, y - arm),
                        dir ? QPointF(x + arm, y) : QPointF(x, y + arm));
                    ray.setColorAt(0, Qt::transparent);
                    ray.setColorAt(0.5, faded(tint, alpha * 0.3));
                    ray.setColorAt(1, Qt::transparent);
                    // The pen carries the gradient, so each arm fades to nothing at both ends.
                    painter.setPen(QPen(QBrush(ray), 1.0));
                    painter.drawLine(ray.start(), ray.finalStop());
                }
                // Without this reset the following stars would be outlined with the ray's pen; the
                // brush is set anew for each star anyway.
                painter.setPen(Qt::NoPen);
            }
        }
    }
    painter.restore();
}

void moon(QPainter& painter, Dice& dice, QPointF centre, double radius, const QColor& halo)
{
    // A wide faint halo and a tighter, stronger one, both laid before the opaque disc that covers
    // their middle.
    glow(painter, centre, radius * 14, faded(halo, halo.alphaF() * 0.35), 3.0);
    glow(painter, centre, radius * 4, faded(halo, halo.alphaF() * 0.6), 2.0);
    painter.save();
    painter.setPen(Qt::NoPen);
    // The gradient's centre sits up and to the left of the disc's, so the lower right edge gets
    // the darkest tone.
    QRadialGradient face(centre - QPointF(radius * 0.25, radius * 0.3), radius * 1.3);
    face.setColorAt(0, QColor(255, 253, 244));
    face.setColorAt(0.7, QColor(240, 238, 228));
    face.setColorAt(1, QColor(205, 210, 220));
    painter.setBrush(face);
    painter.drawEllipse(centre, radius, radius);
    // Its seas: soft grey-blue patches inside the disc.
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    // Patches may reach over the rim; the clip cuts them off there and restore() lifts it again.
    painter.setClipPath(disc);
    for (int i = 0; i < 9; ++i) {
        const QPointF at = centre + QPointF(dice.bell() * radius * 0.7, dice.bell() * radius * 0.7);
        const double size = radius * dice.between(0.12, 0.38);
        QRadialGradient sea(at, size);
        sea.setColorAt(0, QColor(150, 155, 175, 70));
        sea.setColorAt(1, QColor(150, 155, 175, 0));
        painter.setBrush(sea);
        painter.drawEllipse(at, size, size * dice.between(0.7, 1.1));
    }
    painter.restore();
}

QPainterPath crestLine(const Ridge& ridge, double left, double right, double baseY, double height)
{
    QPainterPath path;
    const double step = 4;
    path.moveTo(left, baseY - height * ridge.at(left));
    // Tests the previous point, so the line ends at `right` or less than one step beyond: from -10
    // to 9 the last point is at 10.
    for (int i = 1; left + (i - 1) * step < right; ++i) {
        const double x = left + i * step;
        path.lineTo(x, baseY - height * ridge.at(x));
    }
    return path;
}

QPainterPath crestArea(const Ridge& ridge, double left, double right, double baseY, double height, double bottom)
{
    QPainterPath path = crestLine(ridge, left, right, baseY, height);
    // The extra 4 is one step of crestLine, so the closing side never cuts back under the line's
    // last point.
    path.lineTo(right + 4, bottom);
    path.lineTo(left, bottom);
    path.closeSubpath();
    return path;
}

void mound(
    QPainter& painter, QPointF base, double width, double height, const QColor& lit, const QColor& shade, double light)
{
    QPainterPath heap;
    heap.moveTo(base.x() - width / 2, base.y() + height * 0.3);
    // The control point level with the top makes the curve arrive there flat, and the mirrored
    // right half joins without a kink.
    heap.cubicTo(base.x() - width * 0.25, base.y() + height * 0.2, base.x() - width * 0.2, base.y() - height, base.x(),
        base.y() - height);
    heap.cubicTo(base.x() + width * 0.2, base.y() - height, base.x() + width * 0.25, base.y() + height * 0.2,
        base.x() + width / 2, base.y() + height * 0.3);
    heap.closeSubpath();
    // Runs from the top on the lit side to the foot on the other; the sign of `light` swaps the
    // sides.
    QLinearGradient shading(QPointF(base.x() + light * width * 0.3, base.y() - height),
        QPointF(base.x() - light * width * 0.3, base.y() + height * 0.3));
    shading.setColorAt(0, lit);
    shading.setColorAt(1, shade);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(shading);
    painter.drawPath(heap);
    painter.restore();
}

void sparkle(QPainter& painter, Dice& dice, const QPainterPath& area, int count, const QColor& colour)
{
    const QRectF box = area.boundingRect();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    // Points are drawn in the bounding box and kept only if inside the area. The limit on tries
    // ends the loop for a thin or empty area, perhaps with fewer glints: 300 allow at most 6000
    // tries.
    for (int placed = 0, tries = 0; placed < count && tries < count * 20; ++tries) {
        const QPointF at(dice.between(box.left(), box.right()), dice.between(box.top(), box.bottom()));
        // Misses have used up draws too, so the area's shape affects what later steps get from the
        // Dice.
        if (!area.contains(at))
            continue;
        ++placed;
        const double strength = std::pow(dice.unit(), 4.0);
        const double radius = 0.5 + strength * 0.9;
        painter.setBrush(faded(colour, colour.alphaF() * (0.3 + 0.7 * strength)));
        painter.drawEllipse(at, radius, radius);
        if (strength > 0.75) {
            glow(painter, at, radius * 6, faded(colour, colour.alphaF() * 0.25));
            const double arm = radius * 5;
            painter.setBrush(faded(colour, colour.alphaF() * 0.35));
            // With the pen off, two ellipses one pixel thick make the cross.
            painter.drawEllipse(at, arm, 0.5);
            painter.drawEllipse(at, 0.5, arm);
        }
    }
    painter.restore();
}

void grain(QImage& image, Dice& dice, int amount)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The difference of two draws centres the noise on 0. One value serves all three
            // channels, so it shifts brightness and not hue.
            const int n = int(std::lround((dice.unit() - dice.unit()) * amount));
            const QRgb p = line[x];
            // The limit is 255 and not the pixel's alpha, which fits an opaque picture:
            // premultiplied colours must not exceed their alpha.
            line[x] = qRgba(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                std::clamp(qBlue(p) + n, 0, 255), qAlpha(p));
        }
    }
}

void vignette(QImage& image, double strength)
{
    // Needs the image free of any other active painter.
    QPainter painter(&image);
    const QRectF area = image.rect();
    QRadialGradient dark(area.center(), area.width() * 0.75);
    dark.setColorAt(0, QColor(0, 0, 0, 0));
    // Stays clear up to 0.55 of the radius. At 1920 x 1080 that is 792 pixels from the centre, and
    // the corners, about 1101 away, get just under half of the full darkening.
    dark.setColorAt(0.55, QColor(0, 0, 0, 0));
    dark.setColorAt(1, QColor(0, 0, 0, int(255 * strength)));
    painter.fillRect(area, dark);
}

} // namespace nivola::saverpictures
