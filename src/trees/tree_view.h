#pragma once

#include "kit/figure/layer_tree.h"
#include "trees/layer.h"
#include "trees/tree_look.h"
#include "trees/tree_picture.h"

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QTransform>
#include <array>
#include <functional>
#include <optional>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::trees {

// A tree's pictures in a small tree of layers: the owner tilts and grows the tree by turning and
// scaling one layer, the rig, about the foot, and blinks its lights by showing one of two glow
// pictures, without drawing anything again. The pictures are drawn only by `show`. GUI thread.
class TreeView {
public:
    TreeView();
    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;

    // Called when the left button goes down on the tree, and when it comes up again.
    std::function<void()> pressed;
    std::function<void()> released;

    // The tree's canvas in points, and its foot on that canvas (points, y up); both set by the
    // owner before `show`.
    QSizeF size;
    QPointF base;

    // Lays the layers out for `size` and `base`, with the rig upright and full size, and draws
    // the tree's four pictures at `scale` pixels a point: the green (trunk and tiers), the decor
    // (tinsel, unlit bulbs, ornaments, topper) and the glow of each blink group (empty without
    // lights). Which glow shows is left as it was. A canvas or scale that makes no picture leaves
    // the layers empty.
    void show(const TreeShape& shape, std::optional<TreeTopper> topper, const TreeTrims& trims, double scale);
    // Shows the glow of blink group `group` (0 or 1) and hides the other; any other value hides
    // both.
    void blink(int group);

    // The rig's transform for a tree turned by `tilt` radians (anticlockwise) and grown to
    // `scale` about its foot.
    static QTransform rigTransform(double tilt, double scale);

    // The layer carrying the whole tree, anchored at the foot, and its pictures, back to front.
    Layer& rig() { return *m_rig; }
    const Layer& rig() const { return *m_rig; }
    const TreePicture& green() const { return *m_green; }
    const TreePicture& decor() const { return *m_decor; }
    const TreePicture& lit(int group) const { return *m_lit[group == 0 ? 0 : 1]; }

    // Where the tree takes the pointer (canvas points, y up): the outline of the tree as last
    // shown, with its margin, under the rig's transform. Empty before the first `show`.
    QPainterPath outline() const;

    LayerTree& layers() { return m_layers; }

private:
    // Lays the pictures over each other for the tree's moves.
    void flattenPictures(double scale);

    LayerTree m_layers;
    Layer* m_rig = nullptr;
    TreePicture* m_green = nullptr;
    TreePicture* m_decor = nullptr;
    std::array<TreePicture*, 2> m_lit{};
    FlatTree m_flat;
    QPainterPath m_outline; // rig points, y up, as of the last show
};

} // namespace nivola::trees
