// TreeArt::drawTopper: a topper of size s stands on the origin, almost all of it above y = 0.

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "trees/layer.h"
#include "trees/tree_art.h"
#include "trees/tree_pieces.h"

#include <numbers>

namespace nivola::trees::TreeArt {

namespace {

void drawStarTopper(Canvas& canvas, double s)
{
    canvas.save();
    // The shadow has no offset, so it spreads evenly as a glow; the restore below keeps it off
    // whatever is drawn next.
    canvas.setShadow(QPointF(0, 0), 0.4 * s, rgb(1, 0.84, 0.4, 0.7));
    // Gradients cast no glow of their own: the whole star glows as one picture.
    canvas.beginTransparencyLayer();
    drawStar(canvas, 0, 0.82 * s, 0.78 * s);
    canvas.endTransparencyLayer();
    canvas.restore();
}

// The outline climbs from the tip up the left side to the notch at 1.15 s, then comes down the
// right side with the same handles mirrored, so both halves match.
void drawHeartTopper(Canvas& canvas, double s)
{
    const QPointF tip(0, 0.1 * s);
    FigurePath heart;
    heart.moveTo(tip);
    heart.cubicTo(QPointF(-1.2 * s, 0.8 * s), QPointF(-0.55 * s, 1.62 * s), QPointF(0, 1.15 * s));
    heart.cubicTo(QPointF(0.55 * s, 1.62 * s), QPointF(1.2 * s, 0.8 * s), tip);
    heart.close();
    fillWithGradient(canvas, heart, {{0, 1.5 * s}, {0, 0}}, rgb(0.98, 0.42, 0.5), rgb(0.84, 0.16, 0.28));
}

// The needle goes first and the bauble is drawn over its foot. `drawTrim` is given no position, so
// the canvas is moved to 1.15 s for it and put back afterwards.
void drawSpire(Canvas& canvas, double s)
{
    canvas.fill(FigurePath::polygon({QPointF(-0.1 * s, 1.05 * s), QPointF(0, 1.95 * s), QPointF(0.1 * s, 1.05 * s)}),
        rgb(0.98, 0.8, 0.38));
    canvas.save();
    canvas.translate(0, 1.15 * s);
    drawTrim(canvas, TreeTrim::baubles, 0.72 * s, 0); // always the red one
    canvas.restore();
}

// Painted from back to front: wings, robe and belt, head, hair, face, then the halo. A change of
// order would let the wings cover the robe or the head cover the hair.
void drawAngel(Canvas& canvas, double s)
{
    const QColor feather = rgb(0.62, 0.78, 0.96);
    for (const double sign : {-1.0, 1.0}) {
        // Only x is multiplied by `k`, so the second pass mirrors the wing and its feathers while
        // the heights stay the same.
        const double k = sign * s;
        FigurePath wing;
        wing.moveTo(QPointF(0.08 * k, 1.02 * s));
        wing.cubicTo(QPointF(0.35 * k, 1.42 * s), QPointF(0.7 * k, 1.68 * s), QPointF(0.92 * k, 1.62 * s));
        wing.cubicTo(QPointF(0.98 * k, 1.1 * s), QPointF(0.62 * k, 0.66 * s), QPointF(0.2 * k, 0.62 * s));
        wing.close();
        fillWithGradient(canvas, wing, {{0, 1.6 * s}, {0, 0.6 * s}}, rgb(1, 1, 1), rgb(0.8, 0.9, 1));
        // Three separate strokes in one path, each starting 0.081 s further out and 0.099 s higher
        // than the one before: 0.4075, 0.4885, 0.5695 across.
        FigurePath feathers = FigurePath::line(QPointF(0.4075 * k, 0.9725 * s), QPointF(0.568 * k, 1.118 * s));
        feathers.moveTo(QPointF(0.4885 * k, 1.0715 * s));
        feathers.lineTo(QPointF(0.6544 * k, 1.2044 * s));
        feathers.moveTo(QPointF(0.5695 * k, 1.1705 * s));
        feathers.lineTo(QPointF(0.7408 * k, 1.2908 * s));
        canvas.stroke(feathers, feather, 0.05 * s);
    }

    FigurePath robe;
    robe.moveTo(QPointF(-0.16 * s, 1.12 * s));
    robe.lineTo(QPointF(0.16 * s, 1.12 * s));
    robe.quadTo(QPointF(0.3 * s, 0.5 * s), QPointF(0.52 * s, 0.04 * s));
    robe.quadTo(QPointF(0, -0.06 * s), QPointF(-0.52 * s, 0.04 * s));
    robe.quadTo(QPointF(-0.3 * s, 0.5 * s), QPointF(-0.16 * s, 1.12 * s));
    robe.close();
    fillWithGradient(canvas, robe, {{0, 1.1 * s}, {0, 0}}, rgb(1, 0.97, 0.88), rgb(0.98, 0.84, 0.5));
    canvas.fill(FigurePath::rect(QRectF(-0.28 * s, 0.66 * s, 0.56 * s, 0.08 * s)), rgb(0.98, 0.8, 0.38));

    disc(canvas, QPointF(0, 1.34 * s), 0.27 * s, rgb(0.99, 0.86, 0.74));
    FigurePath hair;
    // The two angles add up to about pi, so the ends lie level on either side, and closing the
    // path gives a straight fringe at about 1.42 s.
    hair.addArc(QPointF(0, 1.38 * s), 0.29 * s, 0.15, 2.99, false);
    hair.close();
    canvas.fill(hair, rgb(0.98, 0.78, 0.36));
    for (const double side : {-1.0, 1.0}) {
        disc(canvas, QPointF(side * 0.1 * s, 1.3 * s), 0.035 * s, rgb(0.24, 0.16, 0.12));
        disc(canvas, QPointF(side * 0.17 * s, 1.22 * s), 0.05 * s, rgb(1, 0.55, 0.6, 0.7));
    }

    canvas.save();
    canvas.setShadow(QPointF(0, 0), 0.25 * s, rgb(1, 0.84, 0.4, 0.8));
    canvas.setLineWidth(0.08 * s);
    canvas.setStrokeColor(rgb(1, 0.84, 0.34));
    // The ring's lower edge is at 1.74 s less half the line, 1.70 s, just clear of the hair, whose
    // top is at 1.38 + 0.29 = 1.67 s.
    canvas.strokeEllipse(QRectF(-0.26 * s, 1.74 * s, 0.52 * s, 0.15 * s));
    canvas.restore();
}

// A full disc with a round bite taken out of its upper right. The face sits on the crescent that
// is left and the small star in the bite; both are drawn after the restore, so they take no glow
// from the moon's shadow.
void drawMoon(Canvas& canvas, double s)
{
    const double r = 0.78 * s;
    const QPointF centre(0, 0.95 * s);
    const FigurePath moon = FigurePath::circle(centre, r);
    // The rectangle reaches 2 points past the disc on each side, so its own edge never trims the
    // moon.
    FigurePath outsideBite = FigurePath::rect(QRectF(-r - 2, centre.y() - r - 2, 2 * r + 4, 2 * r + 4));
    outsideBite.addEllipse(QRectF(0.53 * r - 0.83 * r, centre.y() + 0.21 * r - 0.83 * r, 1.66 * r, 1.66 * r));

    canvas.save();
    canvas.setShadow(QPointF(0, 0), 0.4 * s, rgb(1, 0.88, 0.5, 0.7));
    canvas.beginTransparencyLayer();
    // Even-odd leaves the rectangle without the bite, but also keeps the part of the bite that
    // sticks out past the rectangle: it reaches 0.53 + 0.83 = 1.36 r to the right. The clip to the
    // disc below removes that part, so both clips are needed.
    canvas.clip(outsideBite, FillRule::evenOdd);
    canvas.clip(moon);
    canvas.drawLinearGradient(
        {{0, rgb(1, 0.96, 0.7)}, {1, rgb(0.98, 0.74, 0.28)}}, {centre + QPointF(-r, r), centre + QPointF(0.2 * r, -r)});
    canvas.endTransparencyLayer();
    canvas.restore();

    FigurePath smile;
    // Both ends lie 18 degrees below the level of the arc's centre (198 - 180 and 360 - 342),
    // which keeps the mouth even.
    smile.addArc(centre + QPointF(-0.55 * r, 0.12 * r), 0.1 * s, 198 * std::numbers::pi / 180,
        342 * std::numbers::pi / 180, false);
    canvas.stroke(smile, rgb(0.62, 0.42, 0.16), 0.06 * s);
    disc(canvas, centre + QPointF(-0.62 * r, -0.2 * r), 0.07 * s, rgb(1, 0.55, 0.55, 0.6));
    drawStar(canvas, 0.5 * r, centre.y() + 0.15 * r, 0.24 * s);
}

// The cloth goes first, then the fur over its raw ends: the brim, from 0.08 s to 0.48 s, hides the
// lower edge at 0.3 s, and the pompom hides the drooping tip.
void drawSantaHat(Canvas& canvas, double s)
{
    FigurePath hat;
    hat.moveTo(QPointF(-0.58 * s, 0.3 * s));
    hat.cubicTo(QPointF(-0.48 * s, s), QPointF(-0.15 * s, 1.6 * s), QPointF(0.18 * s, 1.62 * s));
    hat.cubicTo(QPointF(0.55 * s, 1.66 * s), QPointF(0.82 * s, 1.35 * s), QPointF(0.86 * s, s));
    hat.cubicTo(QPointF(0.62 * s, 1.12 * s), QPointF(0.5 * s, 0.8 * s), QPointF(0.56 * s, 0.3 * s));
    hat.close();
    fillWithGradient(
        canvas, hat, {{-0.5 * s, 1.4 * s}, {0.6 * s, 0.3 * s}}, rgb(0.95, 0.3, 0.32), rgb(0.72, 0.1, 0.18));
    const QColor fur = rgb(0.99, 0.98, 0.96);
    // The tip of the cloth at (0.86 s, s) is 0.08 s above this centre, well inside the pompom's
    // radius of 0.24 s. Move the two together.
    const QPointF pompom(0.86 * s, 0.92 * s);
    // The corner radius is half the brim's height, so its ends are half circles.
    canvas.fill(FigurePath::roundedRect(QRectF(-0.72 * s, 0.08 * s, 1.44 * s, 0.4 * s), 0.2 * s), fur);
    disc(canvas, pompom, 0.24 * s, fur);
    const QColor shade = rgb(0.86, 0.9, 0.96);
    disc(canvas, pompom, 0.1 * s, shade);
    canvas.fill(FigurePath::rect(QRectF(-0.6 * s, 0.1 * s, 1.2 * s, 0.06 * s)), shade);
}

// Painted from back to front, with the body over the tops of the legs and the root of the tail,
// and the head over the foot of the crest. The feet end at y = 0, where the topper stands.
void drawBird(Canvas& canvas, double s)
{
    const QColor dark = rgb(0.64, 0.08, 0.14);
    const QColor crimson = rgb(0.86, 0.16, 0.2);
    FigurePath legs = FigurePath::line(QPointF(-0.08 * s, 0.36 * s), QPointF(-0.12 * s, 0));
    legs.moveTo(QPointF(0.12 * s, 0.36 * s));
    legs.lineTo(QPointF(0.08 * s, 0));
    canvas.stroke(legs, rgb(0.45, 0.28, 0.15), 0.06 * s);
    canvas.fill(FigurePath::polygon({QPointF(-0.4 * s, 0.62 * s), QPointF(-s, 0.2 * s), QPointF(-0.86 * s, 0.08 * s),
                    QPointF(-0.3 * s, 0.42 * s)}),
        dark);
    fillWithGradient(canvas, FigurePath::ellipse(QRectF(-0.58 * s, 0.28 * s, 1.08 * s, 0.82 * s)),
        {{0, 1.1 * s}, {0, 0.28 * s}}, rgb(0.98, 0.34, 0.34), crimson);
    canvas.fill(
        FigurePath::polygon({QPointF(0.12 * s, 1.2 * s), QPointF(0.18 * s, 1.68 * s), QPointF(0.44 * s, 1.3 * s)}),
        crimson);
    disc(canvas, QPointF(0.32 * s, 1.08 * s), 0.34 * s, crimson);

    canvas.save();
    // The origin moves to the wing's middle before the turn of about 20 degrees, so the wing,
    // drawn evenly about (0, 0), tilts in place instead of swinging round the bird's foot.
    canvas.translate(-0.12 * s, 0.66 * s);
    canvas.rotate(-0.35);
    canvas.fill(FigurePath::ellipse(QRectF(-0.33 * s, -0.16 * s, 0.66 * s, 0.32 * s)), dark);
    canvas.restore();

    canvas.fill(FigurePath::ellipse(QRectF(0.38 * s, 0.86 * s, 0.34 * s, 0.32 * s)), rgb(0.12, 0.08, 0.08));
    canvas.fill(FigurePath::polygon({QPointF(0.56 * s, 1.1 * s), QPointF(0.86 * s, s), QPointF(0.56 * s, 0.92 * s)}),
        rgb(1.0, 0.62, 0.18));
    disc(canvas, QPointF(0.4 * s, 1.16 * s), 0.07 * s, rgb(1, 1, 1));
    // The pupil sits 0.01 s nearer the beak than the white, so the bird looks ahead.
    disc(canvas, QPointF(0.41 * s, 1.16 * s), 0.04 * s, rgb(0.08, 0.06, 0.06));
}

} // namespace

// Sizes here are tied to room kept elsewhere: the panel's frame leaves 2.4 s above the tree plus
// its headroom, and the view's pointer area counts 2 s up and 1.4 s to each side, plus a margin.
// The spire's tip, at 1.95 s, fits in both; a taller or wider topper needs those checked.
void drawTopper(Canvas& canvas, TreeTopper topper, double s)
{
    // Set ahead of the switch because the strokes of the flake, feathers, smile and legs set only
    // colour and width themselves.
    canvas.setLineCap(Qt::RoundCap);
    canvas.setLineJoin(Qt::RoundJoin);
    switch (topper) {
    case TreeTopper::star:
        drawStarTopper(canvas, s);
        return;
    case TreeTopper::snowflake:
        // The lowest arm ends at 0.9 - 0.8 = 0.1 s, and half the line takes off 0.065 s more, so
        // the flake stays just above the foot.
        canvas.stroke(flake(QPointF(0, 0.9 * s), 0.8 * s, 0.62, 0.24 * s, 0.75), rgb(0.82, 0.92, 1), 0.13 * s);
        return;
    case TreeTopper::bow:
        // The tails hang 0.75 of the width below the knot: 0.75 - 0.75 * 0.95 leaves about 0.04 s
        // above the foot.
        drawBow(canvas, QPointF(0, 0.75 * s), 0.95 * s, rgb(0.72, 0.14, 0.22), rgb(0.88, 0.22, 0.28));
        return;
    case TreeTopper::bell:
        drawBell(canvas, 1.5 * s, 1.25 * s);
        return;
    case TreeTopper::heart:
        drawHeartTopper(canvas, s);
        return;
    case TreeTopper::spire:
        drawSpire(canvas, s);
        return;
    case TreeTopper::angel:
        drawAngel(canvas, s);
        return;
    case TreeTopper::moon:
        drawMoon(canvas, s);
        return;
    case TreeTopper::santaHat:
        drawSantaHat(canvas, s);
        return;
    case TreeTopper::bird:
        drawBird(canvas, s);
        return;
    }
}

} // namespace nivola::trees::TreeArt
