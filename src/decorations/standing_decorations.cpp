/*
 * Paints several standing decorations as stacks of filled and stroked shapes, each in its own
 * small coordinate system with y up. Order is what gives depth: a later shape covers an earlier
 * one, so lower ends and joints are hidden by what is painted after them. Patterns that run past
 * their shape are drawn between save() and restore() with that shape as the clip, and outlines
 * follow after the restore. The helpers at the top supply colours and repeated details, and the
 * snow globe takes its flakes from snowGlobeFlakes() at each painting.
 */
#include "decorations/standing_decorations.h"

#include "decorations/decoration_palette.h"
#include "decorations/drawing_kit.h"
#include "decorations/layer.h"
#include "kit/figure/rgb.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace nivola::decorations {

namespace {

// The colours that tell the red present from the green one.
struct GiftColours {
    ColourStops box;
    Palette::Sheen ribbon;
    QColor lidShadow;
    ColourStops lid;
    QColor lidOutline;
    QColor bowFill;
    QColor bowEdge;
};

GiftColours giftColours(bool green)
{
    // Both results fill GiftColours by position: box, ribbon, lid shadow, lid, lid outline, bow
    // fill, bow edge. The green present gets a red ribbon and bow, the red one gold.
    if (green)
        return {evenStops({rgb(0.05, 0.36, 0.18), rgb(0.14, 0.58, 0.3)}), Palette::redSheen(), rgb(0, 0.15, 0.05, 0.3),
            evenStops({rgb(0.08, 0.44, 0.22), rgb(0.22, 0.68, 0.38)}), Palette::darkGreen(), Palette::red(),
            Palette::darkRed()};
    return {evenStops({rgb(0.62, 0.06, 0.12), rgb(0.86, 0.16, 0.22)}), Palette::goldSheen(), rgb(0.3, 0, 0.05, 0.3),
        evenStops({rgb(0.74, 0.1, 0.16), rgb(0.95, 0.28, 0.32)}), Palette::darkRed(), Palette::gold(),
        Palette::darkGold()};
}

// Seven white dots a row, alternate rows shifted by half a step.
void drawGiftDots(Canvas& canvas)
{
    const QColor dot = rgb(1, 1, 1, 0.35);
    for (int row = 0; row < 5; ++row) {
        const double y = 9 + 8 * row;
        // Even rows run from x 16 to 64, odd ones from 20 to 68. The box ends at 68, so the last
        // dot of an odd row is cut in half by the clip drawGiftBox() sets.
        const double first = row % 2 == 0 ? 16 : 20;
        for (int column = 0; column < 7; ++column)
            canvas.fill(FigurePath::circle({first + 8 * column, y}, 1.6), dot);
    }
}

// The icing zigzag across a limb near its end.
FigurePath icing(QPointF start, QPointF end)
{
    const QPointF delta = end - start;
    // The unit vector along the limb, which needs start and end to differ, as a zero length would
    // divide by zero. n is u turned by a right angle and points across the limb.
    const QPointF u = delta / std::hypot(delta.x(), delta.y());
    const QPointF n(u.y(), -u.x());
    // The zigzag is centred 4 units before the limb's end. For the arm from (27, 52) to (10, 44),
    // u is about (-0.90, -0.43) and p about (13.6, 45.7). Its five points swing 1.4 to either side
    // along the limb while crossing from 5 to -5, which stays inside limbs 14 or 15 wide.
    const QPointF p = end - 4 * u;
    FigurePath zigzag;
    zigzag.moveTo(p + 1.4 * u + 5 * n);
    zigzag.lineTo(p - 1.4 * u + 2.5 * n);
    zigzag.lineTo(p + 1.4 * u);
    zigzag.lineTo(p - 1.4 * u - 2.5 * n);
    zigzag.lineTo(p + 1.4 * u - 5 * n);
    return zigzag;
}

// The three tiers of the little trees in the globe and on the boat, bottom tier first.
void drawLittleTree(Canvas& canvas, const std::array<std::array<QPointF, 3>, 3>& tiers)
{
    // The greens get lighter towards the top, one for each tier, so every tier stands out against
    // the one it overlaps.
    const std::array<QColor, 3> greens{rgb(0.1, 0.42, 0.22), rgb(0.14, 0.5, 0.27), rgb(0.2, 0.58, 0.32)};
    for (std::size_t i = 0; i < tiers.size(); ++i)
        canvas.fill(FigurePath::polygon({tiers.at(i)[0], tiers.at(i)[1], tiers.at(i)[2]}), greens.at(i));
}

const QColor trunkBrown = rgb(0.5, 0.3, 0.15);

} // namespace

void drawGiftBox(Canvas& canvas, bool green)
{
    const GiftColours colours = giftColours(green);
    const FigurePath box = FigurePath::rect({12, 4, 56, 42});
    fillLinear(canvas, box, colours.box, {0, 4}, {0, 46});
    canvas.save();
    canvas.clip(box);
    drawGiftDots(canvas);
    canvas.restore();
    // The strips on the box and the lid share these stops and the span from x 35 to 45, so the
    // ribbon's sheen runs on unbroken from one to the other.
    const ColourStops ribbon = Palette::evenly(colours.ribbon);
    fillLinear(canvas, FigurePath::rect({35, 4, 10, 42}), ribbon, {35, 0}, {45, 0});
    // The lid starts at y 44 and covers the upper half of this strip, leaving a shadow 2 units
    // high just under its edge.
    canvas.fill(FigurePath::rect({12, 42, 56, 4}), colours.lidShadow);
    const FigurePath lid = FigurePath::roundedRect({8, 44, 64, 14}, 2.5);
    fillLinear(canvas, lid, colours.lid, {0, 44}, {0, 58});
    fillLinear(canvas, FigurePath::rect({35, 44, 10, 14}), ribbon, {35, 0}, {45, 0});
    // Stroked after the ribbon, which would otherwise hide the outline where it crosses the lid.
    canvas.stroke(lid, colours.lidOutline, 1);
    scaledAt(canvas, {40, 62}, 0.9, [&] { drawBow(canvas, colours.bowFill, colours.bowEdge); });
}

void drawGingerbread(Canvas& canvas)
{
    const QColor dough = rgb(0.82, 0.52, 0.26);
    const QColor rim = rgb(0.55, 0.3, 0.12);
    struct Limb {
        QPointF start;
        QPointF end;
        double width = 0;
    };
    const Limb limbs[] = {
        {{27, 52}, {10, 44}, 14},
        {{45, 52}, {62, 44}, 14},
        {{31, 34}, {23, 10}, 15},
        {{41, 34}, {49, 10}, 15},
    };
    // The rim is the dough's outline: each shape again, 3 pt wider.
    for (const Limb& limb : limbs)
        canvas.stroke(FigurePath::line(limb.start, limb.end), rim, limb.width + 3);
    // Grown by 1.5 on each side to match the strokes: the body's 22, 28, 28 by 30 becomes 20.5,
    // 26.5, 31 by 33. A change to the dough's body or head below needs the same change here.
    canvas.fill(FigurePath::roundedRect({20.5, 26.5, 31, 33}, 12), rim);
    canvas.fill(FigurePath::ellipse({20.5, 52.5, 31, 31}), rim);
    // Dough comes only after all the rims, so no rim line shows where limbs, body and head meet.
    for (const Limb& limb : limbs)
        canvas.stroke(FigurePath::line(limb.start, limb.end), dough, limb.width);
    canvas.fill(FigurePath::roundedRect({22, 28, 28, 30}, 12), dough);
    canvas.fill(FigurePath::ellipse({22, 54, 28, 28}), dough);

    constexpr double icingWidth = 1.8;
    for (const Limb& limb : limbs)
        canvas.stroke(icing(limb.start, limb.end), Palette::snow(), icingWidth);
    FigurePath smile;
    // Angles between pi and two pi lie below the centre with y up, so the mouth sags: its ends are
    // at about y 63.9 and its lowest point at 61.5.
    smile.addArc({36, 67}, 5.5, std::numbers::pi + 0.6, 2 * std::numbers::pi - 0.6, false);
    canvas.stroke(smile, Palette::snow(), icingWidth);
    canvas.fill(FigurePath::ellipse({29, 69.5, 4, 4}), rgb(0.3, 0.15, 0.06));
    canvas.fill(FigurePath::ellipse({39, 69.5, 4, 4}), rgb(0.3, 0.15, 0.06));
    canvas.fill(FigurePath::ellipse({24.9, 63.4, 5.2, 5.2}), rgb(1, 0.5, 0.55, 0.5));
    canvas.fill(FigurePath::ellipse({41.9, 63.4, 5.2, 5.2}), rgb(1, 0.5, 0.55, 0.5));
    const QColor red = rgb(0.9, 0.15, 0.2);
    // Here y is a button's lower edge, and 33.2 centres its width of 5.6 on x 36. The glint sits
    // up and left of the middle.
    for (const auto& [y, colour] : {std::pair{47.2, red}, {39.2, rgb(0.15, 0.6, 0.32)}, {31.2, red}}) {
        canvas.fill(FigurePath::ellipse({33.2, y, 5.6, 5.6}), colour);
        canvas.fill(FigurePath::ellipse({34.4, y + 2.8, 1.6, 1.6}), rgb(1, 1, 1, 0.7));
    }
}

void drawHolly(Canvas& canvas)
{
    const QPointF centre(43, 32);
    struct Leaf {
        double length = 0;
        double turn = 0;
    };
    // The turns form two pairs mirrored about the vertical, since an angle a mirrors to pi - a.
    // The short leaves come after the long ones and the berries last, over the point where all
    // four meet.
    for (const Leaf& leaf : {Leaf{37, std::numbers::pi - 0.35}, {37, 0.35}, {28, -std::numbers::pi / 2 - 0.5},
             {28, -std::numbers::pi / 2 + 0.5}})
        turnedAt(canvas, centre, leaf.turn, [&] { drawHollyLeaf(canvas, leaf.length); });
    for (const QPointF berry : {QPointF(38.5, 36), QPointF(47.5, 36), QPointF(43, 42.5)})
        drawBerry(canvas, berry, 5.6);
}

void drawSantaHat(Canvas& canvas)
{
    FigurePath hat;
    hat.moveTo({16, 20});
    hat.cubicTo({18, 62}, {60, 76}, {76, 48});
    hat.cubicTo({76, 36}, {72, 28}, {72, 20});
    hat.close();
    const ColourStops felt{{0, Palette::lightRed()}, {0.45, Palette::red()}, {1, Palette::darkRed()}};
    fillRadial(canvas, hat, felt, {36, 56}, {44, 36}, 46);
    canvas.stroke(FigurePath::quadCurve({46, 62}, {66, 54}, {66, 34}), rgb(0.4, 0, 0.05, 0.35), 2);

    // The brim reaches from y 6 to 26 and hides the flat lower edge of the felt at 20.
    canvas.fill(FigurePath::roundedRect({8, 6, 74, 20}, 10), Palette::snow());
    // Nine puffs, 8 apart from x 13 to 77, break up the brim's straight edges. The lower row is
    // centred on x at height 7, the upper one 3 further right at 25.
    for (int puff = 0; puff < 9; ++puff) {
        const double x = 13.0 + 8 * puff;
        canvas.fill(FigurePath::ellipse({x - 4.5, 2.5, 9, 9}), Palette::snow());
        canvas.fill(FigurePath::ellipse({x - 1.5, 20.5, 9, 9}), Palette::snow());
    }
    canvas.fill(FigurePath::rect({12, 8, 66, 3}), rgb(0.8, 0.84, 0.9, 0.35));
    // Painted after the felt to cover the hat's tip at (76, 48).
    drawPuffBall(canvas, {78, 47}, 7.5, 4, 8, 8.5, Palette::snow());
    canvas.fill(FigurePath::ellipse({75, 39, 10, 10}), rgb(0.75, 0.8, 0.9, 0.3));
}

std::vector<GlobeFlake> snowGlobeFlakes()
{
    constexpr int count = 26;
    std::uint64_t state = 7;
    std::vector<GlobeFlake> flakes;
    flakes.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The unsigned product wraps at 2^64, which is well defined and part of the generator.
        // Another constant or an extra step would move the flakes.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Each value takes its own bits of the state: four give a radius from 0.8 to 1.8, eight
        // each give x from 10 to 66 and y from 40 to 82. The conversion to double comes before the
        // division, which would otherwise drop the fraction.
        const double radius = double((state >> 16) & 15) / 15 + 0.8;
        const double x = 10 + 56 * double((state >> 40) & 255) / 255;
        const double y = 40 + 42 * double((state >> 24) & 255) / 255;
        flakes.push_back({{x, y}, radius});
    }
    return flakes;
}

void drawSnowGlobe(Canvas& canvas)
{
    const FigurePath glass = FigurePath::ellipse({8, 24, 60, 60});
    fillLinear(canvas, glass, evenStops({rgb(0.82, 0.92, 1), rgb(0.5, 0.72, 0.98)}), {0, 30}, {0, 84});
    canvas.save();
    // The snow is wider than the glass, and a flake may fall in a corner such as (10, 40), about
    // 31.3 from the centre of a globe of radius 30; the clip cuts both off.
    canvas.clip(glass);
    canvas.fill(FigurePath::ellipse({4, 20, 68, 24}), Palette::snow());
    canvas.fill(FigurePath::rect({36, 42, 4, 5}), rgb(0.45, 0.28, 0.14));
    drawLittleTree(canvas,
        {{{{{24, 46}, {52, 46}, {38, 60}}}, {{{27, 54}, {49, 54}, {38, 66}}}, {{{30, 61}, {46, 61}, {38, 72}}}}});
    canvas.fill(starPath({38, 73}, 4, 1.8), Palette::gold());
    for (const GlobeFlake& flake : snowGlobeFlakes())
        canvas.fill(FigurePath::circle(flake.centre, flake.radius), rgb(1, 1, 1, 0.9));
    canvas.restore();
    FigurePath shine;
    // Angles 2.0 to 2.8 lie at the upper left, and radius 24 keeps the shine inside the glass.
    shine.addArc({38, 54}, 24, 2.0, 2.8, false);
    canvas.stroke(shine, rgb(1, 1, 1, 0.6), 3);
    canvas.stroke(glass, rgb(0.55, 0.7, 0.88, 0.8), 1.4);

    // Its top at y 26 overlaps the glass, which ends at 24, so no gap shows between them.
    const FigurePath base = FigurePath::polygon({{8, 4}, {68, 4}, {60, 26}, {16, 26}});
    fillLinear(canvas, base, Palette::atSheenStops(Palette::redSheen()), {8, 0}, {68, 0});
    canvas.save();
    canvas.clip(base);
    // The band is wider than the base and gets its slanted ends from the clip.
    fillLinear(canvas, FigurePath::rect({0, 13, 76, 4}), Palette::evenly(Palette::goldSheen()), {8, 0}, {68, 0});
    canvas.restore();
    canvas.fill(FigurePath::roundedRect({6, 2, 64, 5}, 2), Palette::darkRed());
}

void drawBoat(Canvas& canvas)
{
    // Mast, tree trunk and presents start at y 42 or 43; the hull and the rail, painted later,
    // hide their lower ends.
    canvas.fill(FigurePath::rect({47, 42, 4, 48}), trunkBrown);
    canvas.fill(FigurePath::polygon({{47, 90}, {34, 85.5}, {47, 81}}), rgb(0.15, 0.58, 0.32));

    FigurePath sail;
    sail.moveTo({53, 88});
    sail.quadTo({80, 80}, {86, 60});
    sail.lineTo({53, 60});
    sail.close();
    canvas.fill(sail, Palette::snow());
    canvas.save();
    canvas.clip(sail);
    // Stripes 4.5 high at steps of 9 leave white gaps of equal height; the clip gives them the
    // sail's curved edge.
    for (const double y : {63.0, 72.0, 81.0})
        canvas.fill(FigurePath::rect({50, y, 40, 4.5}), rgb(0.88, 0.14, 0.2));
    canvas.restore();
    canvas.stroke(sail, rgb(0.6, 0.62, 0.68, 0.6), 1);

    canvas.fill(FigurePath::roundedRect({14, 43, 4, 6}, 1), trunkBrown);
    drawLittleTree(
        canvas, {{{{{3, 47}, {29, 47}, {16, 61}}}, {{{6, 55}, {26, 55}, {16, 67}}}, {{{9, 62}, {23, 62}, {16, 73}}}}});
    for (const QPointF bauble : {QPointF(12, 52), QPointF(20, 58)})
        canvas.fill(FigurePath::circle(bauble, 1.6), rgb(1, 0.3, 0.35));
    for (const QPointF bauble : {QPointF(14, 64), QPointF(19, 50)})
        canvas.fill(FigurePath::circle(bauble, 1.6), Palette::gold());
    canvas.fill(starPath({16, 75}, 4.2, 1.9), Palette::gold());

    fillLinear(canvas, FigurePath::rect({60, 43, 18, 14}), evenStops({rgb(0.1, 0.45, 0.25), rgb(0.2, 0.62, 0.36)}),
        {0, 43}, {0, 57});
    canvas.fill(FigurePath::rect({67, 43, 4, 14}), rgb(0.88, 0.14, 0.2));
    scaledAt(canvas, {69, 58}, 0.32, [&] { drawBow(canvas, rgb(0.88, 0.12, 0.18), Palette::darkRed()); });
    fillLinear(canvas, FigurePath::rect({30, 43, 12, 10}), evenStops({rgb(0.7, 0.08, 0.14), rgb(0.92, 0.25, 0.3)}),
        {0, 43}, {0, 53});
    canvas.fill(FigurePath::rect({34.5, 43, 3, 10}), Palette::gold());

    FigurePath hull;
    hull.moveTo({4, 44});
    hull.lineTo({92, 44});
    hull.cubicTo({90, 26}, {82, 10}, {72, 8});
    hull.lineTo({26, 8});
    hull.cubicTo({14, 10}, {6, 26}, {4, 44});
    hull.close();
    const ColourStops paint{{0, rgb(0.62, 0.06, 0.12)}, {0.6, Palette::red()}, {1, Palette::lightRed()}};
    fillLinear(canvas, hull, paint, {0, 8}, {0, 44});
    canvas.save();
    // Both bands are plain rectangles across the full width, shaped to the hull by the clip.
    canvas.clip(hull);
    canvas.fill(FigurePath::rect({0, 27, 96, 5}), Palette::snow());
    canvas.fill(FigurePath::rect({0, 8, 96, 3}), Palette::gold());
    canvas.restore();
    for (const double x : {30.0, 48.0, 66.0}) {
        canvas.fill(FigurePath::circle({x, 18}, 4.6), Palette::gold());
        canvas.fill(FigurePath::circle({x, 18}, 3.2), rgb(0.7, 0.88, 1));
        canvas.fill(FigurePath::circle({x - 1, 19}, 1), rgb(1, 1, 1, 0.8));
    }
    canvas.stroke(hull, Palette::darkRed(), 1.2);
    // The rail spans y 41 to 46.5 and so covers the hull's upper outline at 44.
    canvas.fill(FigurePath::roundedRect({2, 41, 92, 5.5}, 2.7), rgb(0.62, 0.38, 0.2));
    canvas.fill(FigurePath::roundedRect({4, 44, 88, 1.5}, 0.7), rgb(0.8, 0.56, 0.32));
}

} // namespace nivola::decorations
