#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <memory>
#include <vector>

class QPainter;

namespace nivola::kit {

// One layer of a figure: a rectangle in points, y up, that shows a picture, a background and a
// border, and holds sublayers drawn over it in order. Its `bounds` are its own coordinates; it
// stands in its parent's coordinates with its anchor point (a share of its bounds, (0.5, 0.5)
// the middle) at `position`, turned, scaled and moved about that point by `transform`.
// Opacity multiplies down the tree; a hidden layer hides its sublayers too. A layer without a
// parent stands for its figure's whole canvas (see `LayerTree`): its position, anchor point and
// transform are not used.
//
// Each change remembers the layer's place, so that the tree repaints only what changed (see
// `LayerTree::takeChanges`); setting a value a layer already has changes nothing. GUI thread.
class Layer {
public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(QPointF anchorPoint);
    QPointF position() const { return m_position; }
    void setPosition(QPointF position);
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds);
    // Bounds of `frame`'s size at the origin and the position that puts them on `frame` in the
    // parent, as long as the transform leaves them where they are.
    void setFrame(const QRectF& frame);
    const QTransform& transform() const { return m_transform; }
    void setTransform(const QTransform& transform);
    double opacity() const { return m_opacity; }
    // Limited to 0 to 1.
    void setOpacity(double opacity);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    // The picture, stretched over the bounds; its device pixel ratio is the scale it was drawn at.
    // Only the part it draws on counts as the layer's place, so a small picture on a large clear
    // one repaints only itself when it moves or fades.
    const QImage& contents() const { return m_contents; }
    void setContents(const QImage& contents);
    // What of the bounds the layer itself draws on: all of them under a background or a border,
    // else the part its picture draws on, with a pixel of the picture round it for smoothing.
    QRectF drawnExtent() const;
    QColor backgroundColor() const { return m_backgroundColor; }
    // Fills the bounds, with their corners rounded by `cornerRadius`, under the picture.
    void setBackgroundColor(const QColor& colour);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    // A line of `width` inside the edge of the bounds, over the picture and the sublayers.
    void setBorder(const QColor& colour, double width);

    Layer* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Layer>>& sublayers() const { return m_sublayers; }
    // Adds `layer` in front of the other sublayers; returns it.
    template <typename L>
    L& addSublayer(std::unique_ptr<L> layer)
    {
        L& added = *layer;
        insertSublayer(std::move(layer), int(m_sublayers.size()));
        return added;
    }
    // Inserts `layer` at `index` among the sublayers (0 is at the back), limited to the ends.
    void insertSublayer(std::unique_ptr<Layer> layer, int index);
    // Takes this layer out of its parent and hands it back; nothing without a parent.
    std::unique_ptr<Layer> removeFromParent();

    // Maps a point of this layer's coordinates to its parent's.
    QPointF mapToParent(QPointF point) const;

protected:
    // For layers that draw more than a picture: what they draw over it, in their own
    // coordinates (`toCanvas` maps them to the canvas), at the painter's opacity; and the part
    // of their coordinates that takes (which may reach past the bounds).
    virtual void drawMore(QPainter& painter, const QTransform& toCanvas) const;
    virtual QRectF moreExtent() const;
    // Marks the layer as changed, to be repainted where it was and where it is now.
    void markChanged();
    // Sets `member` to `value`, marking the layer as changed when that is a change.
    template <typename T>
    void change(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        markChanged();
    }

private:
    friend class LayerTree;

    // From this layer's coordinates to its parent's.
    QTransform toParent() const;
    // Brings the cached places of this layer and its sublayers up to date where they changed,
    // adding the old and the new places to `changed`. `force`: an ancestor changed.
    void refresh(const QTransform& parentToCanvas, double parentOpacity, bool force, QRegion& changed);
    // Adds the places of this layer and all its sublayers to `area`, as of the last refresh.
    void addPlaces(QRegion& area) const;
    // Adds the places of this layer and all its sublayers to `area`, and forgets them.
    void forgetPlaces(QRegion& area);
    // Paints over the painter's `base` transform, the canvas's own.
    void paint(QPainter& painter, const QRegion& area, const QTransform& base) const;
    void markSublayerChanged();

    QPointF m_anchorPoint{0.5, 0.5};
    QPointF m_position;
    QRectF m_bounds;
    QTransform m_transform;
    double m_opacity = 1.0;
    bool m_hidden = false;
    QImage m_contents;
    QRect m_inked; // the pixels of the picture it draws on
    QColor m_backgroundColor = Qt::transparent;
    double m_cornerRadius = 0.0;
    QColor m_borderColor = Qt::transparent;
    double m_borderWidth = 0.0;

    Layer* m_parent = nullptr;
    std::vector<std::unique_ptr<Layer>> m_sublayers;

    // Kept for painting: the map to the canvas (points, y down), the opacity there and the
    // canvas area drawn, as of the last refresh.
    QTransform m_toCanvas;
    double m_canvasOpacity = 0.0;
    QRect m_place;
    QRegion m_vacated; // places of sublayers taken out since the last refresh
    bool m_changed = true;
    bool m_sublayerChanged = false;
};

} // namespace nivola::kit
