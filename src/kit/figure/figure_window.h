#pragma once

#include <QPainterPath>
#include <QRasterWindow>
#include <QRegion>

namespace nivola {

class CoordinateSpace;
class LayerTree;
class WindowLevels;

// The desk window one figure stands in: translucent, passing the pointer through everywhere
// but its input shape, as large as its layer tree's canvas and painted from that tree. The
// owner changes the tree in its tick and then commits, which repaints only what changed; a
// frame in which nothing changed costs nothing. Moving the window repaints nothing. GUI thread.
class FigureWindow final : public QRasterWindow {
    Q_OBJECT
public:
    // `tree` and `levels` outlive the window, which `levels` stands at `level`.
    FigureWindow(LayerTree& tree, WindowLevels& levels, int level);

    void setLevel(int level);
    // Ends the owner's frame: sizes the window to the canvas and repaints what changed in the
    // tree since the last commit.
    void commit();
    // Puts the window's bottom-left corner at `origin`, in global points (y up).
    void moveTo(QPointF origin, const CoordinateSpace& space);
    // The part of the canvas (points, y up) that takes the pointer; empty, as at the start,
    // passes every click through. Handed to the window system only when it changes.
    void setInputShape(const QPainterPath& shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LayerTree& m_tree;
    WindowLevels& m_levels;
    QRegion m_inputRegion;
};

} // namespace nivola
