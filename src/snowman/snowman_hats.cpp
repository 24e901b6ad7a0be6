/*
 * Paints one of twelve hats onto a snowman's head. drawHat wraps the head's centre and radius in a
 * BallFrame and passes it to the painter for the chosen hat. Painters give positions as multiples
 * of the radius from the centre, y up, so a hat scales with its head: at radius 20, height 1.5
 * lies 30 above the centre. Shapes go on back to front, and later ones deliberately cover the raw
 * edges of earlier ones, so the order of fills matters. A fill without a colour uses the one last
 * set on the canvas.
 */
#include "snowman/ball_frame.h"
#include "snowman/layer.h"
#include "snowman/snowman_painter.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"

namespace nivola::snowman {

namespace {

// A stroked arc over the top of the head, the band of the earmuffs, antlers and headphones.
void strokeHeadband(Canvas& canvas, const BallFrame& f, double radius, double centreHeight, double inset,
    const QColor& colour, double width)
{
    // `inset` is the angle left out at each end, which lifts the ends above the arc's centre. With
    // radius 0.96, centre height 0.28 and inset 0.25, the band peaks at 1.24 and ends at about
    // 0.52.
    FigurePath band;
    band.addArc(f.at(0, centreHeight), radius * f.r, inset, pi - inset, false);
    canvas.stroke(band, colour, width);
}

// The crown and the two ellipses share one dark fill; the wide ellipse at 0.79 is the brim and the
// one at 1.72 rounds off the top. The red band and then the faint shine have to follow, or the
// crown would cover them.
void drawTopHat(Canvas& canvas, const BallFrame& f)
{
    canvas.setFillColor(rgb(0.10, 0.10, 0.13));
    canvas.fillRect(f.rect(-0.5, 0.5, 0.80, 1.72));
    canvas.fillEllipse(f.ellipse(0, 1.72, 1.0, 0.16));
    canvas.fillEllipse(f.ellipse(0, 0.79, 1.64, 0.26));
    canvas.setFillColor(redColor());
    canvas.fillRect(f.rect(-0.5, 0.5, 0.90, 1.06));
    canvas.setFillColor(rgb(1, 1, 1, 0.14));
    canvas.fillRect(f.rect(-0.40, -0.30, 1.10, 1.66));
}

void drawBobble(Canvas& canvas, const BallFrame& f)
{
    FigurePath dome;
    dome.moveTo(f.at(-0.90, 0.55));
    // The curve does not reach its control points: the dome tops out at about 1.35, so the ball at
    // 1.42 sits over its peak.
    dome.cubicTo(f.at(-0.92, 1.62), f.at(0.92, 1.62), f.at(0.90, 0.55));
    dome.close();
    canvas.fill(dome, rgb(0.20, 0.45, 0.86));

    canvas.save();
    // The stripe is wider than the dome and the outer dots come close to its side, so the clip
    // trims them to the curve.
    canvas.clip(dome);
    canvas.setFillColor(snowColor());
    canvas.fillRect(f.rect(-1, 1, 0.92, 1.04));
    canvas.setFillColor(rgb(0.95, 0.30, 0.35));
    for (int i = 0; i < 6; ++i)
        canvas.fill(f.circle(-0.62 + 0.25 * i, 1.16, 0.09));
    // The clip has to end here, because the cuff spreads beyond the dome on both sides and below
    // it.
    canvas.restore();

    canvas.fill(FigurePath::roundedRect(f.rect(-0.96, 0.96, 0.42, 0.70), 0.12 * f.r), rgb(0.14, 0.34, 0.70));
    FigurePath ribs;
    // Nine ribs run from -0.8 to 0.8 in steps of 0.2, staying inside the cuff's height of 0.42 to
    // 0.70.
    for (int i = 0; i < 9; ++i) {
        const double a = -0.8 + 0.2 * i;
        ribs.moveTo(f.at(a, 0.46));
        ribs.lineTo(f.at(a, 0.66));
    }
    canvas.stroke(ribs, rgb(1, 1, 1, 0.25), f.lineWidth(0.03, 0.6));
    canvas.fill(f.circle(0, 1.42, 0.44), snowColor());
}

// The zigzag has its outer points at 1.42, the middle one at 1.52 and the valleys at 1.08. The
// balls sit 0.02 above the points, so changing a point means moving its ball too.
void drawCrown(Canvas& canvas, const BallFrame& f)
{
    FigurePath crown;
    crown.moveTo(f.at(-0.62, 0.72));
    crown.lineTo(f.at(-0.66, 1.42));
    crown.lineTo(f.at(-0.33, 1.08));
    crown.lineTo(f.at(0, 1.52));
    crown.lineTo(f.at(0.33, 1.08));
    crown.lineTo(f.at(0.66, 1.42));
    crown.lineTo(f.at(0.62, 0.72));
    crown.close();
    canvas.fill(crown, goldColor());

    canvas.setFillColor(rgb(0.85, 0.58, 0.10));
    canvas.fillRect(f.rect(-0.63, 0.63, 0.72, 0.86));
    canvas.fill(f.circle(-0.66, 1.44, 0.14));
    canvas.fill(f.circle(0, 1.54, 0.14));
    canvas.fill(f.circle(0.66, 1.44, 0.14));

    canvas.fill(f.circle(0, 0.98, 0.18), redColor());
    canvas.setFillColor(rgb(0.20, 0.45, 0.90));
    canvas.fill(f.circle(-0.36, 0.95, 0.13));
    canvas.fill(f.circle(0.36, 0.95, 0.13));
}

void drawCowboy(Canvas& canvas, const BallFrame& f)
{
    FigurePath crown;
    crown.moveTo(f.at(-0.52, 0.76));
    crown.cubicTo(f.at(-0.60, 1.20), f.at(-0.40, 1.46), f.at(-0.08, 1.40));
    // The control point pulls the curve down to 1.35 in the middle, halfway between the edges at
    // 1.40 and the control point at 1.30.
    crown.quadTo(f.at(0, 1.30), f.at(0.08, 1.40)); // the dent
    crown.cubicTo(f.at(0.40, 1.46), f.at(0.60, 1.20), f.at(0.52, 0.76));
    crown.close();
    canvas.fill(crown, rgb(0.60, 0.38, 0.20));
    canvas.fill(FigurePath::rect(f.rect(-0.54, 0.54, 0.80, 0.94)), rgb(0.30, 0.17, 0.08));

    // The brim is painted last to cover the lower edges of crown and band. In the middle it spans
    // about 0.62 to 0.82, while the crown starts at 0.76 and the band at 0.80.
    FigurePath brim;
    brim.moveTo(f.at(-1.18, 0.98));
    brim.cubicTo(f.at(-0.70, 0.50), f.at(0.70, 0.50), f.at(1.18, 0.98));
    brim.cubicTo(f.at(0.70, 0.76), f.at(-0.70, 0.76), f.at(-1.18, 0.98));
    brim.close();
    canvas.fill(brim, rgb(0.52, 0.32, 0.16));
}

// The origin moves to the base of the cone and the canvas turns there, so the cone is described as
// if upright. Its point at 0.90 ends up at about (0.21, 1.71) in the head's own measure.
void drawParty(Canvas& canvas, const BallFrame& f)
{
    canvas.save();
    const QPointF base = f.at(0.05, 0.82);
    canvas.translate(base.x(), base.y());
    canvas.rotate(-0.18); // tipped to the viewer's right
    // The centre is zero because the translation has already placed the base; using `f` here would
    // add the head's position twice.
    const BallFrame tipped{0, 0, f.r};

    FigurePath cone;
    cone.moveTo(tipped.at(-0.45, 0));
    cone.lineTo(tipped.at(0, 0.90));
    cone.lineTo(tipped.at(0.45, 0));
    cone.close();
    canvas.fill(cone, rgb(0.62, 0.30, 0.88));

    canvas.save();
    canvas.clip(cone);
    canvas.setFillColor(rgb(1.0, 0.84, 0.25));
    for (const QPointF dot :
        {QPointF(-0.20, 0.15), QPointF(0.15, 0.30), QPointF(-0.05, 0.50), QPointF(0.20, 0.08), QPointF(0.02, 0.72)})
        canvas.fill(tipped.circle(dot.x(), dot.y(), 0.12));
    // This ends the clip but keeps the tilt, so the ball at the tip is drawn whole and still
    // follows the cone. The second restore then undoes the tilt.
    canvas.restore();

    canvas.fill(tipped.circle(0, 0.93, 0.26), rgb(1.0, 0.45, 0.60));
    canvas.restore();
}

void drawEarmuffs(Canvas& canvas, const BallFrame& f)
{
    // The band comes first so that the muffs cover its ends. The muffs stand at slightly different
    // heights, and each highlight is shifted by the same (-0.06, 0.08) from its muff.
    strokeHeadband(canvas, f, 0.96, 0.28, 0.08, rgb(0.30, 0.30, 0.36), f.lineWidth(0.10, 1.5));
    canvas.setFillColor(rgb(1.0, 0.55, 0.72));
    canvas.fill(f.circle(-0.97, 0.26, 0.54));
    canvas.fill(f.circle(0.95, 0.32, 0.54));
    canvas.setFillColor(rgb(1, 1, 1, 0.35));
    canvas.fill(f.circle(-1.03, 0.34, 0.18));
    canvas.fill(f.circle(0.89, 0.40, 0.18));
}

void drawViking(Canvas& canvas, const BallFrame& f)
{
    FigurePath horns;
    // Multiplying x by -1 or 1 mirrors one set of points into both horns. They are filled before
    // the helmet, which then overlaps their roots.
    for (const double side : {-1.0, 1.0}) {
        horns.moveTo(f.at(0.62 * side, 0.92));
        horns.cubicTo(f.at(1.15 * side, 0.92), f.at(1.30 * side, 1.20), f.at(1.32 * side, 1.62));
        horns.cubicTo(f.at(1.10 * side, 1.30), f.at(0.95 * side, 1.18), f.at(0.70 * side, 1.18));
        horns.close();
    }
    canvas.fill(horns, rgb(0.96, 0.92, 0.80));

    FigurePath helmet;
    helmet.moveTo(f.at(-0.84, 0.66));
    helmet.cubicTo(f.at(-0.86, 1.60), f.at(0.86, 1.60), f.at(0.84, 0.66));
    helmet.close();
    canvas.fill(helmet, rgb(0.62, 0.66, 0.72));
    canvas.fill(FigurePath::ellipse(f.ellipse(-0.35, 1.175, 0.30, 0.25)), rgb(1, 1, 1, 0.25));

    canvas.fill(FigurePath::roundedRect(f.rect(-0.90, 0.90, 0.56, 0.78), 0.08 * f.r), rgb(0.55, 0.38, 0.20));
    canvas.setFillColor(rgb(0.85, 0.75, 0.45));
    // Five rivets run from -0.64 to 0.64, centred on the band's height of 0.56 to 0.78.
    for (int i = 0; i < 5; ++i)
        canvas.fill(f.circle(-0.64 + 0.32 * i, 0.67, 0.09));
}

void drawSanta(Canvas& canvas, const BallFrame& f)
{
    FigurePath cap;
    cap.moveTo(f.at(-0.84, 0.62));
    // The cap rises on the left and droops to a tip at (1.00, 1.14) on the right. The white ball
    // hides that tip, and the fur band hides the open lower edge at 0.62.
    cap.cubicTo(f.at(-0.60, 1.72), f.at(0.50, 1.78), f.at(1.00, 1.14));
    cap.cubicTo(f.at(0.76, 1.30), f.at(0.80, 1.00), f.at(0.84, 0.62));
    cap.close();
    canvas.fill(cap, redColor());
    canvas.fill(FigurePath::roundedRect(f.rect(-0.96, 0.96, 0.46, 0.76), 0.15 * f.r), snowColor());
    canvas.fill(f.circle(1.02, 1.12, 0.40), snowColor());
}

void drawElf(Canvas& canvas, const BallFrame& f)
{
    FigurePath cap;
    cap.moveTo(f.at(-0.84, 0.64));
    cap.cubicTo(f.at(-0.72, 1.30), f.at(-0.30, 1.78), f.at(0.12, 1.78));
    cap.cubicTo(f.at(0.60, 1.80), f.at(1.02, 1.50), f.at(1.20, 1.12));
    cap.cubicTo(f.at(0.94, 1.12), f.at(0.86, 0.90), f.at(0.84, 0.64));
    cap.close();
    canvas.fill(cap, rgb(0.13, 0.56, 0.30));

    canvas.save();
    // The shade's outline runs well outside the cap, so the clip alone gives it its outer edge.
    // The clip must end before the cuff and the bell, which both reach past the cap.
    canvas.clip(cap);
    FigurePath shade;
    shade.moveTo(f.at(0.20, 1.80));
    shade.cubicTo(f.at(0.75, 1.62), f.at(1.10, 1.30), f.at(1.25, 1.10));
    shade.lineTo(f.at(1.40, 1.90));
    shade.close();
    canvas.fill(shade, rgb(0.08, 0.42, 0.22));
    canvas.restore();

    // Eight teeth pointing down, a corner every 0.12r.
    FigurePath cuff;
    // Odd corners drop to 0.50 and even ones return to 0.78. Corner 16 lands at -0.96 + 1.92 =
    // 0.96, exactly the cuff's right edge, so the outline closes square along the top.
    cuff.moveTo(f.at(-0.96, 0.78));
    for (int corner = 1; corner <= 16; ++corner)
        cuff.lineTo(f.at(-0.96 + 0.12 * corner, corner % 2 == 1 ? 0.50 : 0.78));
    cuff.lineTo(f.at(0.96, 0.86));
    cuff.lineTo(f.at(-0.96, 0.86));
    cuff.close();
    canvas.fill(cuff, redColor());

    canvas.fill(f.circle(1.22, 1.08, 0.34), goldColor());
    canvas.fill(f.circle(1.22, 1.02, 0.10), rgb(0.80, 0.50, 0.05));
}

void drawAntlers(Canvas& canvas, const BallFrame& f)
{
    FigurePath antlers;
    for (const double side : {-1.0, 1.0}) {
        // Each side is three open lines, a main curve and two branches that start on or near it.
        // The path is stroked, never filled, so the separate moves do not join up.
        antlers.moveTo(f.at(0.42 * side, 1.10));
        antlers.quadTo(f.at(0.50 * side, 1.60), f.at(0.92 * side, 1.82));
        antlers.moveTo(f.at(0.52 * side, 1.42));
        antlers.lineTo(f.at(0.20 * side, 1.72));
        antlers.moveTo(f.at(0.74 * side, 1.66));
        antlers.lineTo(f.at(1.12 * side, 1.72));
    }
    canvas.setLineCap(Qt::RoundCap);
    canvas.stroke(antlers, rgb(0.55, 0.36, 0.20), f.lineWidth(0.11, 1.5));

    // The band passes over the feet of the antlers, and the leaves and berry then sit on its peak
    // near 1.24.
    strokeHeadband(canvas, f, 0.96, 0.28, 0.25, redColor(), f.lineWidth(0.10, 1.5));
    canvas.setFillColor(rgb(0.16, 0.56, 0.30));
    canvas.fillEllipse(f.ellipse(-0.10, 1.19, 0.32, 0.14));
    canvas.fillEllipse(f.ellipse(0.10, 1.19, 0.32, 0.14));
    canvas.fill(f.circle(0, 1.22, 0.16), redColor());
}

void drawHeadphones(Canvas& canvas, const BallFrame& f)
{
    const QColor casing = rgb(0.22, 0.22, 0.27);
    strokeHeadband(canvas, f, 1.0, 0.30, 0.15, casing, f.lineWidth(0.11, 1.5));
    // Both cups come from left edges, with fixed widths of 0.40 for the casing and 0.32 for the
    // cushion. That gives casings of -1.12 to -0.72 and 0.72 to 1.12, and cushions of -1.16 to
    // -0.84 and 0.84 to 1.16, so the sides mirror each other.
    const auto cup = [&](double cupLeft, double cushionLeft, double shine) {
        canvas.fill(FigurePath::roundedRect(f.rect(cupLeft, cupLeft + 0.40, -0.02, 0.62), 0.16 * f.r), casing);
        canvas.fill(FigurePath::roundedRect(f.rect(cushionLeft, cushionLeft + 0.32, 0.04, 0.56), 0.14 * f.r),
            rgb(0.96, 0.33, 0.40));
        canvas.fill(f.circle(shine, 0.42, 0.10), rgb(1, 1, 1, 0.35));
    };
    // The cushions face outwards.
    cup(-1.12, -1.16, -1.05);
    cup(0.72, 0.84, 0.95);
}

void drawPirate(Canvas& canvas, const BallFrame& f)
{
    const QColor felt = rgb(0.12, 0.12, 0.16);
    FigurePath hat;
    hat.moveTo(f.at(-1.10, 0.76));
    hat.cubicTo(f.at(-0.45, 0.48), f.at(0.45, 0.48), f.at(1.10, 0.76));
    hat.cubicTo(f.at(0.98, 1.24), f.at(0.52, 1.66), f.at(0, 1.58));
    hat.cubicTo(f.at(-0.52, 1.66), f.at(-0.98, 1.24), f.at(-1.10, 0.76));
    hat.close();
    canvas.fill(hat, felt);

    FigurePath trim;
    // The trim repeats the hat's lower curve slightly higher and narrower, which keeps it on the
    // felt.
    trim.moveTo(f.at(-1.04, 0.78));
    trim.cubicTo(f.at(-0.45, 0.54), f.at(0.45, 0.54), f.at(1.04, 0.78));
    canvas.stroke(trim, goldColor(), f.lineWidth(0.06, 1));

    canvas.setFillColor(snowColor());
    canvas.fill(f.circle(0, 1.10, 0.30));
    canvas.fillRect(f.rect(-0.08, 0.08, 0.90, 1.00));
    FigurePath bones;
    bones.moveTo(f.at(-0.22, 0.80));
    bones.lineTo(f.at(0.22, 0.98));
    bones.moveTo(f.at(0.22, 0.80));
    bones.lineTo(f.at(-0.22, 0.98));
    canvas.stroke(bones, snowColor(), f.lineWidth(0.05, 0.8));
    // The eyes use the felt's colour to look like holes, so they must come after the skull.
    canvas.setFillColor(felt);
    canvas.fill(f.circle(-0.06, 1.12, 0.08));
    canvas.fill(f.circle(0.06, 1.12, 0.08));
}

} // namespace

// There is no default case: a new kind of hat needs its own case here, or nothing is drawn for it.
void drawHat(Canvas& canvas, SnowmanLook::Hat hat, double x, double y, double r)
{
    const BallFrame f{x, y, r};
    switch (hat) {
    case SnowmanLook::Hat::topHat:
        return drawTopHat(canvas, f);
    case SnowmanLook::Hat::bobble:
        return drawBobble(canvas, f);
    case SnowmanLook::Hat::crown:
        return drawCrown(canvas, f);
    case SnowmanLook::Hat::cowboy:
        return drawCowboy(canvas, f);
    case SnowmanLook::Hat::party:
        return drawParty(canvas, f);
    case SnowmanLook::Hat::earmuffs:
        return drawEarmuffs(canvas, f);
    case SnowmanLook::Hat::viking:
        return drawViking(canvas, f);
    case SnowmanLook::Hat::santa:
        return drawSanta(canvas, f);
    case SnowmanLook::Hat::elf:
        return drawElf(canvas, f);
    case SnowmanLook::Hat::antlers:
        return drawAntlers(canvas, f);
    case SnowmanLook::Hat::headphones:
        return drawHeadphones(canvas, f);
    case SnowmanLook::Hat::pirate:
        return drawPirate(canvas, f);
    }
}

} // namespace nivola::snowman
