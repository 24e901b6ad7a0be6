#pragma once

#include "platform/layer.h"
#include "platform/x11/atoms.h"
#include "platform/x11/client_state.h"
#include "platform/x11/connection.h"
#include "platform/x11/root_stack.h"

#include <QObject>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace nivola::platform::x11 {

// The desktop as the window manager keeps it: its managed clients with their properties and
// geometry, the root window's stacking, the active window and the current desktop; and whether
// a compositing manager runs. It listens on a connection of its own (root: SubstructureNotify
// and PropertyChange; clients: StructureNotify, PropertyChange and, for docks, input-shape
// changes; the compositor's selection through XFixes; the server's own screen saver through
// MIT-SCREEN-SAVER), marks what an event touched, and reads
// all of it back after each burst of events with one batch of requests, so readers look at
// memory. Lives on the GUI thread.
class DesktopWatch final : public QObject {
    Q_OBJECT
public:
    // A watch on the display the application shows on; null when there is no X display.
    static std::unique_ptr<DesktopWatch> open();
    ~DesktopWatch() override;

    xcb_connection_t* connection() const { return m_connection.get(); }
    xcb_window_t root() const { return m_root; }
    // The root window's area: the whole desktop, in root pixels.
    QRect rootArea() const { return m_rootArea; }

    // Managed clients bottom to top, as _NET_CLIENT_LIST_STACKING lists them.
    const std::vector<xcb_window_t>& stacking() const { return m_stacking; }
    const ClientState* client(xcb_window_t window) const;
    // The client whose frame (its ancestor among the root's children) is `window`.
    const ClientState* clientFramedBy(xcb_window_t window) const;
    const RootStack& rootStack() const { return m_rootStack; }
    xcb_window_t activeWindow() const { return m_active; }
    std::optional<uint32_t> currentDesktop() const { return m_currentDesktop; }
    const Ownership& ownership() const { return m_ownership; }
    const Atoms& atoms() const { return m_atoms; }
    // A compositing manager owns this screen's compositor selection (_NET_WM_CM_Sn).
    bool compositorActive() const { return m_compositorActive; }
    // The root names _KDE_NET_WM_BLUR_BEHIND_REGION: the compositor blurs behind a window that
    // sets it.
    bool blurBehindOffered() const { return m_blurOffered; }
    // The X server's own screen saver runs (blanks or cycles the screen).
    bool serverSaverRunning() const { return m_serverSaverRunning; }

    // What the client covers with its frame (see `visibleFrame`).
    QRect frameOf(const ClientState& client) const;

    // Sends the requests made on `connection()`; events read meanwhile are taken in on the next
    // turn of the event loop.
    void flush();

    // Makes a round trip and takes in every event the server sent before it: what this process
    // asked of the server on any connection that had a reply before the call shows afterwards.
    void sync();

Q_SIGNALS:
    // The client list, or something read about a client, or the current desktop was read anew.
    void clientsChanged();
    // The root's children moved, were stacked anew, mapped, unmapped, made or destroyed.
    void stackChanged();
    void activeWindowChanged();
    // A compositing manager came or went.
    void compositorChanged();
    // The compositor began or stopped offering to blur behind windows.
    void blurOfferChanged();
    // The X server's own screen saver started or stopped.
    void serverSaverChanged(bool running);
    // The root's background picture was named anew (_XROOTPMAP_ID or ESETROOT_PMAP_ID).
    void backgroundChanged();

private:
    struct Tracked;
    struct Pending;

    DesktopWatch(OwnConnection connection, int screen, xcb_window_t root);

    void load();
    void watchCompositor();
    void watchServerSaver();
    void processEvents();
    void handle(const xcb_generic_event_t* event);
    void handleRootChild(const xcb_generic_event_t* event);
    void markProperty(xcb_window_t window, xcb_atom_t atom);
    void mark(xcb_window_t window, uint32_t what);
    bool anythingDirty() const;
    void refresh();
    void readRoot();
    void adoptStacking(std::vector<xcb_window_t> stacking);
    void watchClient(xcb_window_t window);
    void forgetClient(xcb_window_t window);
    Pending request(xcb_window_t window, uint32_t what);
    void collect(Pending& pending);
    void setFrame(Tracked& tracked, xcb_window_t frame);
    void emitChanges();

    OwnConnection m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QRect m_rootArea;
    Atoms m_atoms;
    Ownership m_ownership;
    uint8_t m_shapeEvent = 0; // first event of the shape extension; 0 without it
    uint8_t m_xfixesEvent = 0; // first event of XFixes; 0 without it
    uint8_t m_screenSaverEvent = 0; // first event of MIT-SCREEN-SAVER; 0 without it
    xcb_atom_t m_compositorSelection = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> m_notifier;

    RootStack m_rootStack;
    uint32_t m_stackReadAt = 0; // sequence of the request that read the root's children
    std::vector<xcb_window_t> m_stacking;
    std::unordered_map<xcb_window_t, std::unique_ptr<Tracked>> m_clients;
    std::unordered_map<xcb_window_t, xcb_window_t> m_frames; // frame -> client
    xcb_window_t m_active = XCB_WINDOW_NONE;
    std::optional<uint32_t> m_currentDesktop;

    uint32_t m_rootDirty = 0;
    std::unordered_map<xcb_window_t, uint32_t> m_dirty;
    bool m_clientsChanged = false;
    bool m_stackChanged = false;
    bool m_activeChanged = false;
    bool m_compositorActive = false;
    bool m_compositorChanged = false;
    bool m_blurOffered = false;
    bool m_blurOfferChanged = false;
    bool m_backgroundChanged = false;
    bool m_serverSaverRunning = false;
    bool m_serverSaverChanged = false;
    bool m_processing = false;
};

} // namespace nivola::platform::x11
