/*
 * Links one decoration's view to the board it stands on. Changes of frame, place or pointer use
 * are passed to the board only while the panel is shown; before that they are just remembered. In
 * the other direction, pointer events from the board are turned into the view's coordinates or
 * global points and handed on. The current place selects the board, so it has to change between
 * leaving one board and joining the next.
 */
#include "decorations/decoration_panel.h"

#include "core/language_choice.h"
#include "decorations/decoration_level.h"
#include "decorations/decoration_view.h"
#include "decorations/layer.h"
#include "kit/figure/layer_tree.h"
#include "platform/coordinate_space.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace nivola::decorations {

DecorationPanel::DecorationPanel(
    DecorationView& view, DecorationBoards boards, const CoordinateSpace& space, const std::vector<QRectF>& dockAreas)
    : m_view(view)
    , m_boards(boards)
    , m_space(space)
    , m_dockAreas(dockAreas)
{
    m_view.setPanel(this);
}

// The panel leaves its board while the view is still attached, then clears the view's pointer to
// it so that none is left dangling.
DecorationPanel::~DecorationPanel()
{
    close();
    m_view.setPanel(nullptr);
}

void DecorationPanel::setFrame(const QRectF& frame)
{
    // Only the position of the given frame is used. The level is settled next, so that the commit
    // goes to the board the panel now stands on.
    m_frame = QRectF(frame.topLeft(), m_view.outerSize());
    updateLevel();
    commit();
}

void DecorationPanel::updateLevel()
{
    const FigurePlace place = decorationLevel::placeFor(m_frame, m_dockAreas);
    if (place == m_place)
        return;
    if (!m_shown) {
        m_place = place;
        return;
    }
    // board() follows m_place, so the removal must come before the assignment; otherwise the old
    // board would keep the panel.
    board().remove(*this);
    m_place = place;
    board().showInFront(*this);
}

void DecorationPanel::setIgnoresMouse(bool ignores)
{
    m_ignoresMouse = ignores;
    if (m_shown)
        board().inputChanged();
}

void DecorationPanel::showInFront()
{
    m_shown = true;
    board().showInFront(*this);
}

void DecorationPanel::commit()
{
    if (m_shown)
        board().commit();
}

void DecorationPanel::close()
{
    // Makes a repeated close harmless, such as the destructor's after an explicit one.
    if (!m_shown)
        return;
    m_shown = false;
    board().remove(*this);
}

LayerTree& DecorationPanel::tree()
{
    return m_view.tree();
}

QPainterPath DecorationPanel::inputShape() const
{
    // While the pointer is ignored the shape stays empty, so no part of the panel takes input.
    QPainterPath shape;
    if (!m_ignoresMouse)
        shape.addRect(QRectF(QPointF(0, 0), m_view.tree().size()));
    return shape;
}

std::optional<QCursor> DecorationPanel::cursor() const
{
    const std::optional<Qt::CursorShape> shape = m_view.cursor();
    if (!shape || m_ignoresMouse)
        return std::nullopt;
    // The view marks turning with one particular cursor shape, which is replaced here by the drawn
    // arrow.
    if (*shape == DecorationView::rotateCursor)
        return turningCursor();
    return QCursor(*shape);
}

QPointF DecorationPanel::viewPoint(QPointF local) const
{
    // Local y runs down from the top and the view's runs up from the bottom, so local y = 0
    // becomes the full outer height.
    return {local.x(), m_view.outerSize().height() - local.y()};
}

void DecorationPanel::pointerEvent(QEvent* event, QPointF offset)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // popup() returns at once, so the menu lives on the heap and deletes itself when it
            // closes.
            auto* menu = new QMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(strings(currentLanguage()).decor.takeDown, [this] { m_view.takeDown(); });
            menu->popup(mouse->globalPosition().toPoint());
        } else if (mouse->button() == Qt::LeftButton) {
            // Subtracting the offset moves the board window's position into the panel. The view
            // also gets the global point, the measure that later drags are reported in.
            m_view.mouseDown(viewPoint(mouse->position() - offset), m_space.toGlobal(mouse->globalPosition()));
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Drags use global points, which don't shift as the panel itself moves; plain hovering
        // needs the point within the view.
        if (mouse->buttons() & Qt::LeftButton)
            m_view.mouseDragged(m_space.toGlobal(mouse->globalPosition()));
        else
            m_view.mouseMoved(viewPoint(mouse->position() - offset));
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_view.mouseUp(viewPoint(mouse->position() - offset));
        break;
    }
    case QEvent::Leave:
        m_view.mouseExited();
        break;
    case QEvent::NativeGesture: {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        const Qt::NativeGestureType type = gesture->gestureType();
        // Only the turning step carries an amount; the beginning and end pass 0 and set their own
        // flag.
        if (type == Qt::RotateNativeGesture)
            m_view.rotate(gesture->value(), false, false);
        else if (type == Qt::BeginNativeGesture)
            m_view.rotate(0, true, false);
        else if (type == Qt::EndNativeGesture)
            m_view.rotate(0, false, true);
        break;
    }
    default:
        break;
    }
}

namespace {

// A black arrow with a white outline, 14 points and 4 more for the outline, made once.
QCursor makeTurningCursor()
{
    constexpr double arrow = 14;
    constexpr double side = arrow + 4;
    constexpr double scale = 2;
    QImage image(int(side * scale), int(side * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With the ratio set before painting starts, drawing is in points: 18 points cover 36 pixels.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    // Nine white copies, shifted by up to a point around the black arrow's place at (2, 2),
    // together form its outline.
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 3; ++y)
            drawTurnArrow(painter, QRectF(x, y, arrow, arrow), Qt::white);
    }
    drawTurnArrow(painter, QRectF(2, 2, arrow, arrow), Qt::black);
    painter.end();
    return QCursor(QPixmap::fromImage(image), int(side / 2), int(side / 2));
}

} // namespace

const QCursor& DecorationPanel::turningCursor()
{
    static const QCursor cursor = makeTurningCursor();
    return cursor;
}

} // namespace nivola::decorations
