/*
 * Draws firs, rows of firs and the far hills they stand on. paintFarHills makes one crest, fills
 * the hills below it and gives the same crest to paintFirRow, which spaces random firs along it
 * and has paintFir draw them. paintFir stacks tiers from the ground up: a ragged outline, shading,
 * needle strokes if the tier is wide, then snow cut to the outline. Each tier covers the top of
 * the one below, so the order matters. The randomness comes from the caller's Dice, which moves on
 * with each shape.
 */
#include "fir_tree.h"

#include "dice.h"
#include "paint_kit.h"
#include "ridge.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace nivola::saverpictures {

namespace {

// One tier of boughs: an apex, two jagged sides of needle tufts and a lower edge of hanging tips.
struct Tier {
    QPointF apex;
    double halfWidth = 0;
    double bottom = 0; // the tips' height
    QPainterPath outline;
};

// One side of a tier between the apex and a tip, as a row of needle tufts sticking out of the
// slope, further out towards the tip.
void side(QPainterPath& path, Dice& dice, QPointF apex, QPointF tip, double spike, bool outward)
{
    const int steps = 14;
    const double dir = tip.x() > apex.x() ? 1 : -1;
    for (int i = 1; i < steps; ++i) {
        // Neither end point is added here; the caller supplies them. Outward runs from 1/14 to
        // 13/14 of the slope, the other way back from 13/14 to 1/14, so the outline can go round
        // in one direction.
        const double s = outward ? double(i) / steps : 1 - double(i) / steps;
        // The slope is pulled in towards the trunk, by up to 8% of its width halfway down, which
        // makes the side hollow.
        const double sag = std::sin(s * std::numbers::pi) * 0.08;
        const QPointF along = apex + (tip - apex) * s - QPointF((tip.x() - apex.x()) * sag, 0);
        // Odd steps stick out and even ones dip in, which gives the jagged edge; the factor 0.3 +
        // s makes tufts near the tip over four times as big as those at the apex.
        const double tuft = (i % 2 ? dice.between(0.6, 1.5) : -dice.between(0, 0.5)) * spike * (0.3 + s);
        path.lineTo(along + QPointF(dir * tuft, -tuft * 0.35));
    }
}

// Traces the outline as one closed path: apex, right side, right tip, lower edge from right to
// left, left tip, and back up the left side.
Tier tier(Dice& dice, QPointF apex, double halfWidth, double bottom, double fineness)
{
    Tier t{apex, halfWidth, bottom, {}};
    // The outer tips hang this far below `bottom`. For a halfWidth of 100 they are 18 lower.
    const double droop = halfWidth * 0.18;
    const QPointF left(apex.x() - halfWidth, bottom + droop);
    const QPointF right(apex.x() + halfWidth, bottom + droop);
    const double spike = halfWidth * 0.06 * fineness;
    QPainterPath& path = t.outline;
    path.moveTo(apex);
    side(path, dice, apex, right, spike, true);
    path.lineTo(right);
    // Hanging bough tips along a lower edge that rises towards the trunk.
    double x = right.x();
    while (x > left.x() + halfWidth * 0.1) {
        const double step = halfWidth * dice.between(0.08, 0.2);
        const double across = std::abs(x - apex.x()) / halfWidth;
        // Zero at the tips and 1.6 droops at the trunk, so with a halfWidth of 100 the edge climbs
        // 28.8 towards the middle.
        const double rise = (1 - across * across) * droop * 1.6;
        path.lineTo(x - step * 0.5, right.y() - rise - halfWidth * dice.between(0.04, 0.1));
        path.lineTo(x - step, right.y() - rise + halfWidth * dice.between(-0.02, 0.05));
        x -= step;
    }
    path.lineTo(left);
    side(path, dice, apex, left, spike, false);
    path.closeSubpath();
    return t;
}

// What of a tier is under snow: everything above a row of rounded pillows that lie over the
// tier's lower edge, `band` being how much of the tier shows under the one above.
QPainterPath snowCover(Dice& dice, const Tier& t, double band, double depth)
{
    // This and `edge` repeat the 0.18 and 1.6 of tier(), without its random tips, and have to
    // change with them or the snow no longer follows the boughs. Beyond halfWidth, `across` stays
    // at 1 and the edge runs level.
    const double tipY = t.bottom + t.halfWidth * 0.18;
    const auto edge = [&](double x) {
        const double across = std::min(1.0, std::abs(x - t.apex.x()) / t.halfWidth);
        return tipY - (1 - across * across) * t.halfWidth * 0.18 * 1.6;
    };
    QPainterPath cover;
    const double left = t.apex.x() - t.halfWidth * 1.2;
    const double right = t.apex.x() + t.halfWidth * 1.2;
    cover.moveTo(left, edge(left) - band);
    double x = left;
    while (x < right) {
        const double width = t.halfWidth * dice.between(0.15, 0.35);
        const double fullness = dice.between(0.2, 1.0) * depth;
        for (int i = 1; i <= 6; ++i) {
            const double s = i / 6.0;
            const double px = x + width * s;
            // 0 where two pillows meet and 1 in the middle of each; the power below 1 makes them
            // plumper than a plain sine.
            const double pillow = std::pow(std::sin(s * std::numbers::pi), 0.7);
            // Between pillows the snow ends 0.9 of a band above the edge. With a fullness of 1 its
            // middle comes down to 0.45, so green still shows below.
            cover.lineTo(px, edge(px) - band * (0.9 - 0.45 * pillow * fullness));
        }
        x += width;
    }
    // The cover closes above the apex and is wider than the tier; paintFir trims it by
    // intersecting it with the outline.
    cover.lineTo(right, t.apex.y() - band);
    cover.lineTo(left, t.apex.y() - band);
    cover.closeSubpath();
    return cover;
}

// Short strokes of needles hanging out and down from the trunk, so a big fir is not a flat cut-out.
void needles(QPainter& painter, Dice& dice, const Tier& t, const Fir& fir)
{
    painter.save();
    painter.setClipPath(t.outline, Qt::IntersectClip);
    const QRectF box = t.outline.boundingRect();
    // One stroke for about every 90 square units of the box; those outside the outline are clipped
    // away.
    const int count = int(box.width() * box.height() / 90);
    for (int i = 0; i < count; ++i) {
        const QPointF at(dice.between(box.left(), box.right()), dice.between(box.top(), box.bottom()));
        const double out = at.x() < t.apex.x() ? -1 : 1;
        const double length = t.halfWidth * dice.between(0.05, 0.14);
        // 1 on the lit side and 0 on the other: with light at -1, a needle left of the trunk has
        // out = -1 and gets (1 + 1) / 2 = 1.
        const double towardsLight = (out * fir.light + 1) / 2;
        painter.setPen(QPen(faded(mix(fir.needles, fir.lit, towardsLight * dice.between(0.3, 1.3)), 0.55), 1.4));
        painter.drawLine(at, at + QPointF(out * length, length * dice.between(0.2, 0.6)));
    }
    painter.restore();
}

} // namespace

void paintFir(QPainter& painter, Dice& dice, const Fir& fir)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const double h = fir.height;
    const double x = fir.base.x();
    const double ground = fir.base.y();
    const double lean = dice.bell() * fir.width * 0.04;

    // The trunk shows a little under the lowest boughs.
    const double trunk = std::max(1.5, fir.width * 0.06);
    painter.setBrush(mix(fir.needles, QColor(30, 20, 16), 0.4));
    painter.drawRect(QRectF(x - trunk / 2, ground - h * 0.1, trunk, h * 0.1));

    // A fir 0.42 times as wide as it is high gives int(7.6) = 7 and so 7 to 9 tiers.
    const int tiers = std::clamp(int(h / fir.width * 3.2) + dice.whole(0, 2), 6, 16);
    // The bottoms go from 0.05h above the ground up to 0.87h at i = tiers, closer together towards
    // the top. That last value is no tier of its own, but the top tier needs it for its band.
    const auto tierBottom = [&](int i) { return ground - h * (0.05 + 0.82 * std::pow(double(i) / tiers, 0.92)); };
    for (int i = 0; i < tiers; ++i) {
        const double t = double(i) / tiers;
        const double bottom = tierBottom(i);
        const double reach = h * (0.26 - 0.1 * t) * dice.between(0.85, 1.15);
        // The last tier ends exactly at the fir's height, and the others are kept from rising past
        // it.
        const double top = i == tiers - 1 ? ground - h : std::max(ground - h, bottom - reach);
        // The added 0.025 of the width keeps the topmost tiers from shrinking to nothing; tier and
        // snowCover divide by halfWidth.
        const double halfWidth
            = fir.width / 2 * std::pow(1 - t * 0.95, 1.1) * dice.between(0.82, 1.12) + fir.width * 0.025;
        const QPointF apex(x + lean * t, top);
        const Tier boughs = tier(dice, apex, halfWidth, bottom, 1.0);

        // Lit towards the light, darker on the far side and under the tier's own edge.
        QLinearGradient across(QPointF(x + fir.light * halfWidth, 0), QPointF(x - fir.light * halfWidth, 0));
        across.setColorAt(0, fir.lit);
        across.setColorAt(0.5, mix(fir.lit, fir.needles, 0.7));
        across.setColorAt(1, fir.needles);
        painter.setBrush(across);
        painter.drawPath(boughs.outline);
        QLinearGradient under(QPointF(0, apex.y()), QPointF(0, bottom + halfWidth * 0.18));
        under.setColorAt(0, QColor(0, 0, 0, 0));
        under.setColorAt(0.6, QColor(0, 0, 0, 0));
        under.setColorAt(1, QColor(0, 0, 0, 90));
        painter.setBrush(under);
        painter.drawPath(boughs.outline);
        // The limit and the stroke count depend on size in painter units, so a scene drawn larger
        // uses more dice and its later shapes come out differently.
        if (halfWidth > 40)
            needles(painter, dice, boughs, fir);

        if (fir.snowDepth <= 0)
            continue;
        const double band = bottom - tierBottom(i + 1);
        const QPainterPath snow
            = boughs.outline.intersected(snowCover(dice, boughs, band, fir.snowDepth * dice.between(0.7, 1.1)));
        QLinearGradient light(QPointF(x + fir.light * halfWidth, 0), QPointF(x - fir.light * halfWidth, 0));
        light.setColorAt(0, fir.snow);
        light.setColorAt(0.45, mix(fir.snow, fir.snowShade, 0.35));
        light.setColorAt(1, fir.snowShade);
        painter.setBrush(light);
        painter.drawPath(snow);
        // The pillows' undersides turn away from the sky.
        QLinearGradient belly(QPointF(0, top), QPointF(0, bottom + halfWidth * 0.18));
        belly.setColorAt(0, faded(fir.snowShade, 0));
        belly.setColorAt(0.5, faded(fir.snowShade, 0));
        belly.setColorAt(1, faded(fir.snowShade, 0.7));
        painter.setBrush(belly);
        painter.drawPath(snow);
    }
    painter.restore();
}

void paintFirRow(QPainter& painter, Dice& dice, const FirRow& row, const Fir& look)
{
    // The steps are 0.1 to 0.26 of the tallest fir, less than most trees are wide, so they overlap
    // into a wood. `tallest` must be above zero or x never moves on.
    double x = row.left;
    while (x < row.right) {
        Fir fir = look;
        fir.height = dice.between(row.shortest, row.tallest);
        fir.width = fir.height * dice.between(0.34, 0.44);
        // Sinks the foot 5 to 20% of the tree's height below the crest line, so no fir stands on
        // tiptoe on the outline.
        fir.base = {x, row.baseY - row.rise * row.crest.at(x) + fir.height * dice.between(0.05, 0.2)};
        paintFir(painter, dice, fir);
        x += row.tallest * dice.between(0.1, 0.26);
    }
}

void paintFarHills(QPainter& painter, Dice& dice, QSizeF size, const FarHills& far)
{
    const Ridge crest(dice, far.span, 4, 0.45);
    // Set without a save and restore, so the caller's painter is left without a pen.
    painter.setPen(Qt::NoPen);
    painter.setBrush(far.hills);
    painter.drawPath(crestArea(crest, -10, size.width() + 10, far.baseY, far.rise, size.height()));
    Fir fir;
    fir.needles = far.needles;
    fir.lit = far.lit;
    // Makes paintFir skip the snow, which would be lost on trees this small, and the dice draws
    // that go with it.
    fir.snowDepth = 0;
    paintFirRow(painter, dice, {crest, far.baseY, far.rise, -10, size.width() + 10, far.shortest, far.tallest}, fir);
}

} // namespace nivola::saverpictures
