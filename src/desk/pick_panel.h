#pragma once

#include "desk/layer.h"
#include "deskkit/desk_figure_panel.h"
#include "kit/figure/figure_window.h"
#include "kit/figure/layer_tree.h"

#include <QRectF>
#include <functional>

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::desk {

// A clickable rectangle over a snowman that can be picked as cargo, one level above the balls.
// It draws nothing and takes the pointer everywhere inside. GUI thread.
class PickPanel {
public:
    // The services and `space` outlive the panel. It starts hidden, at the level the
    // process-wide "things behind windows" setting gives.
    PickPanel(const FigureWindow::Services& services, const CoordinateSpace& space);
    ~PickPanel(); // closes the window
    PickPanel(const PickPanel&) = delete;
    PickPanel& operator=(const PickPanel&) = delete;

    // Covers `frame` (global points, y up) from now on; nothing happens when it already does.
    void place(const QRectF& frame);
    bool isShown() const;
    // Shows the panel in front of its level, without activating the program.
    void show();
    // Stands the panel one level above the balls; called when the setting changes.
    void applyLevel(bool thingsBehindWindows);

    // The left button went down over the panel, and up again.
    std::function<void()> pressed;
    std::function<void()> released;

    int level() const { return m_figure.level(); }
    QRectF frame() const { return m_frame; }
    const FigureWindow& window() const { return m_figure.window(); }

private:
    LayerTree m_tree;
    DeskFigurePanel m_figure;
    QRectF m_frame;
};

} // namespace nivola::desk
