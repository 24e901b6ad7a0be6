/*
 * Builds a snowy night forest back to front in a single image: sky, aurora, stars and moon, five
 * ridges veiled in mist, two snowdrifts, then the framing firs with their shadows. Each step
 * paints over the earlier ones, so the order of calls decides what hides what. One Dice is handed
 * through the whole scene, and a change in how many numbers one step draws alters all the random
 * steps after it. The edge darkening and the grain work on the finished pixels and come last.
 */
#include "dice.h"
#include "fir_tree.h"
#include "paint_kit.h"
#include "ridge.h"
#include "scenes.h"

#include <QPainter>
#include <cmath>

namespace nivola::saverpictures {

namespace {

constexpr std::uint32_t seed = 4117;

// Faint green curtains of an aurora sweeping across the upper left of the sky.
void aurora(QPainter& painter, Dice& dice, QSizeF size)
{
    // The curtains get a layer of their own so that the blur softens them and not the sky behind.
    QImage curtains = layer(size.toSize());
    {
        // The inner block ends this painter before blur() touches the layer's pixels.
        QPainter p(&curtains);
        const Ridge sway(dice, size.width() * 0.3, 3, 0.5);
        const Ridge strength(dice, size.width() * 0.06, 4, 0.6);
        const Ridge height(dice, size.width() * 0.1, 3, 0.6);
        const double end = size.width() * 0.8;
        // Strips two pixels wide, starting 100 pixels left of the picture and stopping once x
        // reaches `end`.
        for (int column = 0; column * 2 < end + 100; ++column) {
            const double x = column * 2 - 100;
            // The last term tilts the curtain's foot upwards to the right: at x = 1000 it stands
            // 120 pixels higher.
            const double base = size.height() * (0.36 + 0.07 * sway.at(x)) - x * 0.12;
            const double tall = size.height() * (0.2 + 0.12 * height.at(x));
            // Three factors multiply: a fall to 0 at `end`, a rise from 0 at x = -100 to 1 at x =
            // 500, and patches that go dark where `strength` is -0.55 or less.
            const double fade = std::clamp(1 - x / end, 0.0, 1.0) * std::clamp((x + 100) / 600, 0.0, 1.0)
                * std::clamp(0.55 + strength.at(x), 0.0, 1.0);
            QLinearGradient ray(QPointF(x, base), QPointF(x, base - tall));
            ray.setColorAt(0, QColor(110, 255, 180, 0));
            ray.setColorAt(0.06, QColor(110, 255, 180, int(120 * fade)));
            ray.setColorAt(0.3, QColor(60, 220, 160, int(70 * fade)));
            ray.setColorAt(0.75, QColor(70, 120, 210, int(24 * fade)));
            ray.setColorAt(1, QColor(90, 60, 200, 0));
            p.fillRect(QRectF(x, base - tall, 2, tall), ray);
        }
    }
    // Merges the separate two-pixel strips into a continuous veil.
    blur(curtains, 6);
    lay(painter, curtains, true, 0.9);
}

// At nearness 0 this equals the sky's lowest colour in forestScene, so the farthest ridge melts
// into the horizon; change the two together.
QColor ridgeColour(double nearness)
{
    // Far ridges take the colour of the misty air, near ones the deep blue of the night.
    return mix(QColor(70, 92, 132), QColor(14, 22, 40), nearness);
}

void ridgeWithTrees(QPainter& painter, Dice& dice, QSizeF size, double nearness, double baseY)
{
    // The hill and its firs share this crest, which keeps the trees on the slope. At nearness 0.8
    // the wavelength is 0.34 of the width, against 0.5 at nearness 0.
    const Ridge crest(dice, size.width() * (0.5 - nearness * 0.2), 5, 0.45);
    const double rise = size.height() * (0.06 + nearness * 0.02);
    const QColor colour = ridgeColour(nearness);
    painter.setPen(Qt::NoPen);
    // Snow on the hillside, a little lighter than the trees standing on it.
    QLinearGradient hill(QPointF(0, baseY - rise), QPointF(0, baseY + rise));
    hill.setColorAt(0, mix(colour, QColor(150, 170, 210), 0.35));
    hill.setColorAt(1, mix(colour, QColor(150, 170, 210), 0.15));
    painter.setBrush(hill);
    // Runs 10 pixels past both sides to keep the path's ends out of the picture.
    painter.drawPath(crestArea(crest, -10, size.width() + 10, baseY, rise, size.height()));

    // A line of firs along the crest, bigger when nearer.
    const double treeHeight = size.height() * (0.025 + nearness * nearness * 0.12);
    const QColor snow = mix(QColor(150, 170, 205), QColor(200, 215, 240), nearness);
    Fir fir;
    fir.needles = mix(colour, QColor(8, 14, 26), 0.15 + 0.3 * nearness);
    fir.lit = mix(fir.needles, snow, 0.18);
    fir.snow = mix(colour, snow, 0.45 + nearness * 0.4);
    fir.snowShade = mix(colour, snow, 0.2);
    // With the nearness steps 0, 0.2, 0.4, 0.6 and 0.8, the two farthest rows stay bare and the
    // other three carry snow.
    fir.snowDepth = nearness > 0.35 ? 0.9 : 0;
    fir.light = 1;
    paintFirRow(painter, dice, {crest, baseY, rise, -20, size.width() + 20, treeHeight * 0.55, treeHeight * 1.3}, fir);
}

void mist(QPainter& painter, QSizeF size, double y, double depth, const QColor& colour)
{
    // The band ends in the full `colour` at y + depth, exactly where the flat fill below takes
    // over, so no seam shows.
    QLinearGradient band(QPointF(0, y - depth), QPointF(0, y + depth));
    band.setColorAt(0, faded(colour, 0));
    band.setColorAt(0.6, faded(colour, colour.alphaF() * 0.8));
    band.setColorAt(1, colour);
    painter.fillRect(QRectF(0, y - depth, size.width(), depth * 2), band);
    painter.fillRect(QRectF(0, y + depth, size.width(), size.height()), colour);
}

} // namespace

QImage forestScene(QSize pixels)
{
    Dice dice(seed);
    const QSizeF size(pixels);
    const double w = size.width();
    const double h = size.height();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // A new QImage has undefined contents; this opaque fill over the whole area must come before
    // anything that blends.
    sky(painter, QRectF(0, 0, w, h),
        {{0, QColor(6, 10, 28)}, {0.3, QColor(14, 26, 58)}, {0.55, QColor(42, 62, 104)}, {0.7, QColor(70, 92, 132)}});
    aurora(painter, dice, size);
    stars(painter, dice, QRectF(0, 0, w, h * 0.55), 1000, 0.9);
    const QPointF moonAt(w * 0.77, h * 0.17);
    moon(painter, dice, moonAt, h * 0.038, QColor(170, 195, 255, 150));

    // Ridges from the far one to the near one, each rising out of the mist of the one behind.
    const double ridges[] = {0.45, 0.5, 0.55, 0.6, 0.65};
    for (int i = 0; i < 5; ++i) {
        const double nearness = i / 4.0 * 0.8;
        ridgeWithTrees(painter, dice, size, nearness, h * ridges[i]);
        // The mist thins as the ridges come nearer: its alpha goes from 0.45 at the first to 0.21
        // at the last.
        mist(painter, size, h * (ridges[i] + 0.035), h * 0.03,
            faded(mix(QColor(110, 130, 170), ridgeColour(nearness), 0.3), 0.45 - i * 0.06));
    }
    // Moonlight caught in the mist.
    glow(painter, QPointF(moonAt.x(), h * 0.55), w * 0.45, QColor(70, 90, 130, 70), 1.5);

    // The snowfield in front: long soft drifts, lit from the moon's side.
    const Ridge drift(dice, w * 0.6, 4, 0.4);
    const QPainterPath field = crestArea(drift, -10, w + 10, h * 0.69, h * 0.02, h + 10);
    QLinearGradient snow(QPointF(0, h * 0.68), QPointF(0, h));
    snow.setColorAt(0, QColor(150, 172, 210));
    snow.setColorAt(0.25, QColor(118, 140, 184));
    snow.setColorAt(1, QColor(70, 88, 130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(snow);
    painter.drawPath(field);
    const Ridge nearDrift(dice, w * 0.45, 4, 0.4);
    const QPainterPath front = crestArea(nearDrift, -10, w + 10, h * 0.83, h * 0.02, h + 10);
    QLinearGradient frontSnow(QPointF(0, h * 0.8), QPointF(0, h));
    frontSnow.setColorAt(0, QColor(160, 182, 220));
    frontSnow.setColorAt(0.3, QColor(112, 134, 178));
    frontSnow.setColorAt(1, QColor(60, 76, 116));
    painter.setBrush(frontSnow);
    painter.drawPath(front);
    // `field` reaches below the picture's bottom, so the glints also land on the front drift and
    // have to follow both fills.
    sparkle(painter, dice, field, 300, QColor(220, 235, 255, 160));

    // Tall firs framing the picture at both sides, the moon lighting their right and throwing
    // their shadows to the left across the snow.
    const std::pair<double, double> framing[] = {{w * 0.06, 1.0}, {w * 0.16, 0.72}, {w * 0.9, 0.9}, {w * 0.985, 1.1}};
    QImage shadows = layer(pixels);
    {
        QPainter p(&shadows);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 30, 70, 150));
        for (const auto& [x, tall] : framing) {
            // A larger `tall` puts the tree lower in the picture and so nearer: 1.0 stands at 0.9
            // h + 10, 0.72 at 0.872 h + 10. The fir loop below repeats this formula, and the two
            // must agree or shadows part from their trunks.
            const QPointF base(x, h * (0.8 + 0.1 * tall) + 10);
            const double reach = h * 0.5 * tall;
            QPainterPath shadow;
            // A narrow quad, 120 * tall wide at the foot, that runs left and slightly down to a
            // tip only a few pixels across.
            shadow.moveTo(base + QPointF(tall * 60, 0));
            shadow.lineTo(base - QPointF(reach, -reach * 0.16) + QPointF(0, -4));
            shadow.lineTo(base - QPointF(reach * 0.95, -reach * 0.16) + QPointF(0, 14));
            shadow.lineTo(base + QPointF(-tall * 60, 14));
            shadow.closeSubpath();
            p.drawPath(shadow);
        }
    }
    blur(shadows, 10);
    // Laid before the firs, so the shadows darken the snow but not the trees.
    lay(painter, shadows);
    for (const auto& [x, tall] : framing) {
        Fir fir;
        fir.base = {x, h * (0.8 + 0.1 * tall) + 10};
        fir.height = h * 0.85 * tall;
        fir.width = fir.height * 0.42;
        fir.needles = QColor(8, 16, 26);
        fir.lit = QColor(28, 48, 62);
        fir.snow = QColor(205, 220, 245);
        fir.snowShade = QColor(96, 116, 158);
        fir.snowDepth = 1.0;
        fir.light = 1;
        paintFir(painter, dice, fir);
        // Painted after its fir to bury the foot of the trunk in snow.
        mound(painter, fir.base, fir.width * 0.5, h * 0.02, QColor(170, 190, 228), QColor(92, 110, 152), 1);
    }
    // vignette() opens its own painter on the image, and only one may be active on it at a time.
    painter.end();
    vignette(image, 0.45);
    // Comes after the vignette so that its smooth gradient is broken up by the noise too.
    grain(image, dice, 2);
    return image;
}

} // namespace nivola::saverpictures
