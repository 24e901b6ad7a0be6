#pragma once

#include "deskkit/layer.h"
#include "kit/figure/figure_board.h"
#include "kit/figure/figure_window.h"

#include <QObject>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QEvent;

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::deskkit {

class BoardFigure;

// The one desk window several figures of a place show in, at one level: a compositor blends
// every window the snow repaints under each frame, so twenty figures in one window cost it a
// twentieth. The window reaches round its figures in steps of `gridStep` points, growing a step
// further than they need and shrinking only once they have fitted a smaller frame for
// `shrinkAfterMs`: a resize is a new backing store and a whole repaint, which a figure rolling to
// and fro over a grid line would otherwise cost each time it crosses. It takes the pointer only where a figure takes
// it, and hands the pointer's presses, moves, turns and leaving to the figure that took it: the one under the pointer,
// or the one pressed until the button goes up. GUI thread.
class DeskBoard final : public QObject {
    Q_OBJECT
public:
    static constexpr int gridStep = 64;
    // Points kept round the figures, past their rounding to whole points.
    static constexpr int margin = 2;
    static constexpr int shrinkAfterMs = 2000;

    // The services and `space` outlive the board, which outlives its figures.
    DeskBoard(const FigureWindow::Services& services, const CoordinateSpace& space, int level);
    ~DeskBoard() override;

    int level() const { return m_level; }
    // Shows `figure` in front of the others, and the window in front of the others at its level.
    void showInFront(BoardFigure& figure);
    void remove(BoardFigure& figure);
    bool holds(const BoardFigure& figure) const;
    bool empty() const { return m_figures.empty(); }
    // Whether the left button went down on `figure` and is not up yet: the window system sends
    // this window the rest of the press, so the figure stays until it ends.
    bool pressing(const BoardFigure& figure) const { return m_pressed == &figure; }
    // Stands the window round its figures where they are now, repaints what they changed and
    // gives the window the part that takes the pointer.
    void commit();
    // Commits once the event under way is handled, as a fade's step asks.
    void commitSoon();
    // A figure began or stopped taking the pointer, or changed its cursor.
    void inputChanged();

    // The part of the window that takes the pointer, in its points (y down), as last handed to it.
    const QRegion& input() const { return m_input; }

    FigureWindow& window() { return m_window; }
    const FigureWindow& window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where `figure`'s canvas stands: Qt's points, y down, as a window of its own would.
    QRect rectOf(BoardFigure& figure) const;
    // The smallest frame on the grid round the figures.
    QRect fitFrame() const;
    // The frame to stand the window in, given the one that fits.
    QRect nextFrame(const QRect& fit);
    // Whether `figure` takes the pointer at `point` (Qt's points, y down).
    bool takesAt(BoardFigure& figure, QPointF point) const;
    // The figure that takes the pointer at `at` (the window's points), front first; or the one last
    // told of the pointer, where it still lies under it.
    BoardFigure* takerAt(QPointF at) const;
    // A figure's shape as the region it stands for, in its canvas's points, y down: turning a
    // shape into a region costs far more than moving one, and a rolling figure moves each frame.
    struct Shaped {
        QPainterPath shape;
        double height = 0;
        QRegion region;
        std::uint64_t made = 0; // which of the board's regions it is; 0 the empty one at the start
    };
    const QRegion& regionOf(Shaped& shaped, const QPainterPath& shape, double height);
    // Where a figure's input region lies on the window, as last handed to it.
    struct Placed {
        const QRegion* region = nullptr; // the figure's, kept in `m_regions`
        QPoint at;
        std::uint64_t made = 0;
        bool operator==(const Placed&) const = default;
    };

    void applyInput();
    void applyCursor();
    void deliver(QEvent* event, BoardFigure* target);

    const CoordinateSpace& m_space;
    int m_level;
    FigureBoard m_board;
    FigureWindow m_window;
    std::vector<BoardFigure*> m_figures; // back to front
    QRect m_frame; // the window's, Qt's points, y down
    struct Regions {
        Shaped input;
        Shaped cutOut;
    };
    std::unordered_map<const BoardFigure*, Regions> m_regions;
    std::uint64_t m_regionsMade = 0;
    std::vector<Placed> m_placed; // the input regions, front last
    QRegion m_input; // the window's, as last handed to it
    BoardFigure* m_pressed = nullptr; // takes every move until the buttons go up
    BoardFigure* m_under = nullptr; // the last one told of the pointer
    bool m_commitPending = false;
    QTimer m_shrink;
    bool m_shrinkDue = false;
};

} // namespace nivola::deskkit
