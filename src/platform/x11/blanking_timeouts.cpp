/*
 * Reads the X server's screen saver and DPMS timeouts over a short-lived connection that closes on
 * return. A timeout of 0 means off and becomes no value.
 */
#include "platform/x11/blanking_timeouts.h"

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <algorithm>
#include <array>
#include <xcb/dpms.h>

namespace nivola::platform::x11 {

namespace {

std::optional<int> positive(int seconds)
{
    return seconds > 0 ? std::optional(seconds) : std::nullopt;
}

std::optional<int> dpmsSeconds(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_dpms_id);
    if (!extension || !extension->present)
        return std::nullopt;
    // Both requests go out before either reply is awaited, which saves a round trip.
    const auto infoCookie = xcb_dpms_info(c);
    const auto timeoutsCookie = xcb_dpms_get_timeouts(c);
    const Reply<xcb_dpms_info_reply_t> info(xcb_dpms_info_reply(c, infoCookie, nullptr));
    const Reply<xcb_dpms_get_timeouts_reply_t> timeouts(xcb_dpms_get_timeouts_reply(c, timeoutsCookie, nullptr));
    // With DPMS switched off (state 0) the server still reports its timeouts, but none of them
    // takes effect.
    if (!info || !info->state || !timeouts)
        return std::nullopt;
    // Stages set to 0 are skipped: 0, 900 and 600 give 600, and three zeros give no value.
    std::optional<int> first;
    for (const int seconds :
        std::array<int, 3>{timeouts->standby_timeout, timeouts->suspend_timeout, timeouts->off_timeout}) {
        if (seconds > 0)
            first = std::min(first.value_or(seconds), seconds);
    }
    return first;
}

} // namespace

std::optional<BlankingTimeouts> blankingTimeouts()
{
    std::optional<PrivateConnection> own = openPrivateConnection("the blanking times");
    if (!own)
        return std::nullopt;
    xcb_connection_t* c = own->connection.get();
    BlankingTimeouts times;
    const Reply<xcb_get_screen_saver_reply_t> saver(xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr));
    if (saver)
        times.saverSeconds = positive(saver->timeout);
    times.displaySleepSeconds = dpmsSeconds(c);
    return times;
}

} // namespace nivola::platform::x11
