/*
 * Filters one window's events, turning left presses and releases into calls of the owner's
 * callbacks.
 */
#include "deskkit/press_watch.h"

#include "deskkit/layer.h"

#include <QMouseEvent>
#include <QWindow>

namespace nivola::deskkit {

PressWatch::PressWatch(QWindow& window, const std::function<void()>& pressed, const std::function<void()>& released)
    : m_pressed(pressed)
    , m_released(released)
{
    window.installEventFilter(this);
}

bool PressWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    // Other buttons go on to the window.
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    const std::function<void()>& callback = type == QEvent::MouseButtonPress ? m_pressed : m_released;
    if (callback)
        callback();
    // The event is consumed even when the callback is empty, so the window itself does not handle
    // these left-button events.
    return true;
}

} // namespace nivola::deskkit
