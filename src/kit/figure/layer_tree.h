#pragma once

#include "kit/figure/figure_surface.h"
#include "kit/figure/layer.h"
#include "kit/layer.h"

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSizeF>

class QPainter;

namespace nivola::kit {

// A figure's layers and the canvas they are painted on: the root layer's bounds, in points with
// y up, shown on a canvas (a window, an image) of their size with y down. The owner changes the
// layers once per tick, then takes the canvas area that changed and repaints just that. GUI
// thread.
//
// A figure's pictures are painted on a `Canvas` at the screen's scale when it is made or its look
// or size changes, and handed to layers as their contents; a tick moves, turns, scales, fades or
// hides layers (from keyframe tracks, tweens and springs at the clock's time) and steps their
// emitters. So a frame costs the repaint of what changed, not the figure's drawing, and a still
// figure costs nothing.
class LayerTree final : public FigureSurface {
public:
    // Qt hands a fill of 96 spans or more to its thread pool, whose hand-off costs a figure's
    // small pictures more than drawing them: canvases are painted in bands of fewer device rows.
    static constexpr int bandRows = 80;

    LayerTree() = default;
    LayerTree(const LayerTree&) = delete;
    LayerTree& operator=(const LayerTree&) = delete;

    Layer& root() { return m_root; }
    const Layer& root() const { return m_root; }
    // The canvas in points.
    QSizeF size() const override { return m_root.bounds().size(); }

    bool hasChanges() const override;
    // Where the changed layers were and where they are now.
    QRegion takeChanges() override;
    // The union of the visible layers' places, which reach a point past their edges.
    QRegion drawnArea() override;
    void paint(QPainter& painter, const QRegion& area) override;
    // Paints the layers that reach into `area` over what the painter's device holds there.
    void paintOver(QPainter& painter, const QRegion& area);
    // The whole canvas as a picture at `scale` pixels a point.
    QImage image(double scale);
    // How opaque the canvas is drawn over the whole point that holds `point` (points, y up): 0
    // where nothing shows, 1 where it is drawn solid.
    double alphaAt(QPointF point);

private:
    void refresh();
    void paintBands(QPainter& painter, const QRegion& area, bool clear);

    Layer m_root;
    QRegion m_pending; // changes seen by a paint but not yet taken
};

} // namespace nivola::kit
