#include "decorations/decoration_panel.h"

#include "core/language_choice.h"
#include "decorations/decoration_level.h"
#include "decorations/decoration_view.h"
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

namespace nivola {

DecorationPanel::DecorationPanel(DecorationView& view, const FigureWindow::Services& services,
    const CoordinateSpace& space, const std::vector<QRectF>& dockAreas)
    : m_view(view)
    , m_space(space)
    , m_dockAreas(dockAreas)
    , m_window(std::make_unique<FigureWindow>(view.tree(), services, decorationLevel::onDesktop))
    , m_level(decorationLevel::onDesktop)
{
    m_window->installEventFilter(this);
    m_view.setPanel(this);
}

DecorationPanel::~DecorationPanel()
{
    m_view.setPanel(nullptr);
}

void DecorationPanel::setFrame(const QRectF& frame)
{
    m_frame = QRectF(frame.topLeft(), m_view.outerSize());
    m_window->commit();
    m_window->moveTo(m_frame.topLeft(), m_space);
    if (!m_ignoresMouse)
        setIgnoresMouse(false);
    updateLevel();
}

void DecorationPanel::updateLevel()
{
    const int level = decorationLevel::levelFor(m_frame, m_dockAreas);
    if (level == m_level)
        return;
    m_level = level;
    m_window->setLevel(level);
}

void DecorationPanel::setIgnoresMouse(bool ignores)
{
    m_ignoresMouse = ignores;
    QPainterPath shape;
    if (!ignores)
        shape.addRect(QRectF(QPointF(0, 0), m_view.outerSize()));
    m_window->setInputShape(shape);
    applyCursor();
}

void DecorationPanel::showInFront()
{
    if (!m_window->isVisible())
        m_window->show();
    m_window->raise();
}

void DecorationPanel::commit()
{
    m_window->commit();
}

void DecorationPanel::close()
{
    m_window->hide();
}

void DecorationPanel::applyCursor()
{
    const std::optional<Qt::CursorShape> shape = m_view.cursor();
    if (!shape || m_ignoresMouse)
        m_window->unsetCursor();
    else if (*shape == DecorationView::rotateCursor)
        m_window->setCursor(turningCursor());
    else
        m_window->setCursor(*shape);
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

} // namespace nivola
