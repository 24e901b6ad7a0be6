/*
 * Tells titled windows by their flags and gathers the ids of those now visible.
 */
#include "platform/own_windows.h"

#include "platform/desk_window.h"
#include "platform/layer.h"

#include <QGuiApplication>
#include <QWindow>

namespace nivola::platform {

bool hasTitleBar(Qt::WindowFlags flags)
{
    // Window types share bits (Qt::Dialog contains Qt::Window), so the whole masked value is
    // compared.
    const Qt::WindowFlags type = flags & Qt::WindowType_Mask;
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !flags.testFlag(Qt::FramelessWindowHint) && !isDeskWindow(flags);
}

std::set<std::uint32_t> titledWindowIds()
{
    std::set<std::uint32_t> ids;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        // Visibility comes first because winId() would create a native window for one that has
        // none.
        if (window->isVisible() && hasTitleBar(window->flags()))
            ids.insert(std::uint32_t(window->winId()));
    }
    return ids;
}

} // namespace nivola::platform
