#pragma once

#include "platform/layer.h"
#include "platform/pointer_reader.h"
#include "platform/x11/connection.h"

namespace nivola::platform::x11 {

// Asks the X server over a connection of its own (xcb_query_pointer, the window's top-level
// ancestor and its geometry), never through the application's connection, which belongs to the
// GUI thread's event processing.
class X11PointerReader final : public PointerReader {
public:
    // Nothing when the display cannot be reached.
    static std::unique_ptr<X11PointerReader> open();

    std::optional<PointerReading> pointer() override;
    std::optional<QRect> windowFrame(std::uint32_t window) override;

private:
    X11PointerReader(OwnConnection connection, xcb_window_t root);

    OwnConnection m_connection;
    xcb_window_t m_root;
};

} // namespace nivola::platform::x11
