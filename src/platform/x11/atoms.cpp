/*
 * Turns atom names into the server's ids and back. One table pairs each name with the Atoms field
 * that receives its id. Atoms::intern() hands the table's names to internAtoms() and stores the
 * answers by index, so the order of the names is what ties an answer to its field.
 */
#include "platform/x11/atoms.h"

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace nivola::platform::x11 {

namespace {

// The pointer to member lets one loop fill the fields, so a new atom needs a field in Atoms and a
// row below, and no further code.
struct Name {
    const char* text;
    xcb_atom_t Atoms::*member;
};

// A field of Atoms without a row here would stay XCB_ATOM_NONE, and its readers would find
// nothing.
constexpr std::array atomNames{
    Name{"UTF8_STRING", &Atoms::utf8String},
    Name{"WM_STATE", &Atoms::wmState},
    Name{"_NET_CLIENT_LIST_STACKING", &Atoms::netClientListStacking},
    Name{"_NET_ACTIVE_WINDOW", &Atoms::netActiveWindow},
    Name{"_NET_CURRENT_DESKTOP", &Atoms::netCurrentDesktop},
    Name{"_NET_WM_PID", &Atoms::netWmPid},
    Name{"_NET_WM_DESKTOP", &Atoms::netWmDesktop},
    Name{"_NET_WM_WINDOW_OPACITY", &Atoms::netWmWindowOpacity},
    Name{"_NET_FRAME_EXTENTS", &Atoms::netFrameExtents},
    Name{"_NET_WM_STRUT", &Atoms::netWmStrut},
    Name{"_NET_WM_STRUT_PARTIAL", &Atoms::netWmStrutPartial},
    Name{"_NET_WM_STATE", &Atoms::netWmState},
    Name{"_NET_WM_STATE_HIDDEN", &Atoms::netWmStateHidden},
    Name{"_NET_WM_STATE_FULLSCREEN", &Atoms::netWmStateFullscreen},
    Name{"_NET_WM_STATE_ABOVE", &Atoms::netWmStateAbove},
    Name{"_NET_WM_STATE_BELOW", &Atoms::netWmStateBelow},
    Name{"_NET_WM_STATE_STICKY", &Atoms::netWmStateSticky},
    Name{"_NET_WM_STATE_MODAL", &Atoms::netWmStateModal},
    Name{"_NET_WM_WINDOW_TYPE", &Atoms::netWmWindowType},
    Name{"_NET_WM_WINDOW_TYPE_DESKTOP", &Atoms::netWmWindowTypeDesktop},
    Name{"_NET_WM_WINDOW_TYPE_DOCK", &Atoms::netWmWindowTypeDock},
    Name{"_NET_WM_WINDOW_TYPE_TOOLBAR", &Atoms::netWmWindowTypeToolbar},
    Name{"_NET_WM_WINDOW_TYPE_MENU", &Atoms::netWmWindowTypeMenu},
    Name{"_NET_WM_WINDOW_TYPE_UTILITY", &Atoms::netWmWindowTypeUtility},
    Name{"_NET_WM_WINDOW_TYPE_SPLASH", &Atoms::netWmWindowTypeSplash},
    Name{"_NET_WM_WINDOW_TYPE_DIALOG", &Atoms::netWmWindowTypeDialog},
    Name{"_NET_WM_WINDOW_TYPE_NORMAL", &Atoms::netWmWindowTypeNormal},
    Name{"_NET_WM_WINDOW_TYPE_NOTIFICATION", &Atoms::netWmWindowTypeNotification},
    Name{"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", &Atoms::netWmWindowTypeDropdownMenu},
    Name{"_NET_WM_WINDOW_TYPE_POPUP_MENU", &Atoms::netWmWindowTypePopupMenu},
    Name{"_NET_WM_WINDOW_TYPE_TOOLTIP", &Atoms::netWmWindowTypeTooltip},
    Name{"_NET_WM_WINDOW_TYPE_COMBO", &Atoms::netWmWindowTypeCombo},
    Name{"_NET_WM_WINDOW_TYPE_DND", &Atoms::netWmWindowTypeDnd},
    Name{"_XROOTPMAP_ID", &Atoms::xrootpmapId},
    Name{"ESETROOT_PMAP_ID", &Atoms::esetrootPmapId},
    Name{"_KDE_NET_WM_BLUR_BEHIND_REGION", &Atoms::kdeNetWmBlurBehindRegion},
};

} // namespace

// Sends every request before waiting for the first reply; waiting name by name would cost a round
// trip for each.
std::vector<xcb_atom_t> internAtoms(xcb_connection_t* connection, std::span<const char* const> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    // The 0 turns only_if_exists off: the server creates an atom nobody has named yet, so a
    // property first set later still has the id held here.
    for (const char* name : names)
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name));
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (xcb_intern_atom_cookie_t cookie : cookies) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        // A failed request also adds an entry, which keeps atoms[i] the answer to names[i], as
        // Atoms::intern() expects.
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

Atoms Atoms::intern(xcb_connection_t* connection)
{
    std::array<const char*, atomNames.size()> texts{};
    std::transform(atomNames.begin(), atomNames.end(), texts.begin(), [](const Name& name) { return name.text; });
    const std::vector<xcb_atom_t> found = internAtoms(connection, texts);
    Atoms atoms;
    for (size_t i = 0; i < atomNames.size(); ++i)
        atoms.*atomNames[i].member = found[i];
    return atoms;
}

// Waits for its own request at once, so each call costs a full round trip.
QString atomName(xcb_connection_t* connection, xcb_atom_t atom)
{
    const Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply)
        return {};
    // The name inside the reply has no terminating null, so its length must be passed along.
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

} // namespace nivola::platform::x11
