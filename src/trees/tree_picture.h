#pragma once

#include "kit/figure/layer.h"
#include "trees/layer.h"

#include <QImage>
#include <QRectF>
#include <array>

namespace nivola::trees {

class TreePicture;

// The whole tree flattened into one picture a blink state, drawn while the rig turns or scales
// the tree: one resampled picture a frame costs a quarter of four.
struct FlatTree {
    std::array<QImage, 2> lit; // the tree with the glow of blink group 0, of group 1
    QImage unlit; // the tree without glow, when it has no lights
    QRectF frame; // where the flattened pictures stand, in the rig's points
    int shown = 0; // the blink group showing, or another value for none
    const TreePicture* decor = nullptr; // drawn with the green when the flattened pictures do not serve
};

// One of a tree's pictures as a layer of the view's rig. Upright and full size it draws its own
// picture, pixel for pixel; turned or scaled, the green draws the flattened tree, without
// smoothing (the tree is moving), and the others draw nothing. GUI thread.
class TreePicture final : public Layer {
public:
    // `picture` standing on `frame` (the rig's points); a null picture draws nothing.
    void setPicture(const QImage& picture, const QRectF& frame);
    const QImage& picture() const { return m_picture; }
    // Where the picture stands, in the rig's points.
    QRectF frame() const { return m_frame; }
    // Makes this the layer that draws the whole tree while it moves; `flat` outlives the layer.
    void drawWhileMoving(const FlatTree& flat);

protected:
    void drawMore(QPainter& painter, const QTransform& toCanvas) const override;
    QRectF moreExtent() const override;

private:
    void drawPicture(QPainter& painter, const QTransform& toCanvas) const;
    // A rectangle of the rig's points in the layer's own.
    QRectF inOwnPoints(const QRectF& rig) const;

    QImage m_picture;
    QRectF m_frame; // in the rig's points
    const FlatTree* m_flat = nullptr;
};

} // namespace nivola::trees
