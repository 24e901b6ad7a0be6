#pragma once

#include "deskkit/desk_figure_panel.h"
#include "kit/figure/layer_tree.h"
#include "visitors/layer.h"
#include "visitors/snowplough/snowplough.h"

#include <array>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::visitors {

// The click-through window the snowplough shows in: only as large as the part of the plough on
// its screen, the whole vehicle laid out inside it. Its layers are the vehicle, four wheels that
// turn and the beacon that blinks. GUI thread.
class SnowploughPanel {
public:
    SnowploughPanel(const FigureWindow::Services& services, const CoordinateSpace& space);

    // Poses the plough; without a pose the panel is ordered out.
    void show(const std::optional<Snowplough::Pose>& pose);
    void hide();
    // A drive arrives: the window takes the level the settings ask for now and comes to the front.
    void arrive();
    bool visible() const { return m_visible; }
    double turned() const { return m_turned; }
    LayerTree& tree() { return m_tree; }
    FigureWindow& window() { return m_panel.window(); }

private:
    LayerTree m_tree;
    DeskFigurePanel m_panel;
    Layer* m_vehicle = nullptr;
    Layer* m_beacon = nullptr;
    std::array<Layer*, 4> m_wheels{};
    double m_turned = 0;
    bool m_visible = false;
    double m_alpha = -1;
};

} // namespace nivola::visitors
