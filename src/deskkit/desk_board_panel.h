#pragma once

#include "deskkit/board_figure.h"
#include "deskkit/desk_figure_panel.h"
#include "deskkit/layer.h"
#include "platform/clock_fade.h"

#include <QCursor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::kit {
class LayerTree;
} // namespace nivola::kit

namespace nivola::deskkit {

class DeskBoard;
class DeskBoards;

// One desk figure's place on the board of its screen and level, as a figure's panel drives it
// in place of a window of its own: stood at the level of its place, moved in global points, cut
// out where windows lie in front of it, taking the pointer only over the figure, telling its
// owner of left presses, showing the closed hand while the figure is dragged and fading through
// its layers' opacity. The owner commits the boards after laying its figures out. GUI thread.
class DeskBoardPanel final : public BoardFigure {
public:
    // `tree` and the boards outlive the panel, which starts at the level of `place`, on no board,
    // passing every click through.
    DeskBoardPanel(LayerTree& tree, DeskBoards& boards, FigurePlace place, bool thingsBehindWindows);
    ~DeskBoardPanel(); // leaves its board
    DeskBoardPanel(const DeskBoardPanel&) = delete;
    DeskBoardPanel& operator=(const DeskBoardPanel&) = delete;

    // Stands the figure at the level of `place`: on that level's board, at once when it shows.
    void setPlace(FigurePlace place, bool thingsBehindWindows);
    FigurePlace place() const { return m_place; }
    int level() const { return m_level; }

    // Puts the canvas's bottom-left corner at `origin` (global points, y up).
    void moveTo(QPointF origin);
    // Stands the figure on the board of its level and of the screen its canvas's middle is on,
    // in front of the others there when it comes. One pressed stays on its board until the button
    // goes up, as the window system sends that board the rest of the press.
    void show();
    // In front of the other figures and windows at its level, without activating the program.
    void raise();
    // Has its board show what changed once the event under way is handled.
    void commitSoon();

    // Cuts out `covers` (global points, y up) where the canvas stands.
    void cutOut(const std::vector<QRectF>& covers);
    QPainterPath cutOut() const override { return m_cutOut; }
    // Whether the figure shows at `global` (global points, y up) where it stands (see
    // `DeskFigurePanel::showsAt`).
    bool showsAt(QPointF global);
    // The part that takes the pointer: `shape` (canvas points, y up) less the cut-out; empty
    // passes every click through.
    void setInputShape(const QPainterPath& shape);
    QPainterPath inputShape() const override;

    // Calls the owner's callbacks, read when the left button goes down and up on the figure.
    // Both outlive the panel.
    void watchPresses(const std::function<void()>& pressed, const std::function<void()>& released);
    // The closed hand over the figure while the user drags it, the desktop's own cursor otherwise.
    void setGrabbing(bool grabbing);
    // Takes no pointer from now on until the input shape is set again, and fades to `opacity`
    // (0 to 1) over `seconds`.
    void fadeTo(double opacity, double seconds);
    double opacity() const;

    // The canvas where its board shows it (global points, y up): in whole points of the screen's.
    QRectF canvas() const;
    // The pixels a point of the board it stands on, or of the first screen before it stands on one.
    double devicePixelRatio() const;
    // The board it stands on; none before it is first shown.
    const DeskBoard* board() const { return m_board; }

    // For its board.
    LayerTree& tree() override { return m_tree; }
    QPointF canvasOrigin() const override { return m_origin; }
    std::optional<QCursor> cursor() const override;
    void pointerEvent(QEvent* event, QPointF offset) override;

private:
    LayerTree& m_tree;
    DeskBoards& m_boards;
    FigurePlace m_place;
    int m_level;
    DeskBoard* m_board = nullptr;
    QPointF m_origin;
    QPainterPath m_cutOut;
    QPainterPath m_inputShape;
    const std::function<void()>* m_pressed = nullptr;
    const std::function<void()>* m_released = nullptr;
    bool m_grabbing = false;
    ClockFade m_fade;
};

} // namespace nivola::deskkit
