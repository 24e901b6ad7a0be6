// TreeArt::drawTrim and the pieces ornaments and toppers share: the star, the bell, the tinsel
// icon. An ornament of size o hangs from the origin: almost all of it lies below y = 0.

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "trees/layer.h"
#include "trees/tree_art.h"
#include "trees/tree_pieces.h"

#include <array>
#include <cmath>
#include <numbers>

namespace nivola::trees::TreeArt {

namespace {

constexpr double pi = std::numbers::pi;

double degrees(double angle)
{
    return angle * pi / 180;
}

const QColor red = rgb(0.87, 0.2, 0.27);
const QColor green = rgb(0.2, 0.55, 0.36);
const QColor cream = rgb(0.99, 0.97, 0.95);
const QColor capGold = rgb(0.95, 0.8, 0.42);
const QColor berry = rgb(0.89, 0.24, 0.3);

// Which of four colours a phase (0 to 1) picks.
std::size_t phaseIndex(double phase)
{
    // A phase of 0.3 gives floor(1.2) = 1, and 1.0 wraps round to 0. The remainder keeps its sign
    // in C++, so -0.1 gives -1, which the next line turns into 3.
    const auto index = static_cast<long long>(std::floor(phase * 4)) % 4;
    return std::size_t(index < 0 ? index + 4 : index);
}

// Both tables need four entries, since phaseIndex() yields 0 to 3.
const std::array<QColor, 4> baubleColours{red, rgb(0.98, 0.76, 0.3), rgb(0.6, 0.8, 0.97), rgb(0.97, 0.56, 0.65)};
const std::array<QColor, 4> presentColours{red, green, rgb(0.36, 0.6, 0.92), rgb(0.98, 0.76, 0.3)};

void drawBauble(Canvas& canvas, double o, double phase)
{
    // The cap goes first: it reaches down to -0.34 * o and the ball's top is at -0.28 * o, so the
    // ball covers the cap's lower edge and no gap shows.
    canvas.fill(FigurePath::roundedRect(QRectF(-0.2 * o, -0.34 * o, 0.4 * o, 0.3 * o), 0.07 * o), capGold);
    const QColor c = baubleColours[phaseIndex(phase)];
    const double r = 0.78 * o;
    const QPointF centre(0, -1.06 * o);
    canvas.save();
    canvas.clip(FigurePath::circle(centre, r));
    // The bright centre lies up and to the left of the ball's middle. The outer circle is 1.15
    // times the ball's radius, so the clip cuts the gradient off before its darkest tone at the
    // lower right is spread over the rim.
    canvas.drawRadialGradient({{0, rgb(c.redF() + 0.2, c.greenF() + 0.2, c.blueF() + 0.2)}, {0.55, c},
                                  {1, rgb(0.7 * c.redF(), 0.68 * c.greenF(), 0.72 * c.blueF())}},
        {centre + QPointF(-0.3 * r, 0.35 * r), 0, centre, 1.15 * r}, GradientExtend::afterEnd);
    canvas.restore();
    canvas.fill(FigurePath::ellipse(QRectF(-0.58 * r, centre.y() + 0.18 * r, 0.42 * r, 0.3 * r)), rgb(1, 1, 1, 0.85));
}

void drawCandy(Canvas& canvas, double o)
{
    // The shaft runs up the right side and the arc carries on over the top to the left, forming
    // the hook. The same path is stroked twice at one width, solid cream and then berry dashes,
    // which makes the stripes.
    FigurePath cane;
    cane.moveTo(QPointF(0.42 * o, -1.9 * o));
    cane.lineTo(QPointF(0.42 * o, -0.5 * o));
    cane.addArc(QPointF(0, -0.5 * o), 0.42 * o, 0, pi, false);
    canvas.stroke(cane, cream, 0.36 * o);
    // Round caps would lengthen each dash by 0.18 * o at both ends, 0.36 * o in all, and so close
    // the 0.32 * o gaps that let the cream show.
    canvas.setLineCap(Qt::FlatCap);
    canvas.setLineDash(0, {0.28 * o, 0.32 * o});
    canvas.stroke(cane, berry, 0.36 * o);
    // The dashes and the flat cap are undone by hand, as no save() surrounds them; later strokes
    // would otherwise inherit them.
    canvas.clearLineDash();
    canvas.setLineCap(Qt::RoundCap);
}

void drawGingerbread(Canvas& canvas, double o)
{
    const QColor dough = rgb(0.74, 0.47, 0.27);
    const QColor icing = rgb(0.2, 0.12, 0.08);
    disc(canvas, QPointF(0, -0.55 * o), 0.5 * o, dough);
    // Arms, trunk and legs are one path stroked in a single thick line; the round caps that
    // drawTrim() sets become the hands and feet.
    FigurePath limbs = FigurePath::line(QPointF(-0.62 * o, -1.05 * o), QPointF(0.62 * o, -1.05 * o));
    limbs.moveTo(QPointF(0, -0.95 * o));
    limbs.lineTo(QPointF(0, -1.5 * o));
    for (const double side : {-1.0, 1.0}) {
        limbs.moveTo(QPointF(0, -1.5 * o));
        limbs.lineTo(QPointF(side * 0.38 * o, -2 * o));
    }
    canvas.stroke(limbs, dough, 0.42 * o);
    for (const double side : {-1.0, 1.0})
        disc(canvas, QPointF(side * 0.17 * o, -0.5 * o), 0.065 * o, icing);
    FigurePath smile;
    // With y up, the arc from 207 to 333 degrees passes through 270, its lowest point, so the
    // mouth curves into a smile.
    smile.addArc(QPointF(0, -0.62 * o), 0.18 * o, degrees(207), degrees(333), false);
    canvas.stroke(smile, icing, 0.07 * o);
    for (const double y : {-1.02, -1.3})
        disc(canvas, QPointF(0, y * o), 0.08 * o, rgb(1, 0.98, 0.94));
}

void drawSnowflake(Canvas& canvas, double o, double phase)
{
    const double r = 0.92 * o;
    // The shadow is set between save() and restore() so that it does not carry over to whatever is
    // drawn next.
    canvas.save();
    canvas.setShadow(QPointF(0, 0), 0.3 * r, rgb(0.2, 0.45, 0.7, 0.45));
    canvas.stroke(
        flake(QPointF(0, -o), r, 0.58, 0.32 * r, 0.8), phase < 0.5 ? rgb(1, 1, 1) : rgb(0.78, 0.9, 1), 0.17 * r);
    canvas.restore();
}

void drawIcicles(Canvas& canvas, double o)
{
    // Each pair holds the place across and the length, as shares of o. The middle icicle is the
    // longest and ends at -0.12 * o - 2.1 * o = -2.22 * o.
    constexpr std::array<std::pair<double, double>, 3> icicles{{{-0.42, 1.25}, {0, 2.1}, {0.42, 1.55}}};
    for (const auto& [at, length] : icicles) {
        const double x = at * o;
        const double l = length * o;
        FigurePath icicle;
        icicle.moveTo(QPointF(x - 0.2 * o, -0.12 * o));
        icicle.quadTo(QPointF(x - 0.14 * o, -0.6 * l), QPointF(x, -0.12 * o - l));
        icicle.quadTo(QPointF(x + 0.14 * o, -0.6 * l), QPointF(x + 0.2 * o, -0.12 * o));
        icicle.close();
        fillWithGradient(canvas, icicle, {{x - 0.2 * o, 0}, {x + 0.2 * o, 0}}, rgb(0.98, 1, 1), rgb(0.66, 0.86, 1));
        canvas.fill(FigurePath::rect(QRectF(x - 0.09 * o, -0.12 * o - 0.55 * l, 0.06 * o, 0.4 * l)), rgb(1, 1, 1, 0.9));
    }
    // Drawn last, the white bar spans -0.26 * o to 0.08 * o and hides the flat tops of the icicles
    // at -0.12 * o.
    canvas.fill(FigurePath::roundedRect(QRectF(-0.72 * o, -0.26 * o, 1.44 * o, 0.34 * o), 0.17 * o), rgb(1, 1, 1));
}

void drawPinecone(Canvas& canvas, double o)
{
    FigurePath cone;
    cone.moveTo(QPointF(0, -0.27 * o));
    cone.cubicTo(QPointF(-0.725 * o, -0.5 * o), QPointF(-0.3 * o, -1.64 * o), QPointF(0, -1.83 * o));
    cone.cubicTo(QPointF(0.3 * o, -1.64 * o), QPointF(0.725 * o, -0.5 * o), QPointF(0, -0.27 * o));
    cone.close();
    canvas.save();
    // The rows of scales run wider than the cone, and the clip trims them to its outline.
    canvas.clip(cone);
    canvas.drawLinearGradient({{0, rgb(0.66, 0.42, 0.24)}, {1, rgb(0.44, 0.26, 0.14)}}, {{-0.5 * o, 0}, {0.5 * o, 0}});
    FigurePath scales;
    for (int row = 0; row < 4; ++row) {
        // Rows lie 0.78 * 0.42, about 0.33, of o apart, from -0.57 * o for row 0 down to -1.55 * o
        // for row 3. Odd rows move sideways by about half the 0.275 * o spacing, so their scales
        // sit between those of the row above.
        const double y = -1.05 * o + 0.78 * o * (0.62 - 0.42 * row);
        const double shift = row % 2 == 1 ? 0.135 * o : 0;
        for (int k = -2; k <= 2; ++k) {
            const QPointF centre(k * 0.275 * o + shift, y);
            // Moves to the arc's own starting point at 198 degrees, so that no line ties it to the
            // scale before.
            scales.moveTo(centre + 0.17 * o * QPointF(std::cos(degrees(198)), std::sin(degrees(198))));
            scales.addArc(centre, 0.17 * o, degrees(198), degrees(342), false);
        }
    }
    canvas.stroke(scales, rgb(0.3, 0.17, 0.08), 0.09 * o);
    canvas.restore();

    // The leaves come after the restore() because they reach beyond the cone and its clip would
    // cut them.
    for (const double side : {-1.0, 1.0}) {
        canvas.save();
        canvas.translate(side * 0.12 * o, -0.33 * o);
        canvas.rotate(side * 0.7);
        // Each leaf reaches outward from its stem.
        canvas.fill(
            FigurePath::ellipse(QRectF(side < 0 ? -0.62 * o : 0, -0.13 * o, 0.62 * o, 0.26 * o)), rgb(0.16, 0.5, 0.3));
        canvas.restore();
    }
    // The berry goes on last and covers the inner ends of both leaves, which start 0.12 * o to
    // either side of it.
    disc(canvas, QPointF(0, -0.33 * o), 0.14 * o, berry);
}

void drawHeart(Canvas& canvas, double o, double phase)
{
    const double w = 0.95 * o;
    const double top = -0.2 * o;
    const QPointF tip(0, top - 1.45 * w);
    FigurePath heart;
    // Two mirrored curves run from the tip at about -1.58 * o up to the notch at about -0.5 * o
    // and back. The gold disc drawn at the end sits over that notch.
    heart.moveTo(tip);
    heart.cubicTo(QPointF(-1.15 * w, top - 0.75 * w), QPointF(-0.55 * w, top + 0.12 * w), QPointF(0, top - 0.32 * w));
    heart.cubicTo(QPointF(0.55 * w, top + 0.12 * w), QPointF(1.15 * w, top - 0.75 * w), tip);
    heart.close();
    const bool deep = phase < 0.5;
    fillWithGradient(canvas, heart, {{0, top}, tip}, deep ? rgb(0.98, 0.42, 0.5) : rgb(1, 0.7, 0.78),
        deep ? rgb(0.8, 0.13, 0.25) : rgb(0.95, 0.42, 0.58));
    canvas.fill(FigurePath::ellipse(QRectF(-0.52 * w, top - 0.62 * w, 0.26 * w, 0.18 * w)), rgb(1, 1, 1, 0.8));
    disc(canvas, QPointF(0, top - 0.28 * w), 0.11 * o, capGold);
}

void drawPresent(Canvas& canvas, double o, double phase)
{
    const QColor box = presentColours[phaseIndex(phase)];
    // A gold box takes a red ribbon.
    const bool gold = box.greenF() > 0.7;
    // Gold is recognised by its green share of 0.76; the other box colours have at most 0.6. A new
    // box colour above 0.7 would get the red ribbon too.
    const QColor ribbon = gold ? red : rgb(0.98, 0.84, 0.42);
    const QColor shade = gold ? rgb(0.7, 0.13, 0.2) : rgb(0.82, 0.6, 0.2);
    const double side = 1.15 * o;
    const double top = -0.45 * o;
    canvas.fill(FigurePath::roundedRect(QRectF(-side / 2, top - side, side, side), 0.1 * o), box);
    canvas.setFillColor(ribbon);
    canvas.fillRect(QRectF(-0.1 * o, top - side, 0.2 * o, side));
    canvas.fillRect(QRectF(-side / 2, top - side / 2 - 0.1 * o, side, 0.2 * o));
    // Drawn after the ribbons and centred close to the box's top edge at -0.45 * o, so the bow
    // covers the end of the upright ribbon.
    drawBow(canvas, QPointF(0, -0.43 * o), 0.5 * o, shade, ribbon);
}

void drawMitten(Canvas& canvas, double o, double phase)
{
    const QColor hand = phase < 0.5 ? red : green;
    canvas.fill(FigurePath::roundedRect(QRectF(-0.48 * o, -1.85 * o, 0.9 * o, 1.3 * o), 0.42 * o), hand);
    canvas.fill(FigurePath::ellipse(QRectF(0.22 * o, -1.25 * o, 0.42 * o, 0.55 * o)), hand);
    // The cuff follows the hand and thumb, since it has to cover the hand's rounded top, which
    // ends at -0.55 * o.
    canvas.fill(FigurePath::roundedRect(QRectF(-0.55 * o, -0.72 * o, 1.04 * o, 0.4 * o), 0.18 * o), cream);
    for (const double x : {-0.22, 0.04})
        disc(canvas, QPointF(x * o, -1.3 * o), 0.07 * o, rgb(0.99, 0.97, 0.95, 0.85));
}

void drawStocking(Canvas& canvas, double o, double phase)
{
    FigurePath sock;
    // The outline goes down the back of the leg, round the toe on the right and up the front. Its
    // straight top edge at -0.55 * o disappears under the cuff, which spans -0.8 * o to -0.38 * o.
    sock.moveTo(QPointF(-0.38 * o, -0.55 * o));
    sock.lineTo(QPointF(-0.38 * o, -1.55 * o));
    sock.quadTo(QPointF(-0.38 * o, -2.25 * o), QPointF(0.55 * o, -2.05 * o));
    sock.quadTo(QPointF(0.92 * o, -1.78 * o), QPointF(0.48 * o, -1.45 * o));
    sock.lineTo(QPointF(0.22 * o, -1.42 * o));
    sock.lineTo(QPointF(0.22 * o, -0.55 * o));
    sock.close();
    canvas.fill(sock, phase < 0.5 ? red : green);
    canvas.fill(FigurePath::roundedRect(QRectF(-0.48 * o, -0.8 * o, 0.8 * o, 0.42 * o), 0.18 * o), cream);
    disc(canvas, QPointF(-0.08 * o, -1.25 * o), 0.1 * o, rgb(0.98, 0.84, 0.42));
}

void drawSnowman(Canvas& canvas, double o)
{
    const QColor snow = rgb(0.99, 0.99, 1);
    const QColor coal = rgb(0.2, 0.2, 0.24);
    disc(canvas, QPointF(0, -1.45 * o), 0.55 * o, snow);
    disc(canvas, QPointF(0, -0.72 * o), 0.4 * o, snow);
    canvas.setFillColor(coal);
    // Brim and crown share the lower edge at -0.38 * o, just under the head's top at -0.32 * o, so
    // the hat sits on the head. The crown ends at -0.02 * o, still below the hanging point.
    canvas.fillRect(QRectF(-0.36 * o, -0.38 * o, 0.72 * o, 0.1 * o));
    canvas.fillRect(QRectF(-0.24 * o, -0.38 * o, 0.48 * o, 0.36 * o));
    for (const double side : {-1.0, 1.0})
        disc(canvas, QPointF(side * 0.14 * o, -0.7 * o), 0.055 * o, coal);
    canvas.fill(FigurePath::polygon({QPointF(0, -0.8 * o), QPointF(0.32 * o, -0.86 * o), QPointF(0, -0.9 * o)}),
        rgb(0.96, 0.55, 0.2));
    // The scarf comes last and lies over the place where the head, ending at -1.12 * o, overlaps
    // the body, starting at -0.9 * o.
    canvas.fill(FigurePath::roundedRect(QRectF(-0.42 * o, -1.12 * o, 0.84 * o, 0.16 * o), 0.08 * o), red);
}

} // namespace

void drawTrim(Canvas& canvas, TreeTrim trim, double size, double phase)
{
    const double o = size;
    // The pieces below count on round caps and joins, among them the gingerbread limbs, and do not
    // set them for themselves.
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineJoin(Qt::RoundJoin);
    switch (trim) {
    case TreeTrim::baubles:
    case TreeTrim::lights:
    case TreeTrim::tinsel:
        // Lights and tinsel have no shape of their own here and come out as baubles.
        drawBauble(canvas, o, phase);
        return;
    case TreeTrim::candy:
        drawCandy(canvas, o);
        return;
    case TreeTrim::bells:
        // At 1.5 * o the bell is 1.05 * 1.5 * o tall, and its clapper ends at -0.1 * o - 1.22 *
        // 1.5 * o = -1.93 * o, about as low as the other ornaments.
        drawBell(canvas, -0.1 * o, 1.5 * o);
        return;
    case TreeTrim::gingerbread:
        drawGingerbread(canvas, o);
        return;
    case TreeTrim::bows:
        drawBow(canvas, QPointF(0, -0.75 * o), 1.25 * o, rgb(0.72, 0.14, 0.22), rgb(0.88, 0.22, 0.28));
        return;
    case TreeTrim::goldBows:
        drawBow(canvas, QPointF(0, -0.75 * o), 1.25 * o, rgb(0.8, 0.56, 0.14), rgb(0.98, 0.78, 0.3));
        return;
    case TreeTrim::silverBows:
        drawBow(canvas, QPointF(0, -0.75 * o), 1.25 * o, rgb(0.52, 0.58, 0.69), rgb(0.78, 0.82, 0.9));
        return;
    case TreeTrim::stars:
        // Centre and radius are both 0.95 * o, which puts the upper point exactly at the origin.
        drawStar(canvas, 0, -0.95 * o, 0.95 * o);
        return;
    case TreeTrim::snowflakes:
        drawSnowflake(canvas, o, phase);
        return;
    case TreeTrim::icicles:
        drawIcicles(canvas, o);
        return;
    case TreeTrim::pinecones:
        drawPinecone(canvas, o);
        return;
    case TreeTrim::hearts:
        drawHeart(canvas, o, phase);
        return;
    case TreeTrim::presents:
        drawPresent(canvas, o, phase);
        return;
    case TreeTrim::mittens:
        drawMitten(canvas, o, phase);
        return;
    case TreeTrim::stockings:
        drawStocking(canvas, o, phase);
        return;
    case TreeTrim::snowmen:
        drawSnowman(canvas, o);
        return;
    }
}

void drawStar(Canvas& canvas, double x, double y, double radius)
{
    FigurePath star;
    for (int k = 0; k < 10; ++k) {
        // Ten corners 36 degrees apart start straight up; even ones lie at the full radius and odd
        // ones at half of it.
        const double angle = pi / 2 + k * pi / 5;
        const double reach = k % 2 == 0 ? radius : 0.5 * radius;
        const QPointF point(x + reach * std::cos(angle), y + reach * std::sin(angle));
        if (k == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.close();
    canvas.setLineJoin(Qt::RoundJoin);
    // The outline is stroked before the fill, which covers its inner half and leaves a rim of 0.11
    // * radius outside the points. Callers need to allow for that rim beyond `radius`.
    canvas.stroke(star, rgb(1.0, 0.8, 0.3), 0.22 * radius);
    fillWithGradient(canvas, star, {{x - 0.4 * radius, y + radius}, {x + 0.4 * radius, y - radius}},
        rgb(1.0, 0.94, 0.58), rgb(1.0, 0.75, 0.24));
}

void drawBell(Canvas& canvas, double top, double size)
{
    const double b = size;
    // The clapper goes first so that the body, which ends at 1.05 * b below `top`, hides its upper
    // part.
    disc(canvas, QPointF(0, top - 1.1 * b), 0.12 * b, rgb(0.84, 0.56, 0.2));
    FigurePath body;
    body.moveTo(QPointF(-0.1 * b, top));
    body.quadTo(QPointF(-0.42 * b, top - 0.2 * b), QPointF(-0.46 * b, top - 0.85 * b));
    body.quadTo(QPointF(-0.5 * b, top - 0.98 * b), QPointF(-0.56 * b, top - 1.05 * b));
    body.lineTo(QPointF(0.56 * b, top - 1.05 * b));
    body.quadTo(QPointF(0.5 * b, top - 0.98 * b), QPointF(0.46 * b, top - 0.85 * b));
    body.quadTo(QPointF(0.42 * b, top - 0.2 * b), QPointF(0.1 * b, top));
    body.close();
    fillWithGradient(canvas, body, {{-0.5 * b, 0}, {0.5 * b, 0}}, rgb(1.0, 0.88, 0.5), rgb(0.95, 0.68, 0.26));
    // The berry is centred just above `top` and reaches 0.16 * b over it, so `top` is where the
    // body begins and not the highest point drawn.
    disc(canvas, QPointF(0, top + 0.02 * b), 0.14 * b, berry);
}

void drawTinselIcon(Canvas& canvas, double size)
{
    constexpr int beads = 17;
    // A fixed radius in the canvas's units: unlike the beads' places, it does not grow with
    // `size`.
    constexpr double beadRadius = 2.1;
    for (int j = 0; j < beads; ++j) {
        const double t = double(j) / (beads - 1);
        // u runs from -1 to 1, so the beads follow a parabola that sags in the middle: the end
        // beads lie at 0.62 * size, and bead 8, where u is 0, at 0.32 * size.
        const double u = 2 * t - 1;
        disc(canvas, QPointF((0.1 + 0.8 * t) * size, (0.62 - 0.3 * (1 - u * u)) * size), beadRadius,
            tinselBead(std::size_t(j)));
    }
}

} // namespace nivola::trees::TreeArt
