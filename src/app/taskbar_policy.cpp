/*
 * Filters every event of the application and, as a window is shown, tells the window manager
 * whether to leave it out of the taskbar; the filter returns false throughout, so no event is held
 * back.
 */
#include "app/taskbar_policy.h"

#include "app/app_windows.h"
#include "app/layer.h"
#include "platform/desk_window.h"
#include "platform/window_hints.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace nivola::app {

TaskbarPolicy::TaskbarPolicy(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool TaskbarPolicy::eventFilter(QObject* watched, QEvent* event)
{
    // A widget's Show arrives before its window is mapped, while the hint can still be written.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || !widget->windowHandle())
        return false;
    const Qt::WindowType type = widget->windowType();
    const bool listed
        = (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) && !isDeskWindow(widget->windowFlags());
    // The name is compared at the moment of showing, so the main window must carry its object name
    // before its first show.
    if (listed)
        setSkipTaskbar(*widget->windowHandle(), widget->objectName() != QLatin1StringView(mainWindowName));
    return false;
}

} // namespace nivola::app
