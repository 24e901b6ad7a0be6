#pragma once

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <optional>

namespace nivola::platform::x11 {

// The workspace shown, as the window manager names it on the root (EWMH _NET_CURRENT_DESKTOP),
// read on a connection of its own whenever asked.
class CurrentWorkspace {
public:
    // Nothing when the X display cannot be reached.
    static std::optional<CurrentWorkspace> open();

    // Counted from 0; nothing when no window manager names one.
    std::optional<int> read() const;

private:
    explicit CurrentWorkspace(PrivateConnection connection);

    PrivateConnection m_connection;
    xcb_atom_t m_currentDesktop = XCB_ATOM_NONE;
};

} // namespace nivola::platform::x11
