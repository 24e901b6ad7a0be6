/*
 * Paints three animals from simple shapes, back to front, with y up: what lies behind goes first,
 * and heads, faces and trimmings cover the joints. Fur is shaded with a three-colour gradient,
 * bottom to top for the reindeer through fillVertical() and from left to right for the fox and the
 * owl through fillFur(). Markings that run past a body part are clipped to it, and the clip is
 * lifted before the next part. The reindeer's nose has a method of its own but uses the same
 * coordinates as the animal, so the two must be moved together.
 */
#include "decorations/animal_decorations.h"
#include "decorations/animal_features.h"
#include "decorations/decoration_palette.h"
#include "decorations/drawing_kit.h"
#include "decorations/layer.h"
#include "kit/figure/rgb.h"

// The reindeer, the fox and the owl.

namespace nivola::decorations {

namespace {

// Spreads the three fur colours evenly from bottom to top. Callers pass the shape's own lower and
// upper y, such as 32 and 68 for an ellipse at 32 that is 36 high, so the whole range shows.
void fillVertical(Canvas& canvas, const FigurePath& shape, const Fur& fur, double bottom, double top)
{
    fillLinear(canvas, shape, evenStops({fur[0], fur[1], fur[2]}), {0, bottom}, {0, top});
}

// The beam and its tines are separate strokes in one open path: each tine starts with its own
// moveTo, so no line links it to the one before. The path is meant for stroking, not filling.
FigurePath antler(QPointF from, QPointF control1, QPointF control2, QPointF to,
    std::initializer_list<std::pair<QPointF, QPointF>> tines)
{
    FigurePath path;
    path.moveTo(from);
    path.cubicTo(control1, control2, to);
    for (const auto& [start, end] : tines) {
        path.moveTo(start);
        path.lineTo(end);
    }
    return path;
}

// A fox's ear with its dark tip (the part of the ear above y 91) and its pale inside.
void drawFoxEar(Canvas& canvas, const FigurePath& ear, const FigurePath& inside)
{
    canvas.fill(ear, rgb(0.86, 0.42, 0.12));
    canvas.save();
    canvas.clip(ear);
    // Wide enough to serve either ear and higher than their tips at y 98; the clip leaves just the
    // tip.
    canvas.fill(FigurePath::rect({0, 91, 90, 10}), rgb(0.32, 0.18, 0.11));
    canvas.restore();
    canvas.fill(inside, rgb(1, 0.88, 0.8));
}

} // namespace

void drawReindeer(Canvas& canvas)
{
    // First and last colour are the same, so a shape is dark at both edges and light in the
    // middle.
    const Fur fur{rgb(0.5, 0.3, 0.15), rgb(0.66, 0.43, 0.24), rgb(0.5, 0.3, 0.15)};
    const QColor hoof = rgb(0.32, 0.18, 0.08);
    // Here x is the leg's left edge. The hoof is 10 wide against the leg's 9 and starts 0.5
    // further left, so it juts out evenly on both sides.
    const auto leg = [&](double x, const QColor& colour) {
        canvas.fill(FigurePath::roundedRect({x, 4, 9, 40}, 4.5), colour);
        canvas.fill(FigurePath::roundedRect({x - 0.5, 2, 10, 7}, 3), hoof);
    };
    // The darker pair goes first and is partly covered by the lighter one 6 units to its left,
    // which makes it look farther away. The body follows and hides the tops of all four.
    for (const double x : {22.0, 60.0})
        leg(x, rgb(0.42, 0.24, 0.11));
    for (const double x : {16.0, 54.0})
        leg(x, rgb(0.56, 0.35, 0.18));
    canvas.fill(FigurePath::ellipse({4, 52, 12, 10}), Palette::snow());
    fillVertical(canvas, FigurePath::ellipse({8, 32, 66, 36}), fur, 32, 68);
    canvas.fill(FigurePath::ellipse({22, 34, 38, 14}), rgb(0.86, 0.72, 0.55));
    canvas.fill(FigurePath::polygon({{56, 58}, {72, 84}, {84, 78}, {72, 46}}), rgb(0.6, 0.38, 0.2));
    canvas.fill(FigurePath::roundedRect({54, 52, 26, 9}, 4.5), Palette::red());
    canvas.fill(FigurePath::roundedRect({60, 38, 7, 18}, 3.5), Palette::red());
    // Both antlers must come before the ear and the head: the ear hides this one's root at (70,
    // 88), the head the other's at (78, 88).
    canvas.stroke(antler({70, 88}, {68, 98}, {52, 104}, {54, 114}, {{{67, 99}, {74, 108}}, {{59, 106}, {50, 112}}}),
        rgb(0.74, 0.58, 0.38), 4);
    canvas.stroke(antler({78, 88}, {76, 98}, {72, 104}, {74, 114}, {{{75, 99}, {86, 108}}, {{75, 106}, {66, 112}}}),
        rgb(0.86, 0.7, 0.48), 4);
    canvas.fill(FigurePath::ellipse({66, 84, 10, 7}), rgb(0.5, 0.3, 0.15));
    fillVertical(canvas, FigurePath::ellipse({68, 68, 30, 22}), fur, 68, 90);
    canvas.fill(FigurePath::ellipse({84, 68, 16, 13}), rgb(0.72, 0.5, 0.3));
    canvas.fill(FigurePath::ellipse({79.4, 79.4, 5.2, 5.2}), rgb(0.1, 0.06, 0.04));
    canvas.fill(FigurePath::ellipse({82.1, 82.1, 1.8, 1.8}), Palette::snow());
    canvas.fill(FigurePath::ellipse({75, 73, 7, 4}), rgb(0.95, 0.5, 0.5, 0.5));
}

void drawReindeerNose(Canvas& canvas)
{
    // The glow goes under the nose and shares its centre (97, 74), at the end of the muzzle.
    drawGlow(canvas, {97, 74}, 15, rgb(1, 0.2, 0.2), 0.75);
    const ColourStops stops{{0, rgb(1, 0.6, 0.6)}, {0.4, rgb(0.95, 0.12, 0.15)}, {1, rgb(0.7, 0.04, 0.08)}};
    // The gradient's bright point (95, 76) is up and left of the centre, so the nose looks round.
    fillRadial(canvas, FigurePath::ellipse({92, 69, 10, 10}), stops, {95, 76}, {97, 74}, 6);
}

void drawFox(Canvas& canvas)
{
    const Fur fur{rgb(0.76, 0.32, 0.08), rgb(0.96, 0.55, 0.2), rgb(0.76, 0.32, 0.08)};
    // Inside the turn the tail stands upright around the origin, which lies at (64, 31). The white
    // patch starts at y 12 and is wider than the tail, so the clip shapes it into a tip. The body
    // is painted next and covers the tail's inner side.
    turnedAt(canvas, {64, 31}, -0.55, [&] {
        const FigurePath tail = FigurePath::ellipse({-11, -27, 22, 54});
        fillFur(canvas, tail, fur, -11, 11);
        canvas.save();
        canvas.clip(tail);
        canvas.fill(FigurePath::ellipse({-14, 12, 28, 20}), Palette::snow());
        canvas.restore();
    });
    fillFur(canvas, FigurePath::ellipse({18, 6, 48, 50}), fur, 18, 66);
    canvas.fill(FigurePath::ellipse({29, 10, 26, 36}), Palette::snow());
    const QColor dark = rgb(0.32, 0.18, 0.11);
    canvas.fill(FigurePath::roundedRect({28, 2, 10, 22}, 5), dark);
    canvas.fill(FigurePath::roundedRect({46, 2, 10, 22}, 5), dark);
    // The ears mirror each other about x 42, as 20 and 64 do, and the head painted after them
    // hides their lower ends.
    drawFoxEar(canvas, FigurePath::polygon({{20, 70}, {23, 98}, {38, 82}}),
        FigurePath::polygon({{24, 74}, {24, 90}, {34, 80}}));
    drawFoxEar(canvas, FigurePath::polygon({{64, 70}, {61, 98}, {46, 82}}),
        FigurePath::polygon({{60, 74}, {60, 90}, {50, 80}}));

    FigurePath head;
    // The outline is symmetric about x 42 and narrows from the cheeks at y 66 to the chin at 50.
    // An edit on one side needs its mirror image on the other.
    head.moveTo({42, 88});
    head.cubicTo({26, 88}, {15, 80}, {15, 66});
    head.cubicTo({20, 58}, {34, 51}, {42, 50});
    head.cubicTo({50, 51}, {64, 58}, {69, 66});
    head.cubicTo({69, 80}, {58, 88}, {42, 88});
    head.close();
    fillFur(canvas, head, fur, 15, 69);
    canvas.save();
    canvas.clip(head);
    FigurePath face;
    // Just the upper edge of this patch is drawn to be seen; its sides and bottom lie outside the
    // head and are cut off by the clip.
    face.moveTo({12, 70});
    face.quadTo({30, 58}, {42, 62});
    face.quadTo({54, 58}, {72, 70});
    face.lineTo({72, 40});
    face.lineTo({12, 40});
    face.close();
    canvas.fill(face, Palette::snow());
    canvas.restore();
    drawCheeks(canvas, {26, 58}, 63);
    drawEye(canvas, {32, 70});
    drawEye(canvas, {52, 70});
    fillRadial(canvas, FigurePath::ellipse({38, 52, 8, 6}), evenStops({rgb(0.38, 0.32, 0.32), rgb(0.08, 0.06, 0.06)}),
        {41, 57}, {42, 55}, 5);
    // Comes last so that it lies over the chin and the body.
    drawScarf(canvas, {21, 44, 42, 9}, {24, 27}, Palette::red());
}

void drawOwl(Canvas& canvas)
{
    const Fur feathers{rgb(0.4, 0.26, 0.16), rgb(0.6, 0.42, 0.27), rgb(0.4, 0.26, 0.16)};
    const QColor dark = rgb(0.36, 0.23, 0.14);
    // The tufts mirror each other about x 40; the head comes later and covers their base.
    canvas.fill(FigurePath::polygon({{14, 80}, {13, 99}, {28, 88}}), dark);
    canvas.fill(FigurePath::polygon({{66, 80}, {67, 99}, {52, 88}}), dark);
    fillFur(canvas, FigurePath::ellipse({14, 14, 52, 62}), feathers, 14, 66);

    const FigurePath breast = FigurePath::ellipse({24, 18, 32, 40});
    canvas.fill(breast, rgb(0.9, 0.8, 0.64));
    canvas.save();
    canvas.clip(breast);
    // drawOwlChevrons: rows of small Vs, alternate rows shifted by half a step.
    FigurePath chevrons;
    // Rows starting at 28 hold four marks, up to 52; rows starting at 32 hold three, up to 48,
    // because 56 is past the limit of 54. Either way the row is centred on x 40.
    for (const auto& [y, first] : {std::pair{48.0, 28.0}, {40.0, 32.0}, {32.0, 28.0}, {24.0, 32.0}}) {
        for (int mark = 0; first + 8 * mark <= 54; ++mark) {
            const double x = first + 8 * mark;
            chevrons.moveTo({x - 2.5, y + 2});
            chevrons.lineTo({x, y});
            chevrons.lineTo({x + 2.5, y + 2});
        }
    }
    canvas.stroke(chevrons, rgb(0.5, 0.34, 0.2, 0.6), 1.3);
    canvas.restore();

    // The wings lie over the edges of body and breast, with opposite turns to mirror them about x
    // 40.
    turnedAt(canvas, {17, 40}, -0.18, [&] { canvas.fill(FigurePath::ellipse({-8, -21, 16, 40}), dark); });
    turnedAt(canvas, {63, 40}, 0.18, [&] { canvas.fill(FigurePath::ellipse({-8, -21, 16, 40}), dark); });
    fillFur(canvas, FigurePath::ellipse({12, 50, 56, 42}), feathers, 12, 68);
    // Disc, iris and pupil are all centred at (x, 70). The discs have radius 12 but stand 20
    // apart, so the right one covers the left between 38 and 42, just clear of the left iris,
    // which ends at 37.5.
    for (const double x : {30.0, 50.0}) {
        canvas.fill(FigurePath::ellipse({x - 12, 58, 24, 24}), rgb(0.94, 0.86, 0.72));
        fillRadial(canvas, FigurePath::ellipse({x - 7.5, 62.5, 15, 15}),
            evenStops({rgb(1, 0.86, 0.4), rgb(0.96, 0.62, 0.12)}), {x - 2, 73}, {x, 70}, 8);
        canvas.fill(FigurePath::ellipse({x - 4.4, 65.6, 8.8, 8.8}), rgb(0.08, 0.07, 0.1));
        // The glint is scaled to the pupil's radius of 4.4: offset 1.54 is 0.35 of it and radius
        // 1.584 is 0.36, so a new pupil size needs new values here.
        canvas.fill(FigurePath::circle({x + 1.54, 71.54}, 1.584), Palette::snow());
    }
    const QColor talon = rgb(1, 0.66, 0.2);
    // The beak, in the talons' colour, is painted over the place where the two discs overlap.
    canvas.fill(FigurePath::polygon({{36, 64}, {44, 64}, {40, 56}}), talon);

    const ColourStops bark{{0, rgb(0.32, 0.18, 0.08)}, {0.5, rgb(0.55, 0.34, 0.17)}, {1, rgb(0.4, 0.23, 0.1)}};
    // The branch covers the body's lowest part, from y 14 to 16, and the talons then go on top of
    // it.
    fillLinear(canvas, FigurePath::roundedRect({2, 5, 76, 11}, 5.5), bark, {0, 5}, {0, 16});
    for (const double x : {28.5, 32.0, 35.5, 44.5, 48.0, 51.5})
        canvas.fill(FigurePath::circle({x, 15}, 2.2), talon);
    canvas.fill(FigurePath::roundedRect({8, 14, 18, 5}, 2.5), Palette::snow());
    canvas.fill(FigurePath::roundedRect({56, 14, 18, 5}, 2.5), Palette::snow());
    // Bumps along the two snow strips. They leave the middle of the branch free, where the talons
    // reach from 26.3 to 53.7.
    for (const double x : {12.0, 18.0, 22.0, 60.0, 66.0, 70.0})
        canvas.fill(FigurePath::circle({x, 18.5}, 2.6), Palette::snow());
    scaledAt(canvas, {70, 8}, 0.42, [&] { drawHollySprig(canvas); });
}

} // namespace nivola::decorations
