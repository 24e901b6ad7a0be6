#pragma once

#include "platform/layer.h"

#include <QRect>
#include <vector>
#include <xcb/xcb.h>

namespace nivola::platform::x11 {

// One child of the root window: a window manager's frame, an override-redirect window, or a client
// of a window manager that does not reparent.
struct RootChild {
    xcb_window_t window = 0;
    QRect geometry; // root pixels, border included
    bool mapped = false;
};

// The root window's children bottom to top, as the server stacks them, kept from the
// SubstructureNotify events of the root (X11 protocol: a created window goes on top of its
// siblings, a reparented one on top of its new siblings; ConfigureNotify names the sibling a
// restacked window now lies directly above).
class RootStack {
public:
    void reset(std::vector<RootChild> bottomToTop);

    void created(xcb_window_t window, const QRect& geometry);
    void destroyed(xcb_window_t window);
    // `above`: the sibling the window now lies directly above; none puts it at the bottom.
    void configured(xcb_window_t window, const QRect& geometry, xcb_window_t above);
    void mapped(xcb_window_t window, bool mapped);
    void circulated(xcb_window_t window, bool toTop);

    const std::vector<RootChild>& children() const { return m_children; }
    const RootChild* find(xcb_window_t window) const;
    // Its place from the bottom; -1 when not a child.
    int indexOf(xcb_window_t window) const;

private:
    std::vector<RootChild> m_children;
};

} // namespace nivola::platform::x11
