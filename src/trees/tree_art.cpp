/*
 * Draws a tree with y pointing up and every measure taken from the tree's foot. The three public
 * drawing steps, drawTree, drawTrims and drawGlow, each move the canvas to the foot and leave it
 * there, so a caller has to save and restore around a step when another follows on the same
 * canvas. Positions come from two calculations on the tiers: garlands, which feeds the tinsel and
 * lights, and slots, which feeds the ornaments. Unlit and glowing bulbs meet at the same points
 * because both ask lights with the same level and tiers.
 */
#include "trees/tree_art.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "trees/layer.h"
#include "trees/tree_pieces.h"

#include <algorithm>
#include <cmath>

namespace nivola::trees::TreeArt {

namespace {

// The picker's tile is drawn at two pixels per point.
constexpr double tileScale = 2;

// Each tier's shadow falls on the tiers below it.
constexpr QPointF tierShadowOffset(0, -2.5);
constexpr double tierShadowBlur = 7;

double ornamentSize(std::int64_t level)
{
    return TreeShape::ornamentSize(level);
}

// From the tier's hem up to where the next tier starts (past the apex for the top tier, by
// `topShare` of its height back down).
double gapAbove(const std::vector<TreeShape::Tier>& tiers, std::size_t i, double topShare)
{
    const TreeShape::Tier& tier = tiers[i];
    // The top tier has no neighbour, so its gap is (1 - topShare) of its own height: hem 100, apex
    // 200 and share 0.4 give 160 - 100 = 60.
    const double next = i + 1 < tiers.size() ? tiers[i + 1].hem : tier.apex - topShare * (tier.apex - tier.hem);
    return next - tier.hem;
}

// The tier's half width at height y, as a share of its half width at the hem.
double widthShare(const TreeShape::Tier& tier, double y)
{
    // Treats the tier as a straight cone: hem 0, apex 100 and y 25 give 0.75. The clamp holds
    // heights below the hem at full width and heights above the apex at zero. The apex must differ
    // from the hem.
    return std::clamp((tier.apex - y) / (tier.apex - tier.hem), 0.0, 1.0);
}

void moveToFoot(Canvas& canvas, double height, double half)
{
    const QPointF foot = canvasFoot(height, half);
    canvas.translate(foot.x(), foot.y());
}

void drawTrunk(Canvas& canvas, double trunkTop, double trunkHalf)
{
    // The height counts from -3, so the trunk ends 11 above trunkTop. The tiers are painted later
    // and cover whatever they overlap.
    const FigurePath trunk
        = FigurePath::roundedRect(QRectF(-trunkHalf, -3, 2 * trunkHalf, trunkTop + 14), 0.4 * trunkHalf);
    fillWithGradient(canvas, trunk, {{-trunkHalf, 0}, {trunkHalf, 0}}, rgb(0.68, 0.46, 0.29), rgb(0.54, 0.34, 0.2));
}

void drawTier(Canvas& canvas, const TreeShape::Tier& tier, bool castsShadow)
{
    const FigurePath outline = tierPath(tier.hem, tier.apex, tier.half);
    if (castsShadow)
        canvas.setShadow(tierShadowOffset, tierShadowBlur, rgb(0.03, 0.22, 0.17, 0.42));
    // The flat silhouette is what casts the shadow; it is cleared at once so the gradients painted
    // over it cast none.
    canvas.fill(outline, rgb(0.16, 0.52, 0.38));
    canvas.clearShadow();

    const double tall = tier.apex - tier.hem;
    canvas.save();
    canvas.clip(outline);
    canvas.drawLinearGradient({{0, rgb(0.5, 0.84, 0.56)}, {0.55, rgb(0.26, 0.67, 0.45)}, {1, rgb(0.15, 0.5, 0.38)}},
        {{0, tier.apex}, {0, tier.hem - 0.05 * tall}});
    const QPointF light(-0.3 * tier.half, tier.hem + 0.62 * tall);
    canvas.drawRadialGradient({{0, rgb(1, 1, 0.9, 0.3)}, {1, rgb(1, 1, 0.9, 0)}}, {light, 0, light, 0.75 * tier.half});
    canvas.restore();
}

// The chosen trims that hang in slots, in case order.
std::vector<TreeTrim> ornamentsOf(const TreeTrims& trims)
{
    std::vector<TreeTrim> hung;
    for (const TreeTrim trim : trims) {
        // Lights and tinsel are drawn along garlands by drawTrims, so they take no slot here.
        if (trim != TreeTrim::lights && trim != TreeTrim::tinsel)
            hung.push_back(trim);
    }
    return hung;
}

void drawOrnaments(
    Canvas& canvas, const std::vector<TreeTrim>& hung, std::int64_t level, const std::vector<TreeShape::Tier>& tiers)
{
    const std::vector<Slot> places = slots(level, tiers);
    // With no kinds, kinds - 1 would wrap round and the modulo below would divide by zero.
    if (hung.empty() || places.empty())
        return;
    const double o = ornamentSize(level);
    const std::size_t kinds = hung.size();
    // With one kind about half the slots are dressed, with four or more all of them.
    const double density = std::min(0.55 + 0.15 * double(kinds - 1), 1.0);
    std::size_t placed = 0;
    for (std::size_t s = 0; s < places.size(); ++s) {
        // A slot is dressed only when the running total s * density passes a whole number, which
        // spreads the gaps evenly. At 0.55 the totals are 0.55, 1.1, 1.65, 2.2, so slots 1 and 3
        // are dressed and 0 and 2 skipped.
        if (std::floor(double(s + 1) * density) <= std::floor(double(s) * density))
            continue;
        // Counts dressed slots, not all slots, so the kinds take strict turns even where slots are
        // skipped.
        const TreeTrim trim = hung[placed % kinds];
        canvas.save();
        canvas.translate(places[s].x, places[s].y);
        if (trim == TreeTrim::candy)
            canvas.rotate(placed % 2 == 0 ? 0.14 : -0.14);
        drawTrim(canvas, trim, o, double(placed % 4) * 0.25);
        canvas.restore();
        ++placed;
    }
}

} // namespace

const std::array<QColor, 5> bulbColours{
    rgb(1.0, 0.86, 0.55), rgb(1.0, 0.62, 0.42), rgb(1.0, 0.93, 0.72), rgb(0.98, 0.5, 0.48), rgb(1.0, 0.8, 0.4)};

QPointF canvasFoot(double height, double half)
{
    // The x value is half the canvas width as well: height 100 and half 40 give 16 + 40 + 26 = 82,
    // for a canvas 164 wide.
    return {0.16 * height + half + 26, 8};
}

FigurePath tierPath(double hem, double apex, double half)
{
    const double c = 0.12 * half;
    const double d = apex - hem;
    const double yh = hem + 0.05 * d;
    FigurePath path;
    const QPointF start(-0.7 * c, apex - 0.5 * c);
    path.moveTo(start);
    // The control point lies above the apex, but the curve peaks at apex - 0.125 * c, so the
    // rounded tip stays just under it.
    path.quadTo(QPointF(0, apex + 0.25 * c), QPointF(0.7 * c, apex - 0.5 * c));
    path.cubicTo(QPointF(0.42 * half, apex - 0.42 * d), QPointF(0.98 * half, hem + 0.32 * d), QPointF(half, yh));
    // One scallop for each 17 points of half width, at least three: half 40 gives 3, half 100
    // gives 5, each 40 wide. The last one ends at -half, where the left flank begins.
    const int scallops = std::max(int(half / 17), 3);
    double from = half;
    for (int k = 1; k <= scallops; ++k) {
        const double x = half - k * 2 * half / scallops;
        const double span = from - x;
        // The curve dips three quarters of the way to its control points, 0.345 of the span below
        // yh: 13.8 for a span of 40.
        path.cubicTo(
            QPointF(from + 0.04 * span, yh - 0.46 * span), QPointF(x - 0.04 * span, yh - 0.46 * span), QPointF(x, yh));
        from = x;
    }
    path.cubicTo(QPointF(-0.98 * half, hem + 0.32 * d), QPointF(-0.42 * half, apex - 0.42 * d), start);
    path.close();
    return path;
}

void drawTree(Canvas& canvas, const std::vector<TreeShape::Tier>& tiers, double height, double half, double trunkTop,
    double trunkHalf)
{
    moveToFoot(canvas, height, half);
    drawTrunk(canvas, trunkTop, trunkHalf);
    // Goes from the bottom up so that each tier overlaps the one beneath; the lowest has no tier
    // below to shade.
    for (std::size_t i = 0; i < tiers.size(); ++i)
        drawTier(canvas, tiers[i], i > 0);
}

std::vector<std::vector<QPointF>> garlands(
    const std::vector<TreeShape::Tier>& tiers, double at, double sag, double spacing)
{
    std::vector<std::vector<QPointF>> all;
    all.reserve(tiers.size());
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        const TreeShape::Tier& tier = tiers[i];
        const double gap = gapAbove(tiers, i, 0.4);
        const double y = tier.hem + at * gap;
        const double e = widthShare(tier, y) * tier.half * 0.9;
        const double span = 2 * e;
        // Whole steps, at least three, so the real spacing is usually a little wider: span 100 at
        // spacing 12 gives 8 steps of 12.5 and 9 points. The spacing must be above zero.
        const int n = std::max(int(span / spacing), 3);
        std::vector<QPointF> points;
        points.reserve(std::size_t(n) + 1);
        for (int j = 0; j <= n; ++j) {
            const double t = double(j) / n;
            // u runs from -1 to 1, so 1 - u * u is 0 at both ends and 1 in the middle. A gap of 50
            // with sag 0.3 hangs 15 lower at the centre.
            const double u = 2 * t - 1;
            points.emplace_back(t * span - e, y - gap * sag * (1 - u * u));
        }
        all.push_back(std::move(points));
    }
    return all;
}

std::vector<Bulb> lights(std::int64_t level, const std::vector<TreeShape::Tier>& tiers)
{
    std::vector<Bulb> bulbs;
    for (const auto& garland : garlands(tiers, 0.42, 0.3, 1.7 * ornamentSize(level))) {
        for (std::size_t j = 0; j < garland.size(); ++j) {
            // This count already includes the earlier bulbs of this garland, so colours advance by
            // two: the first garland runs 0, 2, 4, 1, 3, 0. The blink group restarts at 0 on each
            // tier.
            const int before = int(bulbs.size());
            bulbs.push_back({garland[j], int((j + std::size_t(before)) % bulbColours.size()), int(j % 2)});
        }
    }
    return bulbs;
}

std::vector<Slot> slots(std::int64_t level, const std::vector<TreeShape::Tier>& tiers)
{
    const double o = ornamentSize(level);
    std::vector<Slot> all;
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        const TreeShape::Tier& tier = tiers[i];
        const double gap = gapAbove(tiers, i, 0.35);
        for (const int row : {0, 1}) {
            const double rowY = tier.hem + (row == 0 ? 0.12 : 0.62) * gap + 1.2 * o;
            // Ornaments hang down from their point, so the width is measured one ornament size
            // lower; 0.74 keeps the row in from the flanks.
            const double e = widthShare(tier, rowY - o) * tier.half * 0.74;
            const double span = 2 * e;
            // Counts spaces, not ornaments. With o = 10 and span 100, n is 2 and the step 50: the
            // lower row hangs at -50, 0 and 50, the upper at -25 and 25.
            int n = int(span / (3.6 * o));
            double offset = 0;
            if (row == 0) {
                n = std::max(n, 1);
            } else if (n < 1) {
                // Too narrow for a row: one in the middle, when there is room for it.
                if (e > o)
                    all.push_back({0, rowY});
                continue;
            } else {
                offset = span / n / 2; // staggered against the row below
            }
            const double step = span / n;
            for (int j = 0; j <= n; ++j) {
                const double x = j * step - e + offset;
                // Drops the staggered row's last point, which falls past the edge; the 0.1 keeps
                // end points that rounding pushes slightly out.
                if (std::abs(x) <= e + 0.1)
                    all.push_back({x, rowY});
            }
        }
    }
    return all;
}

void drawTinsel(Canvas& canvas, std::int64_t level, const std::vector<TreeShape::Tier>& tiers)
{
    const double r = 0.17 * ornamentSize(level);
    // Asking for 1.7 radii between beads, less than their diameter, makes neighbours normally
    // overlap into a rope.
    for (const auto& garland : garlands(tiers, 0.74, 0.28, 1.7 * r)) {
        for (std::size_t j = 0; j < garland.size(); ++j) {
            disc(canvas, garland[j], r, tinselBead(j));
            disc(canvas, garland[j] + QPointF(-0.3 * r, 0.3 * r), 0.3 * r, rgb(1.0, 0.96, 0.8, 0.8));
        }
    }
}

void drawTrims(Canvas& canvas, std::optional<TreeTopper> topper, const TreeTrims& trims, std::int64_t level,
    const std::vector<TreeShape::Tier>& tiers, double height, double half)
{
    moveToFoot(canvas, height, half);
    if (trims.contains(TreeTrim::tinsel))
        drawTinsel(canvas, level, tiers);
    if (trims.contains(TreeTrim::lights)) {
        const double radius = 0.2 * ornamentSize(level);
        for (const Bulb& bulb : lights(level, tiers)) {
            const QColor& c = bulbColours[std::size_t(bulb.colour)];
            disc(canvas, bulb.point, radius, rgb(0.82 * c.redF(), 0.74 * c.greenF(), 0.6 * c.blueF()));
        }
    }
    drawOrnaments(canvas, ornamentsOf(trims), level, tiers);
    if (topper) {
        const double s = TreeShape::topperSize(level);
        // Without tiers the topper goes by the tree's height; either way it sinks 15% of its size,
        // 3 points for a size of 20.
        const double top = tiers.empty() ? height : tiers.back().apex;
        canvas.save();
        canvas.translate(0, top - 0.15 * s);
        drawTopper(canvas, *topper, s);
        canvas.restore();
    }
}

void drawGlow(Canvas& canvas, int group, std::int64_t level, const std::vector<TreeShape::Tier>& tiers, double height,
    double half)
{
    moveToFoot(canvas, height, half);
    // Larger than the 0.2 radius of the unlit bulb, so the lit disc covers it completely.
    const double x = 0.27 * ornamentSize(level);
    for (const Bulb& bulb : lights(level, tiers)) {
        if (bulb.group != group)
            continue;
        const QColor& c = bulbColours[std::size_t(bulb.colour)];
        canvas.drawRadialGradient(
            {{0, rgb(c.redF(), c.greenF(), c.blueF(), 0.65)}, {1, rgb(c.redF(), c.greenF(), c.blueF(), 0)}},
            {bulb.point, 0, bulb.point, 4 * x});
        disc(canvas, bulb.point, x, rgb(c.redF() + 0.3, c.greenF() + 0.3, c.blueF() + 0.3));
    }
}

const QImage& tileIcon()
{
    static const QImage picture = [] {
        const TreeShape shape(1);
        // Twice foot.x as width centres the tree. The room above the tip is 66 points for level 1:
        // (5 + 15) * 2.4 + 18.
        const QPointF foot = canvasFoot(shape.height, shape.half);
        // Room above the tip for the star, as a tree's own canvas has.
        const QSizeF size(2 * foot.x(), shape.height + foot.y() + ((double(shape.level) * 5 + 15) * 2.4 + 18));
        Canvas canvas(size, tileScale);
        canvas.save();
        drawTree(canvas, shape.tiers, shape.height, shape.half, shape.trunkTop, shape.trunkHalf);
        canvas.restore();
        // Without the restore before this, moving to the foot again would shift the trims off the
        // tree.
        canvas.save();
        drawTrims(canvas, TreeTopper::star, {TreeTrim::baubles, TreeTrim::lights}, shape.level, shape.tiers,
            shape.height, shape.half);
        canvas.restore();
        drawGlow(canvas, 0, shape.level, shape.tiers, shape.height, shape.half);
        QImage image = canvas.takeImage();
        if (image.isNull()) {
            image = QImage(int(std::ceil(size.width() * tileScale)), int(std::ceil(size.height() * tileScale)),
                QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(tileScale);
            image.fill(Qt::transparent);
        }
        return image;
    }();
    return picture;
}

} // namespace nivola::trees::TreeArt
