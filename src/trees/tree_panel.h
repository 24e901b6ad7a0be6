#pragma once

#include "deskkit/desk_board_panel.h"
#include "trees/layer.h"
#include "trees/tree_view.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace nivola::deskkit {
class DeskBoards;
} // namespace nivola::deskkit

namespace nivola::trees {

// A standing tree's place on the desk: it shows its `TreeView` on the board of its screen, in
// front of the other windows or, while desk things go behind windows, just above the desktop
// (chosen when it is made); it takes the pointer only over the tree's outline and only while its
// owner says so, shows nothing where other windows lie in front of the tree, and fades through
// its layers' opacity. GUI thread.
class TreePanel {
public:
    // Smaller moves and resizes of the panel are not worth a window change.
    static constexpr double frameSlack = 0.2;

    // The boards outlive the panel, which shows nothing until it is laid out.
    explicit TreePanel(DeskBoards& boards);
    ~TreePanel(); // leaves its board
    TreePanel(const TreePanel&) = delete;
    TreePanel& operator=(const TreePanel&) = delete;

    // The frame (global points, y up) of the panel of a tree of `shape` whose foot stands at
    // `foot`: room for the tree with any topper; and where the foot stands on that canvas (the
    // view's `base`), whose size is the frame's.
    static QRectF frameFor(QPointF foot, const TreeShape& shape);
    static QPointF baseFor(const TreeShape& shape);

    TreeView& view() { return m_view; }
    const TreeView& view() const { return m_view; }

    // Lays the panel out for this frame: moves it to `frame` (global points, y up) when it is
    // more than `frameSlack` away, shows what changed in the view, cuts out `covers` (global
    // points, y up), shows it or, when `hidden`, makes it transparent, and lets the pointer reach
    // the tree's outline only while `takesMouse`. Its board shows the changes once the event
    // under way is handled.
    void layOut(const QRectF& frame, const std::vector<QRectF>& covers, bool hidden, bool takesMouse);
    // Shows what changed in the view since the last layout, where it changed.
    void commit();
    // Whether the tree is drawn at `global` (global points, y up) where the panel stands, outside
    // its holes.
    bool showsAt(QPointF global);
    // Takes no pointer from now on until the next layout, and fades to `opacity` (0 to 1) over
    // `seconds`.
    void fadeTo(double opacity, double seconds);
    // To the front of its level, without activating the program.
    void raise();
    // The closed hand over the tree while the user drags it, the desktop's own cursor otherwise.
    void setGrabbing(bool grabbing);

    // The pixels a point of the screen the panel stands on: the scale the pictures are drawn at.
    double backingScale() const;
    int level() const { return m_figure.level(); }
    // The frame last laid out (global points, y up); empty before the first layout.
    QRectF frame() const { return m_frame; }
    // Where it stands on its board: the canvas, the part that takes the pointer (empty while it
    // passes every click), the part cut away under the covers, the cursor and the opacity.
    const DeskBoardPanel& figure() const { return m_figure; }

private:
    TreeView m_view;
    DeskBoardPanel m_figure;

    QRectF m_frame;
    std::optional<double> m_alpha; // as last set
};

} // namespace nivola::trees
