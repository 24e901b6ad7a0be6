/*
 * Paints a burning sparkler over a night valley, from back to front: sky, far hills, blurred
 * village lights, the front snow, firs at the edges, warm light on the snow, the hand, and the
 * burst on top. Light effects are built on separate layers, which are finished, blurred where
 * needed and then laid onto the picture. The tip ties the parts together, as the wire, the burst
 * and the light on the snow all take their place from it. A single Dice runs through the random
 * parts, so a changed number of throws in one alters those painted later.
 */
#include "dice.h"
#include "fir_tree.h"
#include "paint_kit.h"
#include "ridge.h"
#include "scenes.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace nivola::saverpictures {

namespace {

constexpr std::uint32_t seed = 2312;

const QColor sparkWhite(255, 250, 225);
const QColor sparkGold(255, 196, 90);
const QColor sparkEmber(255, 110, 40);

// Out-of-focus lights of a far village: soft discs, brighter at their rims as a lens draws them.
void bokeh(QPainter& painter, Dice& dice, QSizeF size)
{
    QImage discs = layer(size.toSize());
    {
        // The block ends this painter before the layer is blurred and laid onto the picture.
        QPainter p(&discs);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 46; ++i) {
            const QPointF at(dice.between(0.02, 0.98) * size.width(), size.height() * (0.5 + 0.08 * dice.bell()));
            const double radius = size.height() * dice.between(0.012, 0.04);
            // The mixing amount is thrown for warm discs only, so the odds given here also decide
            // how many throws are used up and shift what comes after.
            const QColor colour
                = dice.chance(0.75) ? mix(sparkGold, QColor(255, 150, 90), dice.unit()) : QColor(150, 190, 255);
            QRadialGradient disc(at, radius);
            // Opacity climbs from the middle to 0.3 at 0.97 of the radius and drops to nothing in
            // the last 3 percent, which gives the bright rim with an edge that is not jagged.
            disc.setColorAt(0, faded(colour, 0.16));
            disc.setColorAt(0.85, faded(colour, 0.24));
            disc.setColorAt(0.97, faded(colour, 0.3));
            disc.setColorAt(1, faded(colour, 0));
            p.setBrush(disc);
            p.drawEllipse(at, radius, radius);
        }
    }
    blur(discs, 2);
    lay(painter, discs, true, 0.9);
}

// The burst: fine strands flying out from the burning tip, bending under their weight, the
// longest ones forking into little stars at their ends.
void burst(QPainter& painter, Dice& dice, QSizeF size, QPointF tip)
{
    QImage sparks = layer(size.toSize());
    {
        QPainter p(&sparks);
        p.setRenderHint(QPainter::Antialiasing);
        // With this mode overlapping strands add their light, so the crowded middle grows towards
        // white instead of being covered by the last strand painted.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        const double reach = size.height() * 0.3;
        for (int i = 0; i < 900; ++i) {
            const double angle = dice.between(0, 2 * std::numbers::pi);
            // The power favours short strands: a throw of 0.5 becomes about 0.31 and gives 0.35 of
            // the reach, or 151 of 432 pixels at a picture height of 1440. The 0.06 keeps even the
            // shortest from vanishing.
            const double length = reach * (0.06 + 0.94 * std::pow(dice.unit(), 1.7));
            const QPointF dir(std::cos(angle), std::sin(angle));
            const double fall = dice.between(0.05, 0.2);
            // The point at t, from 0 at the tip to 1 at the strand's end, with a drop that grows
            // with the square of t. At length 400 and fall 0.1 the strand is 10 pixels low halfway
            // and 40 at its end.
            const auto along = [&](double t) { return tip + dir * length * t + QPointF(0, fall * length * t * t); };
            const double start = dice.between(0.02, 0.2);
            // The colours run between the strand's own two ends, so each strand cools from white
            // to ember and fades out whatever its length, and needs a pen of its own.
            QLinearGradient colour(along(start), along(1));
            colour.setColorAt(0, faded(sparkWhite, 0.9));
            colour.setColorAt(0.4, faded(sparkGold, 0.8));
            colour.setColorAt(0.85, faded(sparkEmber, 0.5));
            colour.setColorAt(1, faded(sparkEmber, 0));
            QPainterPath strand;
            strand.moveTo(along(start));
            for (int k = 1; k <= 8; ++k)
                strand.lineTo(along(start + (1 - start) * k / 8.0));
            p.setPen(QPen(QBrush(colour), dice.between(0.9, 2.2), Qt::SolidLine, Qt::RoundCap));
            // A forked strand leaves a brush set for its bright point. Without clearing it, the
            // next strand's curve would be filled as an area.
            p.setBrush(Qt::NoBrush);
            p.drawPath(strand);
            // The chance is thrown only for strands longer than 0.4 of the reach, as the first
            // test fails for the others.
            if (length > reach * 0.4 && dice.chance(0.6)) {
                // The end bursts again: a few short twigs and a bright point.
                const QPointF end = along(dice.between(0.75, 0.95));
                for (int f = 0; f < dice.whole(3, 5); ++f) {
                    // Twigs spread up to 1.3 radians, about 75 degrees, to either side of the
                    // strand's direction and are measured from its length, so longer strands carry
                    // larger stars.
                    const double a = angle + dice.between(-1.3, 1.3);
                    const double l = length * dice.between(0.04, 0.12);
                    const QPointF to = end + QPointF(std::cos(a), std::sin(a)) * l;
                    QLinearGradient twig(end, to);
                    twig.setColorAt(0, faded(sparkWhite, 0.85));
                    twig.setColorAt(1, faded(sparkGold, 0));
                    p.setPen(QPen(QBrush(twig), 1.1, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(end, to);
                }
                p.setPen(Qt::NoPen);
                p.setBrush(faded(sparkWhite, 0.9));
                p.drawEllipse(end, 1.8, 1.8);
            }
        }
    }
    // Each strand glows: a blurred copy under it.
    QImage halo = sparks;
    blur(halo, 7);
    lay(painter, halo, true, 1.0);
    lay(painter, sparks, true, 1.0);
    // Four glows shrink from 0.55 to 0.012 of the height, about 792 to 17 pixels at 1440, and grow
    // more opaque inwards, so the light builds up to a solid white core.
    glow(painter, tip, size.height() * 0.55, QColor(255, 150, 60, 60), 1.2);
    glow(painter, tip, size.height() * 0.16, QColor(255, 190, 100, 150), 1.8);
    glow(painter, tip, size.height() * 0.035, QColor(255, 250, 230, 255), 1.5);
    glow(painter, tip, size.height() * 0.012, QColor(255, 255, 255, 255), 1.0);
}

// The sparkler's wire, its grey coating burnt away above the tip, held in a knitted red mitten
// whose sleeve leaves the picture at the bottom right.
void sparklerInHand(QPainter& painter, QSizeF size, QPointF tip, QPointF grip)
{
    const double h = size.height();
    // The direction has length 1, so the steps along the wire below are real distances. Tip and
    // grip must differ, or this divides by zero.
    const QPointF dir = (grip - tip) / std::hypot(grip.x() - tip.x(), grip.y() - tip.y());
    painter.setPen(QPen(QColor(150, 110, 90), h * 0.003, Qt::SolidLine, Qt::RoundCap));
    // The wire runs on a little past the grip, where the mitten painted later hides its end.
    painter.drawLine(tip, grip + dir * h * 0.03);
    painter.setPen(QPen(QColor(84, 80, 82), h * 0.007, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tip + dir * h * 0.006, tip + dir * h * 0.2);
    painter.setPen(Qt::NoPen);

    // The mitten: a rounded fist around the wire, the thumb over it, a ribbed cuff.
    painter.save();
    painter.translate(grip);
    // The angle is fixed, not taken from the two points. It fits the scene's wire, which goes
    // about 218 pixels across and 533 down at 2560 by 1440, a slant of 22 degrees. If tip or grip
    // moves, this has to follow.
    painter.rotate(-22);
    // The unit for the whole hand, 108 pixels at a height of 1440. The sleeve's 8 units carry it
    // well past the bottom edge, so its open end is not seen.
    const double m = h * 0.075;
    // The sleeve of a dark wool coat, leaving the picture below.
    QPainterPath sleeve;
    sleeve.moveTo(-m * 1.0, m * 1.1);
    sleeve.lineTo(m * 1.0, m * 1.1);
    sleeve.lineTo(m * 1.5, m * 8);
    sleeve.lineTo(-m * 1.5, m * 8);
    sleeve.closeSubpath();
    QLinearGradient coat(QPointF(-m, 0), QPointF(m, 0));
    coat.setColorAt(0, QColor(58, 44, 58));
    coat.setColorAt(0.4, QColor(40, 32, 46));
    coat.setColorAt(1, QColor(16, 14, 24));
    painter.setBrush(coat);
    painter.drawPath(sleeve);
    QRadialGradient wool(QPointF(-m * 0.3, -m * 0.7), m * 1.8);
    wool.setColorAt(0, QColor(236, 96, 70));
    wool.setColorAt(0.5, QColor(176, 30, 40));
    wool.setColorAt(1, QColor(70, 10, 24));
    painter.setBrush(wool);
    painter.drawRoundedRect(QRectF(-m * 0.9, -m * 0.75, m * 1.8, m * 1.6), m * 0.6, m * 0.6);
    painter.drawEllipse(QPointF(-m * 0.75, -m * 0.2), m * 0.32, m * 0.5);
    QRadialGradient cuff(QPointF(-m * 0.2, m * 0.9), m * 1.4);
    cuff.setColorAt(0, QColor(240, 226, 206));
    cuff.setColorAt(1, QColor(130, 112, 110));
    painter.setBrush(cuff);
    // The cuff comes after both sleeve and fist because it covers the gap between them: the fist
    // ends at 0.85 units and the sleeve starts at 1.1.
    painter.drawRoundedRect(QRectF(-m * 0.95, m * 0.72, m * 1.9, m * 0.55), m * 0.2, m * 0.2);
    painter.setPen(QPen(QColor(160, 140, 130, 160), m * 0.04));
    for (int i = 0; i < 9; ++i)
        painter.drawLine(QPointF(-m * 0.8 + i * m * 0.2, m * 0.78), QPointF(-m * 0.8 + i * m * 0.2, m * 1.2));
    // The knit and a little pattern of snowflake stitches.
    painter.setPen(QPen(QColor(255, 230, 220, 140), m * 0.04, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF& at : {QPointF(0.1, -0.1), QPointF(0.45, 0.35), QPointF(0.5, -0.45)}) {
        const QPointF c = at * m;
        // Three lines through the centre, 60 degrees apart, make the six arms of a flake.
        for (int k = 0; k < 3; ++k) {
            const double a = k * std::numbers::pi / 3;
            const QPointF arm(std::cos(a) * m * 0.13, std::sin(a) * m * 0.13);
            painter.drawLine(c - arm, c + arm);
        }
    }
    painter.setPen(Qt::NoPen);
    // Warm light from the sparks above on the mitten's top.
    QRadialGradient lit(QPointF(-m * 0.2, -m * 1.4), m * 1.3);
    lit.setColorAt(0, QColor(255, 200, 120, 150));
    lit.setColorAt(1, QColor(255, 200, 120, 0));
    painter.setBrush(lit);
    // The fist's rectangle is painted a second time with the light alone, so its numbers must stay
    // the same as above. The glow ends about 0.1 unit above the grip, leaving the lower part dark.
    painter.drawRoundedRect(QRectF(-m * 0.9, -m * 0.75, m * 1.8, m * 1.6), m * 0.6, m * 0.6);
    painter.restore();
}

} // namespace

QImage sparklerScene(QSize pixels)
{
    Dice dice(seed);
    const QSizeF size(pixels);
    const double w = size.width();
    const double h = size.height();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    sky(painter, QRectF(0, 0, w, h),
        {{0, QColor(6, 8, 22)}, {0.35, QColor(16, 20, 48)}, {0.52, QColor(40, 40, 78)}, {0.6, QColor(62, 54, 90)}});
    stars(painter, dice, QRectF(0, 0, w, h * 0.5), 700, 0.75);

    // A valley: far dark hills, a village's lights out of focus, the snow in front.
    paintFarHills(painter, dice, size,
        {w * 0.55, h * 0.5, h * 0.06, h * 0.02, h * 0.05, QColor(30, 34, 62), QColor(20, 22, 44), QColor(26, 28, 52)});
    const Ridge slope(dice, w * 0.4, 4, 0.45);
    const QPainterPath valley = crestArea(slope, -10, w + 10, h * 0.56, h * 0.025, h);
    QLinearGradient valleySnow(QPointF(0, h * 0.53), QPointF(0, h * 0.6));
    valleySnow.setColorAt(0, QColor(70, 74, 112));
    valleySnow.setColorAt(1, QColor(50, 52, 88));
    painter.setBrush(valleySnow);
    painter.drawPath(valley);
    // The village lights go on before the front snow, which then covers the discs that lie too
    // low.
    bokeh(painter, dice, size);

    const Ridge drift(dice, w * 0.6, 4, 0.4);
    const QPainterPath snow = crestArea(drift, -10, w + 10, h * 0.63, h * 0.02, h + 10);
    QLinearGradient frontSnow(QPointF(0, h * 0.6), QPointF(0, h));
    frontSnow.setColorAt(0, QColor(92, 96, 138));
    frontSnow.setColorAt(0.5, QColor(60, 62, 100));
    frontSnow.setColorAt(1, QColor(30, 30, 56));
    painter.setBrush(frontSnow);
    painter.drawPath(snow);
    // Dark firs at both edges.
    for (const auto& [x, tall] : {std::pair{0.03, 0.75}, {0.11, 0.5}, {0.92, 0.58}, {0.99, 0.82}}) {
        Fir fir;
        fir.base = {w * x, h * 0.66};
        fir.height = h * tall;
        fir.width = fir.height * 0.42;
        fir.needles = QColor(8, 10, 22);
        fir.lit = QColor(60, 40, 40);
        fir.snow = QColor(150, 130, 140);
        fir.snowShade = QColor(50, 52, 84);
        fir.snowDepth = 0.8;
        // Firs on the left half get 1 and those on the right -1, so both groups turn their lit
        // side to the burst in the middle.
        fir.light = x < 0.5 ? 1 : -1;
        paintFir(painter, dice, fir);
    }

    // The sparks' warm light on the snow, brightest under them.
    const QPointF tip(w * 0.5, h * 0.37);
    QImage warmth = layer(pixels);
    {
        QPainter p(&warmth);
        // The front snow's outline is used again as a clip, which keeps this light off the sky and
        // the valley behind.
        p.setClipPath(snow);
        glow(p, QPointF(tip.x(), h * 0.68), w * 0.4, QColor(255, 150, 70, 120), 1.4);
        glow(p, QPointF(tip.x(), h * 0.66), w * 0.15, QColor(255, 190, 120, 90), 1.6);
        sparkle(p, dice, snow, 500, QColor(255, 210, 150, 200));
    }
    lay(painter, warmth, true);

    // The hand comes before the burst so that sparks and glow fall over the wire and the mitten.
    sparklerInHand(painter, size, tip, QPointF(w * 0.585, h * 0.74));
    burst(painter, dice, size, tip);

    // The painter must be finished before the vignette and the grain work on the image itself.
    painter.end();
    vignette(image, 0.4);
    grain(image, dice, 2);
    return image;
}

} // namespace nivola::saverpictures
