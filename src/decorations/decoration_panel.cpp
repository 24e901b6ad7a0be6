#include "decorations/decoration_panel.h"

#include "core/language_choice.h"
#include "decorations/decoration_level.h"
#include "decorations/decoration_view.h"
#include "decorations/layer.h"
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

DecorationPanel::DecorationPanel(DecorationView& view, const FigureWindow::Services& services,
    const CoordinateSpace& space, const std::vector<QRectF>& dockAreas)
    : m_view(view)
    , m_space(space)
    , m_dockAreas(dockAreas)
    , m_figure(view.tree(), services, space, FigurePlace::desktop, false)
{
    m_figure.window().installEventFilter(this);
    m_view.setPanel(this);
}

DecorationPanel::~DecorationPanel()
{
    m_view.setPanel(nullptr);
}

void DecorationPanel::setFrame(const QRectF& frame)
{
    m_frame = QRectF(frame.topLeft(), m_view.outerSize());
    m_figure.commit();
    m_figure.moveTo(m_frame.topLeft());
    if (!m_ignoresMouse)
        setIgnoresMouse(false);
    updateLevel();
}

void DecorationPanel::updateLevel()
{
    m_figure.setPlace(decorationLevel::placeFor(m_frame, m_dockAreas), false);
}

void DecorationPanel::setIgnoresMouse(bool ignores)
{
    m_ignoresMouse = ignores;
    QPainterPath shape;
    if (!ignores)
        shape.addRect(QRectF(QPointF(0, 0), m_view.outerSize()));
    m_figure.setInputShape(shape);
    applyCursor();
}

void DecorationPanel::showInFront()
{
    m_figure.show();
    m_figure.raise();
}

void DecorationPanel::commit()
{
    m_figure.commit();
}

void DecorationPanel::close()
{
    m_figure.window().hide();
}

void DecorationPanel::applyCursor()
{
    const std::optional<Qt::CursorShape> shape = m_view.cursor();
    FigureWindow& window = m_figure.window();
    if (!shape || m_ignoresMouse)
        window.unsetCursor();
    else if (*shape == DecorationView::rotateCursor)
        window.setCursor(turningCursor());
    else
        window.setCursor(*shape);
}

QPointF DecorationPanel::viewPoint(QPointF local) const
{
    return {local.x(), m_view.outerSize().height() - local.y()};
}

bool DecorationPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            auto* menu = new QMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(strings(currentLanguage()).decor.takeDown, [this] { m_view.takeDown(); });
            menu->popup(mouse->globalPosition().toPoint());
        } else if (mouse->button() == Qt::LeftButton) {
            m_view.mouseDown(viewPoint(mouse->position()), m_space.toGlobal(mouse->globalPosition()));
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() & Qt::LeftButton)
            m_view.mouseDragged(m_space.toGlobal(mouse->globalPosition()));
        else
            m_view.mouseMoved(viewPoint(mouse->position()));
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_view.mouseUp(viewPoint(mouse->position()));
        break;
    }
    case QEvent::Leave:
        m_view.mouseExited();
        break;
    case QEvent::NativeGesture: {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        const Qt::NativeGestureType type = gesture->gestureType();
        if (type == Qt::RotateNativeGesture)
            m_view.rotate(gesture->value(), false, false);
        else if (type == Qt::BeginNativeGesture)
            m_view.rotate(0, true, false);
        else if (type == Qt::EndNativeGesture)
            m_view.rotate(0, false, true);
        break;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
    applyCursor();
    commit();
    return true;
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
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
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
