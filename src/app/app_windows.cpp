/*
 * Finds the program's visible top-level windows with a title bar and brings the first one forward.
 * The window named "main" is put at the head of the list, so activation picks it whenever it is
 * visible.
 */
#include "app/app_windows.h"

#include "app/layer.h"
#include "platform/own_windows.h"
#include "platform/window_hints.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace nivola::app {

bool hasTitleBar(const QWidget& window)
{
    return window.isWindow() && platform::hasTitleBar(window.windowFlags());
}

QList<QWidget*> visibleTitledWindows()
{
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !hasTitleBar(*window))
            continue;
        if (window->objectName() == QLatin1StringView(mainWindowName))
            windows.prepend(window);
        else
            windows.append(window);
    }
    return windows;
}

bool titledWindowVisible()
{
    return !visibleTitledWindows().isEmpty();
}

void activateMainWindow()
{
    // The list is read when the timer fires, so windows shown or closed in the meantime are taken
    // into account.
    QTimer::singleShot(0, qApp, [] {
        const QList<QWidget*> windows = visibleTitledWindows();
        if (windows.isEmpty())
            return;
        QWidget* window = windows.first();
        // Qt still reports a minimized window as visible, so it can come first here.
        if (window->isMinimized())
            window->showNormal();
        if (QWindow* handle = window->windowHandle())
            forceActivateWindow(*handle);
    });
}

} // namespace nivola::app
