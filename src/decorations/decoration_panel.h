#pragma once

#include "decorations/layer.h"
#include "deskkit/board_figure.h"
#include "deskkit/desk_board.h"
#include "deskkit/desk_figure_panel.h"

#include <QCursor>
#include <QObject>
#include <QRectF>
#include <optional>
#include <vector>

class QEvent;

namespace nivola::kit {
class LayerTree;
} // namespace nivola::kit

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::decorations {

class DecorationView;

// The boards decorations move between as their place changes; they outlive the panels.
struct DecorationBoards {
    DeskBoard& desktop;
    DeskBoard& overDock;
    DeskBoard& at(FigurePlace place) const { return place == FigurePlace::overDock ? overDock : desktop; }
};

// One placed decoration's place on its board, showing its view's layers: just above the
// desktop, behind every application window, or just above the dock where its drawing overlaps a
// dock's band. It passes the pointer through everywhere until the controller makes it the
// hovered decoration, and hands the pointer's presses, moves and turns its board gives it to its
// view. GUI thread.
class DecorationPanel final : public QObject, public BoardFigure {
    Q_OBJECT
public:
    // The view, the boards, `space` and `dockAreas` (global points, y up) outlive the panel,
    // which starts on the desktop, passing the pointer through, not yet shown.
    DecorationPanel(DecorationView& view, DecorationBoards boards, const CoordinateSpace& space,
        const std::vector<QRectF>& dockAreas);
    ~DecorationPanel() override; // leaves its board

    // The frame in global points, y up; its size is the view's.
    QRectF frame() const { return m_frame; }
    // Moves the decoration and takes the frame's size from the view, then applies the level rule.
    void setFrame(const QRectF& frame);
    // Stands the decoration on the board of the place the rule gives its frame now.
    void updateLevel();
    FigurePlace place() const { return m_place; }

    // Whether the decoration takes the pointer (only the hovered decoration does).
    void setIgnoresMouse(bool ignores);
    bool ignoresMouse() const { return m_ignoresMouse; }
    // Shows the decoration in front of the others at its place, without activating the program.
    void showInFront();
    // Repaints what the view's layers changed.
    void commit();
    // Takes the decoration off the screen.
    void close();
    bool shown() const { return m_shown; }

    // For its board: the layers it shows, where, the part that takes the pointer (all of it, while
    // it takes the pointer), the cursor over it, and a pointer event on the board's window.
    LayerTree& tree() override;
    QPointF canvasOrigin() const override { return m_frame.topLeft(); }
    QPainterPath inputShape() const override;
    std::optional<QCursor> cursor() const override;
    void pointerEvent(QEvent* event, QPointF offset) override;

private:
    static const QCursor& turningCursor();
    QPointF viewPoint(QPointF local) const;
    DeskBoard& board() const { return m_boards.at(m_place); }

    DecorationView& m_view;
    DecorationBoards m_boards;
    const CoordinateSpace& m_space;
    const std::vector<QRectF>& m_dockAreas;
    FigurePlace m_place = FigurePlace::desktop;
    QRectF m_frame;
    bool m_ignoresMouse = true;
    bool m_shown = false;
};

} // namespace nivola::decorations
