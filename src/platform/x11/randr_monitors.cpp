/*
 * Lists the monitors in use with their names and EDIDs, through blocking requests on the
 * connection passed in. The RandR version picks one of two paths: monitors as the server groups
 * them, or the single outputs of older servers. Both read EDIDs through `outputEdid` with an atom
 * looked up once per call. A monitor whose EDID cannot be read stays in the list with empty bytes.
 */
#include "platform/x11/randr_monitors.h"

#include "platform/layer.h"
#include "platform/x11/atoms.h"
#include "platform/x11/connection.h"

#include <xcb/randr.h>

namespace nivola::platform::x11 {

namespace {

// 128 units are 512 bytes, room for four EDID blocks of 128 bytes; anything longer is cut there.
constexpr uint32_t edidLongestWords = 128; // EDID with extension blocks, in 32-bit units

xcb_atom_t edidAtom(xcb_connection_t* c)
{
    constexpr char name[] = "EDID";
    // The 1 asks only for an atom that exists already. Where there is none, the result is NONE and
    // `outputEdid` returns empty without asking the server.
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof(name) - 1, name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray outputEdid(xcb_connection_t* c, xcb_randr_output_t output, xcb_atom_t edid)
{
    if (edid == XCB_ATOM_NONE)
        return {};
    Reply<xcb_randr_get_output_property_reply_t> reply(xcb_randr_get_output_property_reply(
        c, xcb_randr_get_output_property(c, output, edid, XCB_ATOM_ANY, 0, edidLongestWords, 0, 0), nullptr));
    // An output without the property answers with format 0, so this covers a missing EDID as well
    // as an odd one.
    if (!reply || reply->format != 8)
        return {};
    // QByteArray copies the bytes, which would otherwise go with the reply.
    return QByteArray(reinterpret_cast<const char*>(xcb_randr_get_output_property_data(reply.get())),
        xcb_randr_get_output_property_data_length(reply.get()));
}

QByteArray firstEdid(xcb_connection_t* c, const xcb_randr_output_t* outputs, int count, xcb_atom_t edid)
{
    // One monitor may span several outputs; the server's order decides whose EDID stands for it.
    for (int i = 0; i < count; ++i) {
        QByteArray bytes = outputEdid(c, outputs[i], edid);
        if (!bytes.isEmpty())
            return bytes;
    }
    return {};
}

std::vector<RandrMonitor> activeMonitors(xcb_connection_t* c, xcb_window_t root, xcb_atom_t edid)
{
    std::vector<RandrMonitor> result;
    // The 1 leaves out monitors that are not active.
    Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (!reply)
        return result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        result.push_back({atomName(c, it.data->name),
            firstEdid(
                c, xcb_randr_monitor_info_outputs(it.data), xcb_randr_monitor_info_outputs_length(it.data), edid)});
    }
    return result;
}

std::vector<RandrMonitor> connectedOutputs(xcb_connection_t* c, xcb_window_t root, xcb_atom_t edid)
{
    std::vector<RandrMonitor> result;
    // The "current" request returns what the server already knows; the plain one may probe the
    // hardware, which can be slow.
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources)
        return result;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        // An output with a display plugged in but no CRTC shows no picture, so it is no monitor in
        // use. A failed query skips just this output.
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->crtc == XCB_NONE)
            continue;
        result.push_back({QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                              xcb_randr_get_output_info_name_length(info.get())),
            outputEdid(c, outputs[i], edid)});
    }
    return result;
}

} // namespace

std::vector<RandrMonitor> randrMonitors(xcb_connection_t* c, xcb_window_t root)
{
    if (!c || !root)
        return {};
    // Must come before the other RandR requests: it tells the server which version this client
    // speaks, here 1.5.
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version)
        return {};
    const xcb_atom_t edid = edidAtom(c);
    // 1.5 and 2.0 take the monitors, 1.4 the outputs.
    if (version->major_version > 1 || version->minor_version >= 5)
        return activeMonitors(c, root, edid);
    return connectedOutputs(c, root, edid);
}

} // namespace nivola::platform::x11
