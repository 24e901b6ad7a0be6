#pragma once

#include "kit/figure/figure_window.h"
#include "kit/figure/layer_tree.h"

#include <QRectF>
#include <functional>
#include <memory>

namespace nivola {

class CoordinateSpace;
class PressWatch;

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

    static int levelFor(bool thingsBehindWindows);
    int level() const { return m_level; }
    QRectF frame() const { return m_frame; }
    const FigureWindow& window() const { return *m_window; }

private:
    const CoordinateSpace& m_space;
    LayerTree m_tree;
    std::unique_ptr<FigureWindow> m_window;
    std::unique_ptr<PressWatch> m_presses;
    int m_level = 0;
    QRectF m_frame;
};

} // namespace nivola
