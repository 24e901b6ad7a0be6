#pragma once

#include "platform/layer.h"
#include "platform/window_list.h"

#include <optional>

namespace nivola::platform::x11 {

class DesktopWatch;

// The window list of an X11 desktop with an EWMH window manager: the clients of
// _NET_CLIENT_LIST_STACKING, front to back, as `DesktopWatch` keeps them.
class X11WindowList final : public WindowList {
    Q_OBJECT
public:
    explicit X11WindowList(DesktopWatch& watch, QObject* parent = nullptr);

    const std::vector<ListedWindow>& windows() const override { return m_windows; }

private:
    void update();

    DesktopWatch& m_watch;
    std::vector<ListedWindow> m_windows;
    std::optional<uint32_t> m_desktop;
};

} // namespace nivola::platform::x11
