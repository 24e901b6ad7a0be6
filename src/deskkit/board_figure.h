#pragma once

#include "deskkit/layer.h"

#include <QCursor>
#include <QPainterPath>
#include <QPointF>
#include <optional>

class QEvent;

namespace nivola::kit {
class LayerTree;
} // namespace nivola::kit

namespace nivola::deskkit {

// A figure that shows on a `DeskBoard`, with the other figures of its place, rather than in a
// window of its own. GUI thread.
class BoardFigure {
public:
    // The layers it shows; their canvas is its canvas.
    virtual LayerTree& tree() = 0;
    // Its canvas's bottom-left corner (global points, y up).
    virtual QPointF canvasOrigin() const = 0;
    // The part of the canvas (points, y up) that takes the pointer; empty passes every click.
    virtual QPainterPath inputShape() const = 0;
    // The parts of the canvas (points, y up) where nothing of it shows, as where other windows lie
    // in front of what it stands on.
    virtual QPainterPath cutOut() const { return {}; }
    // The cursor over it; none: the desktop's own.
    virtual std::optional<QCursor> cursor() const = 0;
    // A pointer event on the board's window, whose points are `offset` from the figure's canvas
    // (y down).
    virtual void pointerEvent(QEvent* event, QPointF offset) = 0;

protected:
    BoardFigure() = default;
    BoardFigure(const BoardFigure&) = default;
    BoardFigure& operator=(const BoardFigure&) = default;
    ~BoardFigure() = default;
};

} // namespace nivola::deskkit
