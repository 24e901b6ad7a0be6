#pragma once

#include "deskkit/layer.h"
#include "kit/figure/figure_window.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

namespace nivola::kit {
class LayerTree;
} // namespace nivola::kit

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::deskkit {

class PressWatch;

// Where a desk figure stands, which picks the level of its window.
enum class FigurePlace {
    // A screen's bottom or a dock: in front of the windows, just above the desktop while desk things
    // stay behind them.
    ground,
    windowTop, // another window's top: in front of the windows even while desk things stay behind them
    overFigures, // the clickable rectangle over a snowman: one level above the desk things
    desktop, // a decoration: just above the desktop, behind every application window
    overDock, // a decoration whose drawing overlaps a dock's band: just above the dock
};

// The level (see `figureLevel`) of a figure's window at `place`.
int deskFigureLevel(FigurePlace place, bool thingsBehindWindows);

// The desk window of one figure, as every desk figure's panel drives it: stood at the level of
// its place, moved in global points, cut out where windows lie in front of it, taking the pointer
// only over the figure, telling its owner of left presses and showing the closed hand while the
// figure is dragged. GUI thread.
class DeskFigurePanel {
public:
    // `tree`, the services and `space` outlive the panel. The window starts at the level of
    // `place`, not shown, passing every click through.
    DeskFigurePanel(LayerTree& tree, const FigureWindow::Services& services, const CoordinateSpace& space,
        FigurePlace place, bool thingsBehindWindows);
    ~DeskFigurePanel(); // closes the window
    DeskFigurePanel(const DeskFigurePanel&) = delete;
    DeskFigurePanel& operator=(const DeskFigurePanel&) = delete;

    // Stands the window at the level of `place`; reaches the window system only when it changes.
    void setPlace(FigurePlace place, bool thingsBehindWindows);
    FigurePlace place() const { return m_place; }
    int level() const { return m_level; }

    // Repaints what changed in the tree, then puts the window's bottom-left corner at `origin`
    // (global points, y up).
    void commit();
    void moveTo(QPointF origin);
    // Shows the window when it is not shown.
    void show();
    // In front of the other windows at its level, without activating the program.
    void raise();

    // Cuts out `covers` (global points, y up) where the window really stands, whole points from
    // where it was asked to; reaches the window only when the holes change.
    void cutOut(const std::vector<QRectF>& covers);
    // The part cut away under the covers (canvas points, y up).
    const QPainterPath& cutOut() const { return m_cutOut; }

    // Whether the figure shows at `global` (global points, y up) where its window stands: drawn
    // there at least `shownAlpha` opaque, outside the cut-out. Only what shows under the pointer
    // may take it, so that a press goes to the figure drawn there, the topmost of those.
    bool showsAt(QPointF global);
    static constexpr double shownAlpha = 0.25;
    // The same for `tree` drawn on `canvas` (global points, y up), less `cutOut` (canvas points,
    // y up).
    static bool showsAt(LayerTree& tree, const QRectF& canvas, const QPainterPath& cutOut, QPointF global);

    // The part that takes the pointer: `shape` (canvas points, y up) less the cut-out; empty
    // passes every click through. Reaches the window only when it changes.
    void setInputShape(const QPainterPath& shape);
    const QPainterPath& inputShape() const { return m_inputShape; }

    // Calls the owner's callbacks, read when the left button goes down and up on the window.
    // Both outlive the panel.
    void watchPresses(const std::function<void()>& pressed, const std::function<void()>& released);
    // The closed hand over the figure while the user drags it, the desktop's own cursor otherwise.
    void setGrabbing(bool grabbing);

    // Takes no pointer from now on until the input shape is set again, and fades to `opacity`
    // (0 to 1) over `seconds`.
    void fadeTo(double opacity, double seconds);

    FigureWindow& window() { return m_window; }
    const FigureWindow& window() const { return m_window; }

private:
    LayerTree& m_tree;
    const CoordinateSpace& m_space;
    FigurePlace m_place;
    int m_level;
    FigureWindow m_window;
    std::unique_ptr<PressWatch> m_presses;
    QPainterPath m_cutOut;
    QPainterPath m_inputShape;
};

} // namespace nivola::deskkit
