/*
 * Keeps the window that holds a view free of a maximise button and, when asked, centres it once.
 * The constructor trims at once, then listens through an event filter: a parent change of the view
 * trims again, and the window's show event queues the centring. When the view lands in another
 * window, trim() moves the window's filter there and makes that window eligible for centring in
 * turn.
 */
#include "kit/window_chrome.h"

#include "kit/layer.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace nivola::kit {

WindowChrome::WindowChrome(QWidget& view, bool center)
    : QObject(&view)
    , m_view(view)
    , m_center(center)
{
    view.installEventFilter(this);
    trim();
}

void WindowChrome::trim()
{
    QWidget* window = m_view.window();
    if (window != m_window) {
        // The view's own filter stays in place, since it is what reports later parent changes.
        if (m_window && m_window != &m_view)
            m_window->removeEventFilter(this);
        m_window = window;
        m_centred = false;
        if (window != &m_view)
            window->installEventFilter(this);
    }
    const Qt::WindowFlags wanted = (window->windowFlags() & ~Qt::WindowMaximizeButtonHint) | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (window->isWindow() && window->windowFlags() != wanted) {
        const bool shown = window->isVisible();
        window->setWindowFlags(wanted);
        // Changing the flags hides a shown window.
        if (shown)
            window->show();
    }
}

bool WindowChrome::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::ParentChange)
        trim();
    if (watched == m_window && event->type() == QEvent::Show && m_center && !m_centred) {
        // Set before the timer fires, so hiding and showing the window again queues no second
        // centring.
        m_centred = true;
        QTimer::singleShot(0, m_window, [window = m_window] {
            if (!window || !window->screen())
                return;
            QRect frame = window->frameGeometry();
            frame.moveCenter(window->screen()->availableGeometry().center());
            window->move(frame.topLeft());
        });
    }
    return false;
}

} // namespace nivola::kit
