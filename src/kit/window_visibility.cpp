#include "kit/window_visibility.h"

#include "kit/layer.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace nivola::kit {

WindowVisibility::WindowVisibility(QWidget& view)
    : QObject(&view)
    , m_view(view)
{
    view.installEventFilter(this);
    watchWindow();
    deliver(canBeSeen());
}

void WindowVisibility::watchWindow()
{
    QWidget* window = m_view.window();
    if (m_window != window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window != &m_view)
            window->installEventFilter(this);
    }
    // The native window comes and goes with the widget's platform window.
    QWindow* handle = window->windowHandle();
    if (m_handle != handle) {
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

bool WindowVisibility::canBeSeen() const
{
    if (!m_window || !m_handle || !m_view.isVisible())
        return false;
    return m_handle->isVisible() && m_handle->isExposed() && !(m_handle->windowStates() & Qt::WindowMinimized);
}

bool WindowVisibility::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::PlatformSurface:
        watchWindow();
        deliver(canBeSeen());
        break;
    default:
        break;
    }
    return false;
}

void WindowVisibility::deliver(bool visible)
{
    // Queued on this object: a report for a view that has gone is dropped with it.
    QMetaObject::invokeMethod(
        this,
        [this, visible] {
            m_visible = visible;
            Q_EMIT changed(visible);
        },
        Qt::QueuedConnection);
}

} // namespace nivola::kit
