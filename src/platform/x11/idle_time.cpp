/*
 * Reads the server's own idle counter afresh on each call, so no input events need to be followed
 * here; a failure at any step gives nothing, never 0.
 */
#include "platform/x11/idle_time.h"

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <xcb/screensaver.h>

namespace nivola::platform::x11 {

std::optional<double> idleSeconds()
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return std::nullopt;
    Reply<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, rootWindow()), nullptr));
    if (!info)
        return std::nullopt;
    // The divisor is a double to keep the fraction: 2500 ms give 2.5 seconds.
    return info->ms_since_user_input / 1000.0;
}

} // namespace nivola::platform::x11
