/*
 * Answers pointer and idle queries from the X connection on demand. The time of the last left
 * release is derived by comparing successive pointer() calls, so it is only as precise as the
 * polling.
 */
#include "platform/x11/x11_input_state.h"

#include "platform/clock.h"
#include "platform/layer.h"
#include "platform/x11/connection.h"
#include "platform/x11/idle_time.h"

namespace nivola::platform::x11 {

X11InputState::X11InputState(Clock& clock)
    : m_clock(clock)
{
}

std::optional<PointerReading> X11InputState::pointer()
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow()), nullptr));
    if (!reply)
        return std::nullopt;
    const bool down = reply->mask & XCB_KEY_BUT_MASK_BUTTON_1;
    // Held at 10.0 and up at the next poll at 10.4 gives a release time of 10.4; a click wholly
    // between two polls goes unnoticed.
    if (m_leftWasDown && !down)
        m_releasedAt = m_clock.now();
    m_leftWasDown = down;
    return PointerReading{QPoint(reply->root_x, reply->root_y), down};
}

double X11InputState::secondsSinceLeftRelease() const
{
    // Infinite until a first release has been seen.
    return m_clock.now() - m_releasedAt;
}

std::optional<double> X11InputState::idleSeconds()
{
    return x11::idleSeconds();
}

} // namespace nivola::platform::x11
