#pragma once

#include "decorations/layer.h"
#include "deskkit/desk_figure_panel.h"
#include "kit/figure/figure_board.h"
#include "kit/figure/figure_window.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <vector>

class QEvent;

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::decorations {

class DecorationBoard;
class DecorationPanel;

// The boards decorations move between as their place changes; they outlive the panels.
struct DecorationBoards {
    DecorationBoard& desktop;
    DecorationBoard& overDock;
    DecorationBoard& at(FigurePlace place) const { return place == FigurePlace::overDock ? overDock : desktop; }
};

// The one desk window all decorations at a place show in (just above the desktop, or just above
// the dock): a compositor blends every window the snow repaints under each frame, so twenty
// decorations in one window cost it a twentieth. The window reaches round its decorations in
// steps of `gridStep` points, so that a drag resizes it only now and then; it takes the pointer
// only where a decoration takes it, and hands the pointer's presses, moves, turns and leaving to
// the decoration that took it: the one under the pointer, or the one pressed until the button
// goes up. GUI thread.
class DecorationBoard final : public QObject {
    Q_OBJECT
public:
    static constexpr int gridStep = 64;
    // Points kept round the decorations, past their rounding to whole points.
    static constexpr int margin = 2;

    // The services and `space` outlive the board.
    DecorationBoard(const FigureWindow::Services& services, const CoordinateSpace& space, FigurePlace place);
    ~DecorationBoard() override;

    FigurePlace place() const { return m_place; }
    // Shows `panel` in front of the others, and the window in front of the others at its level.
    void showInFront(DecorationPanel& panel);
    void remove(DecorationPanel& panel);
    bool holds(const DecorationPanel& panel) const;
    // Stands the window round its decorations where they are now, repaints what they changed and
    // gives the window the part that takes the pointer.
    void commit();
    // A decoration began or stopped taking the pointer.
    void inputChanged();

    FigureWindow& window() { return m_window; }
    const FigureWindow& window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where `panel`'s canvas stands: Qt's points, y down, as a window of its own would.
    QRect rectOf(const DecorationPanel& panel) const;
    // The decoration that takes the pointer at `at` (the window's points), front first; or the one last
    // told of the pointer, where it still lies under it.
    DecorationPanel* takerAt(QPointF at) const;
    void applyInput();
    void applyCursor();
    void deliver(QEvent* event, DecorationPanel* target);

    const CoordinateSpace& m_space;
    FigurePlace m_place;
    FigureBoard m_board;
    FigureWindow m_window;
    std::vector<DecorationPanel*> m_panels; // back to front
    QRect m_frame; // the window's, Qt's points, y down
    QPointer<DecorationPanel> m_pressed; // takes every move until the buttons go up
    QPointer<DecorationPanel> m_under; // the last one told of the pointer
};

} // namespace nivola::decorations
