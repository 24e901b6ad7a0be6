#pragma once

#include "deskkit/desk_figure_panel.h"
#include "kit/figure/layer_tree.h"
#include "visitors/layer.h"
#include "visitors/wishes/wish_trip.h"

#include <QRectF>
#include <array>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::visitors {

// The note, the present and the sparks of a wish's trip, in one click-through window in front
// of the windows that covers only what shows in each frame and a little room around it, moved
// and resized as they move. GUI thread.
class WishStage {
public:
    // The note reads `words`.
    WishStage(const QString& words, const FigureWindow::Services& services, const CoordinateSpace& space);

    // Lays the scene's note, present and sparks out; orders the window out when none shows.
    void show(const WishTrip::Scene& scene);
    void hide();
    bool visible() const { return m_visible; }
    // Where the window stands (global points, y up), empty while it is out.
    QRectF frame() const { return m_visible ? m_frame : QRectF(); }
    FigureWindow& window() { return m_panel.window(); }

private:
    LayerTree m_tree;
    DeskFigurePanel m_panel;
    Layer* m_note = nullptr;
    Layer* m_present = nullptr;
    std::array<Layer*, WishTrip::sparkLayers> m_sparks{};
    QRectF m_frame;
    bool m_visible = false;
};

} // namespace nivola::visitors
