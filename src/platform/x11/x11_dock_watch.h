#pragma once

#include "platform/dock_watch.h"
#include "platform/layer.h"

#include <vector>

namespace nivola::platform {
class PlankDockItems;
class PlankDockZoom;
} // namespace nivola::platform

namespace nivola::platform::x11 {

class DesktopWatch;

// The docks of an X11 desktop: the clients of type _NET_WM_WINDOW_TYPE_DOCK that show on the
// current desktop, front to back, with the items and the zoom plank tells of its own docks.
class X11DockWatch final : public DockWatch {
    Q_OBJECT
public:
    // `items` and `zoom` may be null: the docks then list no items, or magnify none. Plank's
    // docks are those of the process that tells the items.
    X11DockWatch(DesktopWatch& watch, PlankDockItems* items, PlankDockZoom* zoom, QObject* parent = nullptr);

    const std::vector<DockReading>& docks() const override { return m_docks; }

private:
    void update();

    DesktopWatch& m_watch;
    PlankDockItems* m_items;
    PlankDockZoom* m_zoom;
    std::vector<DockReading> m_docks;
};

} // namespace nivola::platform::x11
