#include "platform/window_hints.h"

#include "platform/layer.h"
#include "platform/x11/atoms.h"
#include "platform/x11/connection.h"

#include <QEvent>
#include <QWindow>
#include <array>
#include <cstring>
#include <vector>

namespace nivola::platform {

namespace {

// The atoms these hints use, interned together on first use (GUI thread).
struct HintAtoms {
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    xcb_atom_t netWmDesktop = XCB_ATOM_NONE;

    static const HintAtoms& get(xcb_connection_t* c)
    {
        static const HintAtoms atoms = intern(c);
        return atoms;
    }

private:
    static HintAtoms intern(xcb_connection_t* c)
    {
        constexpr std::array names{"_NET_ACTIVE_WINDOW", "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_DESKTOP"};
        const std::vector<xcb_atom_t> found = x11::internAtoms(c, names);
        return {found[0], found[1], found[2], found[3], found[4]};
    }
};

constexpr uint32_t clientMessageMask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

// A client message to the root window about `window`; the buffer is zero-filled, as the server
// sends all 32 bytes on.
void sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data)
{
    std::array<char, 32> buffer{};
    auto* event = reinterpret_cast<xcb_client_message_event_t*>(buffer.data());
    event->response_type = XCB_CLIENT_MESSAGE;
    event->format = 32;
    event->window = window;
    event->type = type;
    std::memcpy(event->data.data32, data.data(), sizeof(event->data.data32));
    xcb_send_event(c, 0, x11::rootWindow(), clientMessageMask, buffer.data());
    xcb_flush(c);
}

// Asks the window manager to make `window` the active window.
void sendActivation(xcb_connection_t* c, xcb_window_t window)
{
    // Source indication 2 (a pager): the user asked for this window, so window managers skip
    // their focus-stealing prevention (EWMH, _NET_ACTIVE_WINDOW). Openbox ignores source 1
    // requests from a program that is not in front.
    constexpr uint32_t fromPager = 2;
    sendToRoot(c, window, HintAtoms::get(c).netActiveWindow, {fromPager, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0});
}

void sendActivation(QWindow& window)
{
    xcb_connection_t* c = x11::connection();
    if (!c) {
        window.requestActivate();
        return;
    }
    sendActivation(c, xcb_window_t(window.winId()));
}

// Activates a window once it is first exposed: the window manager ignores a request about a
// window it does not manage yet.
class ActivateWhenExposed final : public QObject {
public:
    explicit ActivateWhenExposed(QWindow& window)
        : QObject(&window)
        , m_window(window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Expose && m_window.isExposed()) {
            sendActivation(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWindow& m_window;
};

std::vector<xcb_atom_t> wmStates(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmState)
{
    constexpr uint32_t maxAtoms = 64;
    x11::Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmState, XCB_ATOM_ATOM, 0, maxAtoms), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t))};
}

} // namespace

void forceActivateWindow(QWindow& window)
{
    window.show();
    window.raise();
    if (window.isExposed() || !x11::connection())
        sendActivation(window);
    else
        new ActivateWhenExposed(window);
}

void activateWindow(std::uint32_t window)
{
    if (xcb_connection_t* c = x11::connection())
        sendActivation(c, window);
}

void setSkipTaskbar(QWindow& window, bool skip)
{
    xcb_connection_t* c = x11::connection();
    if (!c)
        return;
    const HintAtoms& atoms = HintAtoms::get(c);
    const auto id = xcb_window_t(window.winId());
    if (window.isVisible()) {
        // A mapped window's state belongs to the window manager: ask it (EWMH, _NET_WM_STATE).
        constexpr uint32_t remove = 0, add = 1, fromApplication = 1;
        sendToRoot(
            c, id, atoms.netWmState, {skip ? add : remove, atoms.skipTaskbar, atoms.skipPager, fromApplication, 0});
        return;
    }
    // Before mapping the client writes the property itself; Qt merges its own states into it
    // when it maps the window.
    std::vector<xcb_atom_t> states = wmStates(c, id, atoms.netWmState);
    std::erase_if(states, [&](xcb_atom_t a) { return a == atoms.skipTaskbar || a == atoms.skipPager; });
    if (skip) {
        states.push_back(atoms.skipTaskbar);
        states.push_back(atoms.skipPager);
    }
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, atoms.netWmState, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    xcb_flush(c);
}

void setOnAllWorkspaces(QWindow& window)
{
    xcb_connection_t* c = x11::connection();
    if (!c)
        return;
    const HintAtoms& atoms = HintAtoms::get(c);
    const auto id = xcb_window_t(window.winId());
    // EWMH, _NET_WM_DESKTOP: 0xFFFFFFFF is every desktop. A mapped window asks the window manager;
    // before mapping the client sets the property itself.
    constexpr uint32_t allDesktops = 0xFFFFFFFF;
    constexpr uint32_t fromApplication = 1;
    if (window.isVisible()) {
        sendToRoot(c, id, atoms.netWmDesktop, {allDesktops, fromApplication, 0, 0, 0});
        return;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms.netWmDesktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(c);
}

} // namespace nivola::platform
