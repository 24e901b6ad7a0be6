/*
 * Shows many decoration panels in one window and shares that window's pointer events out among
 * them. The panels stand in m_panels back to front; commit() fits the window round them, places
 * their trees, repaints and renews the area that takes the pointer. Events come in through the
 * event filter, go to the pressed panel or else to the one under the pointer, and are followed by
 * another commit(), since the panel may have moved or changed. m_pressed and m_under carry the
 * press and the hover from one event to the next.
 */
#include "decorations/decoration_board.h"

#include "decorations/decoration_panel.h"
#include "decorations/layer.h"
#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace nivola::decorations {

namespace {

// `value` to the grid line at or below it, or at or above it.
int gridDown(int value)
{
    // Floor rather than integer division, which rounds towards 0: -10 must go to -64, not to 0, on
    // screens left of or above the origin.
    return int(std::floor(double(value) / DecorationBoard::gridStep)) * DecorationBoard::gridStep;
}

int gridUp(int value)
{
    return int(std::ceil(double(value) / DecorationBoard::gridStep)) * DecorationBoard::gridStep;
}

} // namespace

DecorationBoard::DecorationBoard(
    const FigureWindow::Services& services, const CoordinateSpace& space, FigurePlace place)
    : m_space(space)
    , m_place(place)
    , m_window(m_board, services, deskFigureLevel(place, false))
{
    m_window.installEventFilter(this);
}

DecorationBoard::~DecorationBoard()
{
    // Hidden while the members the event filter uses still live: those declared after m_window are
    // destroyed before it.
    m_window.hide();
}

void DecorationBoard::showInFront(DecorationPanel& panel)
{
    // A panel already here is taken out and put at the end, so it changes its place in the order
    // without appearing twice.
    const auto found = std::find(m_panels.begin(), m_panels.end(), &panel);
    if (found != m_panels.end())
        m_panels.erase(found);
    m_panels.push_back(&panel);
    if (m_board.holds(panel.tree()))
        m_board.raise(panel.tree());
    commit();
    m_window.raise();
}

void DecorationBoard::remove(DecorationPanel& panel)
{
    const auto found = std::find(m_panels.begin(), m_panels.end(), &panel);
    if (found == m_panels.end())
        return;
    m_panels.erase(found);
    m_board.remove(panel.tree());
    // The panel may live on after leaving this board, so the QPointers would not clear themselves,
    // and later events would still go to it.
    if (m_under == &panel)
        m_under = nullptr;
    if (m_pressed == &panel)
        m_pressed = nullptr;
    commit();
}

bool DecorationBoard::holds(const DecorationPanel& panel) const
{
    return std::find(m_panels.begin(), m_panels.end(), &panel) != m_panels.end();
}

void DecorationBoard::commit()
{
    if (m_panels.empty()) {
        if (m_window.isVisible())
            m_window.hide();
        return;
    }
    QRect round;
    // Uniting with the empty rectangle gives the other one, so the first panel needs no special
    // case.
    for (const DecorationPanel* panel : m_panels)
        round |= rectOf(*panel);
    round.adjust(-margin, -margin, margin, margin);
    // QRect's right and bottom are the last points inside, hence the 1 added before rounding and
    // taken off after. A panel 50 wide at x 100 covers 100 to 149, with the margin 98 to 151, and
    // the window covers 64 to 191, 128 wide.
    const QRect frame(QPoint(gridDown(round.left()), gridDown(round.top())),
        QPoint(gridUp(round.right() + 1) - 1, gridUp(round.bottom() + 1) - 1));
    if (frame != m_frame) {
        // Moved and sized at once, and painted whole right after.
        m_frame = frame;
        m_board.setSize(frame.size());
        m_window.setGeometry(frame);
    }
    // Placed even when the frame is the same, as a panel may have moved within it; when the frame
    // moved, the places of the others change too.
    for (DecorationPanel* panel : m_panels)
        m_board.place(panel->tree(), rectOf(*panel).topLeft() - m_frame.topLeft());
    m_window.commit();
    applyInput();
    if (!m_window.isVisible())
        m_window.show();
}

void DecorationBoard::inputChanged()
{
    applyInput();
    applyCursor();
}

bool DecorationBoard::eventFilter(QObject* watched, QEvent* event)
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
        DecorationPanel* target = m_pressed ? m_pressed.data() : takerAt(mouse->position());
        // The panel left behind is told so before the new one hears anything, so two panels are
        // not hovered at once.
        if (m_under && m_under != target) {
            QEvent leave(QEvent::Leave);
            deliver(&leave, m_under);
        }
        // Both pointers are set before delivery, so that if the handler takes its panel off the
        // board, remove() can clear them.
        m_under = target;
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            m_pressed = target;
        if (target)
            deliver(event, target);
        // Cleared only after delivery, so the release still reaches the pressed panel when the
        // pointer is no longer over it.
        if (event->type() == QEvent::MouseButtonRelease && !(mouse->buttons() & Qt::LeftButton))
            m_pressed = nullptr;
        break;
    }
    case QEvent::NativeGesture: {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (DecorationPanel* target = m_pressed ? m_pressed.data() : takerAt(gesture->position()))
            deliver(event, target);
        break;
    }
    case QEvent::Leave:
        if (m_under)
            deliver(event, m_under);
        m_under = nullptr;
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    applyCursor();
    commit();
    return true;
}

QRect DecorationBoard::rectOf(const DecorationPanel& panel) const
{
    const QSizeF canvas = panel.canvasSize();
    // Rounded up and at least 1 each way: a canvas of 80.2 by 60 takes 81 by 60, and an empty one
    // still gets a point.
    const QSize size(std::max(1, int(std::ceil(canvas.width()))), std::max(1, int(std::ceil(canvas.height()))));
    return {m_space.fromGlobal(QRectF(panel.frame().topLeft(), QSizeF(size))).topLeft().toPoint(), size};
}

DecorationPanel* DecorationBoard::takerAt(QPointF at) const
{
    const QPointF point = at + m_frame.topLeft();
    // The vector runs back to front, so the search goes backwards to meet the front panel first.
    for (auto it = m_panels.rbegin(); it != m_panels.rend(); ++it) {
        if (!(*it)->ignoresMouse() && QRectF(rectOf(**it)).contains(point))
            return *it;
    }
    // The window system placed the event by the input the window had when it came: the pointer
    // may have left the decoration since, and the event is still the one it was told of last.
    if (m_under && holds(*m_under) && QRectF(rectOf(*m_under)).contains(point))
        return m_under.data();
    return nullptr;
}

void DecorationBoard::applyInput()
{
    // The window's canvas is in points with y up.
    QPainterPath taking;
    // With the default odd-even rule, the area where two decorations overlap would be a hole that
    // takes no pointer.
    taking.setFillRule(Qt::WindingFill);
    for (const DecorationPanel* panel : m_panels) {
        if (panel->ignoresMouse())
            continue;
        const QRect rect = rectOf(*panel).translated(-m_frame.topLeft());
        // Flips the rectangle from y down to y up: in a window 128 high, one at y 10 and 40 high
        // starts at 78.
        taking.addRect(QRectF(rect.x(), m_frame.height() - rect.y() - rect.height(), rect.width(), rect.height()));
    }
    m_window.setInputShape(taking);
}

void DecorationBoard::applyCursor()
{
    const DecorationPanel* taker = m_under && !m_under->ignoresMouse() ? m_under.data() : nullptr;
    if (const std::optional<QCursor> cursor = taker ? taker->cursor() : std::nullopt)
        m_window.setCursor(*cursor);
    else
        m_window.unsetCursor();
}

void DecorationBoard::deliver(QEvent* event, DecorationPanel* target)
{
    // The event keeps the window's coordinates; the panel is given its own corner in the window to
    // work out its position from.
    target->pointerEvent(event, QPointF(rectOf(*target).topLeft() - m_frame.topLeft()));
}

} // namespace nivola::decorations
