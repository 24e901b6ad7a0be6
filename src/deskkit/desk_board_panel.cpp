/*
 * Holds one figure's place, cut-out, input shape and opacity as state, and leaves drawing and
 * pointer handling to a board shared with other figures, which reads that state back through the
 * `BoardFigure` overrides. Moving, cutting out and shaping only store values here, so they take
 * effect at the board's next commit; grabbing and fading tell the board at once. `moveTo`,
 * `cutOut` and `setInputShape` belong in that order, as the holes depend on the origin and the
 * shape on the holes. `show` picks the board from the level and the canvas's middle, and moves the
 * figure over when either leads to another one.
 */
#include "deskkit/desk_board_panel.h"

#include "deskkit/cover_holes.h"
#include "deskkit/desk_board.h"
#include "deskkit/desk_boards.h"
#include "deskkit/layer.h"
#include "kit/figure/layer.h"
#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <utility>

namespace nivola::deskkit {

DeskBoardPanel::DeskBoardPanel(LayerTree& tree, DeskBoards& boards, FigurePlace place, bool thingsBehindWindows)
    : m_tree(tree)
    , m_boards(boards)
    , m_place(place)
    , m_level(deskFigureLevel(place, thingsBehindWindows))
    , m_fade(boards.services().clock, [this](double opacity) {
        m_tree.root().setOpacity(opacity);
        if (m_board)
            m_board->commitSoon();
    })
{
}

DeskBoardPanel::~DeskBoardPanel()
{
    // The board keeps a bare pointer to this figure, which must not outlive it.
    if (m_board)
        m_board->remove(*this);
}

void DeskBoardPanel::setPlace(FigurePlace place, bool thingsBehindWindows)
{
    m_place = place;
    // The new level is stored even while a press holds the figure on its old board; a later `show`
    // then moves it.
    const int before = std::exchange(m_level, deskFigureLevel(place, thingsBehindWindows));
    if (m_board && m_level != before)
        show();
}

void DeskBoardPanel::moveTo(QPointF origin)
{
    m_origin = origin;
}

void DeskBoardPanel::show()
{
    if (m_board && m_board->pressing(*this))
        return;
    // The origin is the bottom-left corner with y up, so half the size is added on both axes:
    // origin (100, 50) and size 40 by 60 give (120, 80).
    const QPointF middle = m_origin + QPointF(m_tree.size().width() / 2, m_tree.size().height() / 2);
    DeskBoard& board = m_boards.at(m_level, middle);
    // Returning here keeps the figure's place in the stacking order, so calling this each frame
    // doesn't bring it to the front.
    if (&board == m_board)
        return;
    // Leaves the old board first, so that two boards never hold the figure at once.
    if (m_board)
        m_board->remove(*this);
    m_board = &board;
    board.showInFront(*this);
}

void DeskBoardPanel::raise()
{
    if (m_board)
        m_board->showInFront(*this);
}

void DeskBoardPanel::commitSoon()
{
    if (m_board)
        m_board->commitSoon();
}

void DeskBoardPanel::cutOut(const std::vector<QRectF>& covers)
{
    m_cutOut = coverHoles(covers, canvas());
}

bool DeskBoardPanel::showsAt(QPointF global)
{
    return DeskFigurePanel::showsAt(m_tree, canvas(), m_cutOut, global);
}

void DeskBoardPanel::setInputShape(const QPainterPath& shape)
{
    // Subtracts the holes as they are now. A later `cutOut` leaves this shape alone, so the shape
    // has to be set again after it.
    m_inputShape = shape.isEmpty() || m_cutOut.isEmpty() ? shape : shape.subtracted(m_cutOut);
}

QPainterPath DeskBoardPanel::inputShape() const
{
    // From the moment a fade heads for nothing the figure takes no pointer.
    return m_fade.target() > 0 ? m_inputShape : QPainterPath();
}

void DeskBoardPanel::watchPresses(const std::function<void()>& pressed, const std::function<void()>& released)
{
    // Keeps addresses, not copies: a lambda passed straight in would become a temporary that is
    // gone after the call.
    m_pressed = &pressed;
    m_released = &released;
}

void DeskBoardPanel::setGrabbing(bool grabbing)
{
    m_grabbing = grabbing;
    if (m_board)
        m_board->inputChanged();
}

void DeskBoardPanel::fadeTo(double opacity, double seconds)
{
    m_inputShape = QPainterPath();
    // Starts from the present opacity, so a fade that interrupts another goes on without a jump.
    // The board is told last, because `inputShape` depends on both the cleared shape and the
    // fade's target.
    m_fade.start(this->opacity(), opacity, seconds);
    if (m_board)
        m_board->inputChanged();
}

double DeskBoardPanel::opacity() const
{
    return m_tree.root().opacity();
}

QRectF DeskBoardPanel::canvas() const
{
    const CoordinateSpace& space = m_boards.space();
    const QSizeF size = m_tree.size();
    // Only the corner is rounded, in Qt's points, and the size is kept: a corner at (10.6, 20.3)
    // stands at (11, 20). Holes and hit tests measured from the unrounded origin would be off by
    // up to half a point.
    return space.toGlobal(QRectF(space.fromGlobal(QRectF(m_origin, size)).topLeft().toPoint(), size));
}

double DeskBoardPanel::devicePixelRatio() const
{
    if (m_board)
        return m_board->window().devicePixelRatio();
    const QScreen* first = QGuiApplication::primaryScreen();
    return first ? first->devicePixelRatio() : 1.0;
}

std::optional<QCursor> DeskBoardPanel::cursor() const
{
    if (m_grabbing)
        return QCursor(Qt::ClosedHandCursor);
    return std::nullopt;
}

void DeskBoardPanel::pointerEvent(QEvent* event, QPointF /*offset*/)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return;
    // Read now: the owner may set them at any time.
    const std::function<void()>* callback = type == QEvent::MouseButtonPress ? m_pressed : m_released;
    // The pointer is null until `watchPresses` is called, and calling an empty `std::function`
    // would throw.
    if (callback && *callback)
        (*callback)();
}

} // namespace nivola::deskkit
