/*
 * Shows several figures in one shared window, kept in a list from back to front. commit() is the
 * centre: it fits the window's frame around the figures, places their layers relative to that
 * frame, then joins their input shapes into the window's input region. The event filter picks the
 * figure a pointer event belongs to, delivers it, and commits again because the figure may have
 * changed. The frame grows at once but shrinks only after a delay, and shapes are converted to
 * regions only when they change.
 */
#include "deskkit/desk_board.h"

#include "deskkit/board_figure.h"
#include "deskkit/layer.h"
#include "kit/figure/coverage_region.h"
#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace nivola::deskkit {

namespace {

// `value` to the grid line at or below it, or at or above it.
int gridDown(int value)
{
    // Floor on a double also sends negative values down; integer division would round them towards
    // zero, and desktop coordinates can be negative.
    return int(std::floor(double(value) / DeskBoard::gridStep)) * DeskBoard::gridStep;
}

int gridUp(int value)
{
    return int(std::ceil(double(value) / DeskBoard::gridStep)) * DeskBoard::gridStep;
}

// From a canvas of `height` points, y up, to its y-down points.
QTransform yDown(double height)
{
    // Maps y to height - y: in a canvas 100 high, 30 becomes 70.
    return {1, 0, 0, -1, 0, height};
}

} // namespace

DeskBoard::DeskBoard(const FigureWindow::Services& services, const CoordinateSpace& space, int level)
    : m_space(space)
    , m_level(level)
    , m_window(m_board, services, level)
{
    // The board handles the window's pointer events itself, in eventFilter().
    m_window.installEventFilter(this);
    m_shrink.setSingleShot(true);
    m_shrink.setInterval(shrinkAfterMs);
    connect(&m_shrink, &QTimer::timeout, this, [this] {
        // nextFrame() reads this flag during the commit and clears it.
        m_shrinkDue = true;
        commit();
    });
}

DeskBoard::~DeskBoard()
{
    m_window.hide();
}

void DeskBoard::showInFront(BoardFigure& figure)
{
    const auto found = std::find(m_figures.begin(), m_figures.end(), &figure);
    if (found != m_figures.end())
        m_figures.erase(found);
    // The end of the list is the front, both for stacking and for who gets a click.
    m_figures.push_back(&figure);
    // A new figure's tree is not on the board yet; commit() places it.
    if (m_board.holds(figure.tree()))
        m_board.raise(figure.tree());
    commit();
    m_window.raise();
}

void DeskBoard::remove(BoardFigure& figure)
{
    const auto found = std::find(m_figures.begin(), m_figures.end(), &figure);
    if (found == m_figures.end())
        return;
    m_figures.erase(found);
    m_regions.erase(&figure);
    // Emptying it also makes the next applyInput() rebuild the joined region, unless no figures
    // are left.
    m_placed.clear(); // it points into the regions
    m_board.remove(figure.tree());
    // Later events must not be routed to a figure that has gone.
    if (m_under == &figure)
        m_under = nullptr;
    if (m_pressed == &figure)
        m_pressed = nullptr;
    commit();
}

bool DeskBoard::holds(const BoardFigure& figure) const
{
    return std::find(m_figures.begin(), m_figures.end(), &figure) != m_figures.end();
}

void DeskBoard::commit()
{
    // Cleared first, so a call still queued by commitSoon() finds nothing to do.
    m_commitPending = false;
    if (m_figures.empty()) {
        if (m_window.isVisible())
            m_window.hide();
        // A null frame makes the next figure start from an exact fit instead of growing the old
        // frame.
        m_frame = {};
        m_shrink.stop();
        return;
    }
    const QRect frame = nextFrame(fitFrame());
    if (frame != m_frame) {
        // Moved and sized at once, and painted whole right after.
        m_frame = frame;
        m_board.setSize(frame.size());
        m_window.setGeometry(frame);
    }
    // Runs after the frame is settled, since each place is measured from its top-left corner.
    for (BoardFigure* figure : m_figures) {
        LayerTree& tree = figure->tree();
        const QRect rect = rectOf(*figure);
        m_board.place(tree, rect.topLeft() - m_frame.topLeft());
        m_board.cutOut(tree, regionOf(m_regions[figure].cutOut, figure->cutOut(), tree.size().height()));
    }
    m_window.commit();
    applyInput();
    // Shown last, once frame, layers and input region are set.
    if (!m_window.isVisible())
        m_window.show();
}

// Many calls before the event loop turns end in one commit.
void DeskBoard::commitSoon()
{
    if (m_commitPending)
        return;
    m_commitPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_commitPending)
            commit();
    });
}

void DeskBoard::inputChanged()
{
    applyInput();
    applyCursor();
}

bool DeskBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release lost to a menu's grab ends the press too.
        if (event->type() != QEvent::MouseButtonRelease && !(mouse->buttons() & Qt::LeftButton))
            m_pressed = nullptr;
        // While the left button is held, the pressed figure gets every mouse event, even when the
        // pointer is outside its shape.
        BoardFigure* target = m_pressed ? m_pressed : takerAt(mouse->position());
        // The window sees no Leave when the pointer passes between figures, so one is made up for
        // the figure left behind.
        if (m_under && m_under != target) {
            QEvent leave(QEvent::Leave);
            deliver(&leave, m_under);
        }
        // This and m_pressed are set before delivery, so that a remove() made by the handler can
        // clear them.
        m_under = target;
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            m_pressed = target;
        if (target)
            deliver(event, target);
        // On release, buttons() no longer lists the released button. Letting go of the right
        // button while the left is down therefore keeps the press.
        if (event->type() == QEvent::MouseButtonRelease && !(mouse->buttons() & Qt::LeftButton))
            m_pressed = nullptr;
        break;
    }
    case QEvent::NativeGesture: {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (BoardFigure* target = m_pressed ? m_pressed : takerAt(gesture->position()))
            deliver(event, target);
        break;
    }
    // m_pressed is left alone, so a drag that runs outside the window keeps its figure.
    case QEvent::Leave:
        if (m_under)
            deliver(event, m_under);
        m_under = nullptr;
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // Comes after delivery, as the handler may have changed the figure's cursor, shape or place.
    applyCursor();
    commit();
    return true;
}

QRect DeskBoard::fitFrame() const
{
    QRect round;
    for (BoardFigure* figure : m_figures)
        round |= rectOf(*figure);
    round.adjust(-margin, -margin, margin, margin);
    // QRect's right() and bottom() are inclusive: a right() of 99 means an edge at 100. The edge
    // is what gets rounded, then 1 is taken off again.
    return {QPoint(gridDown(round.left()), gridDown(round.top())),
        QPoint(gridUp(round.right() + 1) - 1, gridUp(round.bottom() + 1) - 1)};
}

// Chooses the next frame from the tightest one. Small movements inside the present frame leave the
// window's geometry alone.
QRect DeskBoard::nextFrame(const QRect& fit)
{
    // Spent on every call, so a shrink that comes due while the frame must grow is dropped and has
    // to wait for a new timer.
    const bool shrinkDue = std::exchange(m_shrinkDue, false);
    if (m_frame.isNull())
        return fit;
    if (!m_frame.contains(fit)) {
        m_shrink.stop();
        QRect grown = m_frame | fit;
        // Each side that ran out gets a further gridStep beyond the fit, so a figure moving
        // steadily that way does not resize the window at every step.
        if (fit.left() < m_frame.left())
            grown.setLeft(fit.left() - gridStep);
        if (fit.top() < m_frame.top())
            grown.setTop(fit.top() - gridStep);
        if (fit.right() > m_frame.right())
            grown.setRight(fit.right() + gridStep);
        if (fit.bottom() > m_frame.bottom())
            grown.setBottom(fit.bottom() + gridStep);
        return grown;
    }
    if (fit == m_frame)
        m_shrink.stop();
    else if (shrinkDue)
        return fit;
    else if (!m_shrink.isActive())
        m_shrink.start();
    return m_frame;
}

QRect DeskBoard::rectOf(BoardFigure& figure) const
{
    const QSizeF canvas = figure.tree().size();
    // Rounded up so no part is cut off, and at least 1: a canvas of 40.2 × 0 gives 41 × 1.
    const QSize size(std::max(1, int(std::ceil(canvas.width()))), std::max(1, int(std::ceil(canvas.height()))));
    return {m_space.fromGlobal(QRectF(figure.canvasOrigin(), QSizeF(size))).topLeft().toPoint(), size};
}

bool DeskBoard::takesAt(BoardFigure& figure, QPointF point) const
{
    const QRect rect = rectOf(figure);
    if (!QRectF(rect).contains(point))
        return false;
    // The figure's shape is in its canvas's points, y up.
    const QPointF local = point - rect.topLeft();
    return figure.inputShape().contains(QPointF(local.x(), figure.tree().size().height() - local.y()));
}

BoardFigure* DeskBoard::takerAt(QPointF at) const
{
    // From the window's points to the desktop points that rectOf() uses.
    const QPointF point = at + m_frame.topLeft();
    // Backwards through the list, so the frontmost figure is asked first.
    for (auto it = m_figures.rbegin(); it != m_figures.rend(); ++it) {
        if (takesAt(**it, point))
            return *it;
    }
    // The window system placed the event by the input the window had when it came: the pointer
    // may have left the figure since, and the event is still the one it was told of last.
    if (m_under && holds(*m_under) && QRectF(rectOf(*m_under)).contains(point))
        return m_under;
    return nullptr;
}

const QRegion& DeskBoard::regionOf(Shaped& shaped, const QPainterPath& shape, double height)
{
    // The height counts too, because the flip to y down depends on it.
    if (shape != shaped.shape || height != shaped.height) {
        shaped.shape = shape;
        shaped.height = height;
        shaped.region = shape.isEmpty() ? QRegion() : shapeRegion(yDown(height).map(shape));
        // A fresh number for each rebuild. The region keeps its address, so the number is what
        // tells applyInput() that its content changed.
        shaped.made = ++m_regionsMade;
    }
    return shaped.region;
}

void DeskBoard::applyInput()
{
    std::vector<Placed> placed;
    placed.reserve(m_figures.size());
    for (BoardFigure* figure : m_figures) {
        const QRect rect = rectOf(*figure);
        Shaped& shaped = m_regions[figure].input;
        const QRegion& region = regionOf(shaped, figure->inputShape(), rect.height());
        placed.push_back({&region, rect.topLeft() - m_frame.topLeft(), shaped.made});
    }
    // Joining the regions costs more than seeing that none moved, as in most frames.
    if (placed == m_placed)
        return;
    m_placed = std::move(placed);
    m_input = QRegion();
    // Each region is in its own canvas's points and is shifted to the figure's place in the
    // window.
    for (const Placed& figure : m_placed)
        m_input += figure.region->translated(figure.at);
    // The window's control hands it on only when it differs.
    m_window.setInputRegion(m_input);
}

void DeskBoard::applyCursor()
{
    // During a press the pressed figure decides the cursor, even with the pointer elsewhere.
    const BoardFigure* taker = m_pressed ? m_pressed : m_under;
    if (const std::optional<QCursor> cursor = taker ? taker->cursor() : std::nullopt)
        m_window.setCursor(*cursor);
    else
        m_window.unsetCursor();
}

void DeskBoard::deliver(QEvent* event, BoardFigure* target)
{
    // The offset is the canvas's top-left corner in the window, which the figure needs to turn the
    // event's points into its own.
    target->pointerEvent(event, QPointF(rectOf(*target).topLeft() - m_frame.topLeft()));
}

} // namespace nivola::deskkit
