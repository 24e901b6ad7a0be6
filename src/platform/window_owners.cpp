/*
 * Reduces a window list to a map from window number to a readable owner, for the windows on screen
 * that are not part of the desktop.
 */
#include "platform/window_owners.h"

#include "platform/layer.h"
#include "platform/linux/process_name.h"
#include "platform/window_list.h"

namespace nivola::platform {

namespace {

// The process is looked up only when the window has a pid; an empty name falls through to the
// class.
QString ownerOf(const ListedWindow& window)
{
    if (window.pid) {
        if (QString name = processName(*window.pid); !name.isEmpty())
            return name;
    }
    if (!window.className.isEmpty())
        return window.className;
    return QString::number(window.id);
}

} // namespace

bool isDesktopElement(const ListedWindow& window)
{
    return window.type == WindowType::dock || window.layer <= windowLevel::desktopIcon;
}

WindowOwners windowOwners(const WindowList& list)
{
    WindowOwners owners;
    for (const ListedWindow& window : list.windows()) {
        if (window.id != 0 && shownOnScreen(window) && !isDesktopElement(window))
            owners.insert_or_assign(window.id, ownerOf(window));
    }
    return owners;
}

} // namespace nivola::platform
