#pragma once

#include "kit/figure/figure_path.h"
#include "trees/layer.h"
#include "trees/tree_look.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::trees {

// The drawing of Christmas trees on a figure canvas (points, y up): the green of a tree, its
// decorations, its light bulbs and their glow, and each ornament and topper on its own. Pure
// drawing, nothing kept: the same look always gives the same picture. Levels are clamped to the
// six sizes before anything is measured by them.
namespace TreeArt {

// One light bulb on a tree, in the tree's points.
struct Bulb {
    QPointF point;
    int colour = 0; // index into `bulbColours`
    int group = 0; // blink group, 0 or 1

    bool operator==(const Bulb&) const = default;
};

// A point where one ornament hangs, in the tree's points.
struct Slot {
    double x = 0;
    double y = 0;

    bool operator==(const Slot&) const = default;
};

// The five light colours.
extern const std::array<QColor, 5> bulbColours;

// Where a tree's foot stands on its canvas, from the canvas's lower-left corner, and the canvas
// that holds the whole tree with any topper.
QPointF canvasFoot(double height, double half);

// The trunk and the tiers. Leaves the canvas moved to the tree's foot.
void drawTree(Canvas& canvas, const std::vector<TreeShape::Tier>& tiers, double height, double half, double trunkTop,
    double trunkHalf);
// Tinsel, unlit bulbs, ornaments and the topper. Leaves the canvas moved to the tree's foot.
void drawTrims(Canvas& canvas, std::optional<TreeTopper> topper, const TreeTrims& trims, std::int64_t level,
    const std::vector<TreeShape::Tier>& tiers, double height, double half);
// The glowing bulbs of blink group `group`, on the tree's canvas.
void drawGlow(Canvas& canvas, int group, std::int64_t level, const std::vector<TreeShape::Tier>& tiers, double height,
    double half);

// The bulbs of a tree: the bottom tier's garland first, each from left to right.
std::vector<Bulb> lights(std::int64_t level, const std::vector<TreeShape::Tier>& tiers);
// The points where ornaments hang: two rows a tier, bottom tier first.
std::vector<Slot> slots(std::int64_t level, const std::vector<TreeShape::Tier>& tiers);
// A garland across every tier, at the share `at` of the way up to the next tier, sagging by
// `sag` of that gap, with points about `spacing` apart: one list of points a tier, bottom first.
std::vector<std::vector<QPointF>> garlands(
    const std::vector<TreeShape::Tier>& tiers, double at, double sag, double spacing);
// The outline of one tier: a rounded tip, bulging flanks and a scalloped hem.
FigurePath tierPath(double hem, double apex, double half);
void drawTinsel(Canvas& canvas, std::int64_t level, const std::vector<TreeShape::Tier>& tiers);

// One ornament of `trim` of size `size`, hanging from the origin; `phase` (0 to 1) picks its
// colour where it has several. Lights and tinsel draw a bauble.
void drawTrim(Canvas& canvas, TreeTrim trim, double size, double phase);
// One topper of size `size` standing on the origin.
void drawTopper(Canvas& canvas, TreeTopper topper, double size);
// A bell hanging from (0, `top`), and a five-pointed golden star.
void drawBell(Canvas& canvas, double top, double size);
void drawStar(Canvas& canvas, double x, double y, double radius);
// The garland icon of the tinsel trim, for a square of `size`.
void drawTinselIcon(Canvas& canvas, double size);

// The decoration picker's Christmas-tree tile: the smallest tree with a star, baubles and its
// first group of lights lit, at two pixels per point (transparent where it cannot be drawn); the
// same image on every call. GUI thread only.
const QImage& tileIcon();

} // namespace TreeArt

} // namespace nivola::trees
