/*
 * Asks the X server for the DPMS power level and counts the displays as on wherever an answer
 * fails to come.
 */
#include "platform/x11/display_power.h"

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <xcb/dpms.h>

namespace nivola::platform::x11 {

bool displaysPoweredOn()
{
    xcb_connection_t* c = connection();
    if (!c)
        return true;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_dpms_id);
    if (!extension || !extension->present)
        return true;
    Reply<xcb_dpms_info_reply_t> info(xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr));
    // Standby, suspend and off all count as not on.
    return !info || !info->state || info->power_level == XCB_DPMS_DPMS_MODE_ON;
}

} // namespace nivola::platform::x11
