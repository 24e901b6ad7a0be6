/*
 * Works out whether a view's window can be seen and reports it through the event queue. Relevant
 * events on the view, its top-level widget or its native window, and changes of the followed
 * window list, run the same steps: watchWindow() renews what is watched, canBeSeen() judges it and
 * deliver() queues the answer.
 */
#include "kit/window_visibility.h"

#include "kit/layer.h"
#include "platform/window_list.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace nivola::kit {

namespace {

QPointer<const WindowList>& followedWindows()
{
    static QPointer<const WindowList> windows;
    return windows;
}

} // namespace

void WindowVisibility::followWindows(const WindowList* windows)
{
    followedWindows() = windows;
}

WindowVisibility::WindowVisibility(QWidget& view)
    : QObject(&view)
    , m_view(view)
    , m_windows(followedWindows())
{
    view.installEventFilter(this);
    watchWindow();
    if (m_windows) {
        connect(m_windows, &WindowList::changed, this, [this] {
            watchWindow();
            deliver(canBeSeen());
        });
    }
    // Being queued, this first report still reaches a slot connected right after construction.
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
    if (!m_handle->isVisible() || !m_handle->isExposed() || (m_handle->windowStates() & Qt::WindowMinimized))
        return false;
    // Reached only with a visible native window, so winId() names an existing one instead of
    // creating it. Without a followed list, the tests above decide alone.
    return !m_windows || !coveredByOthers(m_windows->windows(), uint32_t(m_handle->winId()));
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
            // Updated together with the signal, not when the value was worked out, so visible()
            // agrees with the report being delivered. Queued reports run in order, which leaves
            // the newest value standing.
            m_visible = visible;
            Q_EMIT changed(visible);
        },
        Qt::QueuedConnection);
}

} // namespace nivola::kit
