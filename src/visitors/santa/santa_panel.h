#pragma once

#include "deskkit/desk_figure_panel.h"
#include "kit/figure/layer_tree.h"
#include "visitors/layer.h"
#include "visitors/santa/santa.h"

#include <array>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::visitors {

// The window one part of Santa's team shows in: click-through, in front of the windows, or just
// above the desktop when `thingsBehindWindows` as it was made. Its layers are the
// team, the arm, three reindeer and their twelve legs, posed every frame. GUI thread.
class SantaPanel {
public:
    SantaPanel(const FigureWindow::Services& services, const CoordinateSpace& space, bool thingsBehindWindows);

    // Shows the piece of the pose's team over its frame, or orders the panel out without one.
    void show(const std::optional<Santa::Piece>& piece, const Santa::Pose& pose);
    void hide();
    bool visible() const { return m_visible; }
    LayerTree& tree() { return m_tree; }
    FigureWindow& window() { return m_panel.window(); }

private:
    LayerTree m_tree;
    DeskFigurePanel m_panel;
    Layer* m_team = nullptr;
    Layer* m_arm = nullptr;
    std::array<Layer*, 3> m_deer{};
    std::array<Layer*, 12> m_legs{};
    bool m_visible = false;
    double m_alpha = -1;
};

} // namespace nivola::visitors
