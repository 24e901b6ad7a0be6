#pragma once

#include "platform/layer.h"
#include "platform/window_level.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::platform {

// What a window is for, as its application declares it.
enum class WindowType {
    normal,
    dialog,
    utility, // tool palettes
    toolbar,
    menu, // torn-off menus
    splash,
    dock, // docks and panels
    notification,
    popup, // drop-down and pop-up menus, tooltips, combo lists, drag icons
};

// The states a window manager keeps for a window.
struct WindowStates {
    bool hidden = false; // minimised (or otherwise not shown while on its desktop)
    bool fullscreen = false;
    bool above = false; // kept above ordinary windows
    bool below = false; // kept below ordinary windows
    bool sticky = false; // on every desktop
    bool modal = false;
    bool operator==(const WindowStates&) const = default;
};

// One application window of the desktop (another application's, or one of this program's own
// managed windows), as the window manager shows it.
struct ListedWindow {
    uint32_t id = 0; // the application's window (for this program's windows: QWindow::winId())
    std::optional<int32_t> pid; // the owning process, when it runs on this machine and says
    QString instanceName; // the two parts of its class: "xterm" and "XTerm"
    QString className;
    // What the window covers with its frame, in root pixels (X11's screen coordinates: origin at
    // the top left of the whole desktop, y down, native pixels).
    QRect frame;
    WindowType type = WindowType::normal;
    WindowStates states;
    bool onCurrentDesktop = true; // on the desktop (workspace) shown now, or on all of them
    double opacity = 1.0; // 0 to 1
    // The level the window manager keeps the window at, on the scale of `windowLevel`:
    //   dock type                                      dock
    //   notification type                              status
    //   popup types                                    popUpMenu
    //   fullscreen                                     normal
    //   kept below                                     desktopIcon (a widget on the desktop)
    //   modal                                          modalPanel
    //   kept above; utility, toolbar, menu, splash     floating
    //   any other                                      normal
    // Desktop windows (the picture and icons a file manager draws) are not listed at all.
    int layer = windowLevel::normal;
    bool ownProcess = false; // one of this program's own windows
    bool operator==(const ListedWindow&) const = default;
};

// The window shows on the screen now: not minimised and on the current desktop. Every reading of
// "the windows one sees" goes through this one rule.
bool shownOnScreen(const ListedWindow& window);

// Whether the window `id` of the list (front to back) lies wholly behind other programs' opaque
// windows shown on screen, so that nothing of it can be seen. A compositor keeps such a window
// exposed. False for a window the list does not hold; the program's own windows, mostly see-through
// panels, never count as covering.
bool coveredByOthers(const std::vector<ListedWindow>& windows, uint32_t id);

// The application windows of the desktop, front to back, kept current from the window system's
// events, so reading them costs no round trip. Lives on the GUI thread.
class WindowList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every managed application window, front to back, minimised ones and those of other desktops
    // included (see `shownOnScreen`).
    virtual const std::vector<ListedWindow>& windows() const = 0;

Q_SIGNALS:
    // Something in `windows()` differs from before.
    void changed();
    // Another desktop (workspace) is shown now; the windows' `onCurrentDesktop` follow.
    void desktopSwitched();
};

} // namespace nivola::platform
