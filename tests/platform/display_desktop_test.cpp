/*
 * Checks that a screen's identity follows the EDID on its RandR output, and the connector's name
 * when there is none. The test reads the identity from the live X session, writes a made-up EDID
 * on the output, reads again, deletes it and reads once more. The expected values come from
 * displayIdentities, given the same name and bytes.
 */
#include "platform/display.h"
#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <xcb/randr.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// The first output of the first active RandR monitor.
xcb_randr_output_t firstOutput(xcb_connection_t* c)
{
    x11::Reply<xcb_randr_get_monitors_reply_t> monitors(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, x11::rootWindow(), 1), nullptr));
    if (!monitors)
        return XCB_NONE;
    const auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get());
    // The iterator's data may be read only while rem is not zero, and a monitor may list no
    // outputs.
    if (!it.rem || xcb_randr_monitor_info_outputs_length(it.data) == 0)
        return XCB_NONE;
    return xcb_randr_monitor_info_outputs(it.data)[0];
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 0 lets the server create the atom if it does not exist yet. The name is sent with its
    // length and no terminator.
    x11::Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Xvfb's screen sends no EDID: its connector names it. A display that sends one is named by it.
TEST(Display, NamesTheSessionsScreenByItsConnectorOrItsEdid)
{
    xcb_connection_t* c = x11::connection();
    ASSERT_NE(c, nullptr);
    const std::vector<Display> screens = displays();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front().screen, QGuiApplication::primaryScreen());
    const QString name = screens.front().screen->name();
    ASSERT_TRUE(screens.front().uuid.has_value());
    EXPECT_EQ(screens.front().uuid, displayIdentities({{name, {}}}).value(name));
    EXPECT_EQ(displayUUID(screens.front().screen), screens.front().uuid) << "the same on every reading";

    const xcb_randr_output_t output = firstOutput(c);
    ASSERT_NE(output, xcb_randr_output_t(XCB_NONE));
    const xcb_atom_t edidAtom = atom(c, "EDID");
    QByteArray edid(128, '\0');
    // Gives varied bytes that wrap past 255: byte 37 would be 259 and is stored as 3.
    for (int i = 0; i < edid.size(); ++i)
        edid[i] = char(i * 7);
    xcb_randr_configure_output_property(c, output, edidAtom, 0, 0, 0, nullptr);
    xcb_randr_change_output_property(
        c, output, edidAtom, XCB_ATOM_INTEGER, 8, XCB_PROP_MODE_REPLACE, uint32_t(edid.size()), edid.constData());
    xcb_flush(c);

    const auto withEdid = displayUUID(screens.front().screen);
    // The property is deleted before the results are compared, so a failed check does not leave it
    // on the session's screen.
    xcb_randr_delete_output_property(c, output, edidAtom);
    xcb_flush(c);

    EXPECT_EQ(withEdid, displayIdentities({{name, edid}}).value(name));
    EXPECT_NE(withEdid, screens.front().uuid);
    EXPECT_EQ(displayUUID(screens.front().screen), screens.front().uuid) << "the EDID is gone again";
}

} // namespace
} // namespace nivola::platform
