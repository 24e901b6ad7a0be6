#pragma once

#include "deskkit/desk_figure_panel.h"
#include "kit/figure/layer_tree.h"
#include "visitors/gift/gift.h"
#include "visitors/layer.h"

#include <functional>

namespace nivola::kit {
class Layer;
} // namespace nivola::kit

namespace nivola::visitors {

// The window a gift lies in: its 68-point square, in front of the windows, or just above the
// desktop when desk things stayed behind windows as it was made. It takes the pointer over its
// square only while it shows, with the pointing hand, the closed hand while dragged, and never
// the focus. GUI thread.
class GiftPanel {
public:
    GiftPanel(Gift::Look look, const FigureWindow::Services& services, const CoordinateSpace& space);

    void show(const Gift::Frame& frame);
    // The closed hand while the gift is dragged, the pointing hand otherwise.
    void setGrabbing(bool grabbing);
    void close();
    // The left button went down and up on the square.
    std::function<void()> pressed;
    std::function<void()> released;

    bool takesPointer() const { return !m_panel.inputShape().isEmpty(); }
    DeskFigurePanel& figure() { return m_panel; }
    LayerTree& tree() { return m_tree; }

private:
    LayerTree m_tree;
    DeskFigurePanel m_panel;
    std::function<void()> m_pressed;
    std::function<void()> m_released;
    Layer* m_halo = nullptr;
    Layer* m_box = nullptr;
    double m_alpha = -1;
    bool m_visible = false;
    bool m_grabbing = false;
};

} // namespace nivola::visitors
