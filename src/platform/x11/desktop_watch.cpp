/*
 * Keeps a local picture of the X desktop: the managed clients, the root's children, the active
 * window, the workspace, the compositor and the server's screen saver. Events either update this
 * picture directly or mark what went stale, in m_dirty for clients and m_rootDirty for the root.
 * refresh() then sends the requests for all marks together and collects the replies, which may
 * mark more. processEvents() drives this loop and emits the change signals after it. load() has to
 * run once after construction, as open() sees to.
 */
#include "platform/x11/desktop_watch.h"

#include "platform/layer.h"
#include "platform/log.h"
#include "platform/x11/connection.h"

#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <array>
#include <unistd.h>
#include <xcb/screensaver.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

namespace nivola::platform::x11 {

namespace {

// What an event can leave stale about a client.
enum : uint32_t {
    // A flag stands for the requests that request() sends for it and the replies that collect()
    // takes for it; both must test the same flag.
    geometryStale = 1u << 0,
    frameStale = 1u << 1,
    classStale = 1u << 2,
    pidStale = 1u << 3,
    machineStale = 1u << 4,
    typeStale = 1u << 5,
    stateStale = 1u << 6,
    wmStateStale = 1u << 7,
    desktopStale = 1u << 8,
    opacityStale = 1u << 9,
    extentsStale = 1u << 10,
    strutStale = 1u << 11,
    inputStale = 1u << 12,
    // All thirteen bits, 0x1FFF. A flag added above must raise this shift, or watchClient() would
    // not have it read for new clients.
    everythingStale = (1u << 13) - 1,
};

// What an event can leave stale about the root window.
enum : uint32_t {
    stackingStale = 1u << 0,
    activeStale = 1u << 1,
    currentDesktopStale = 1u << 2,
    // All three bits, 0x7; it has to grow with the flags above in the same way.
    everythingOfRootStale = (1u << 3) - 1,
};

// The structure mask reports the root's own resizing, the substructure mask its children coming,
// going, moving and restacking, and the property mask the window manager's hints.
constexpr uint32_t rootEventMask
    = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// Event masks are kept for each connection, so selecting here leaves untouched what the window
// manager or the application selected on the same window.
constexpr uint32_t clientEventMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// Rounds of requests per burst: a new client takes one, each level of nested frames one more.
constexpr int maxRounds = 8;
// Passes over the event queue before the rest waits for the next turn of the event loop.
constexpr int maxPasses = 4;
// Longest property read, in 32-bit units: the client list of 4096 windows.
constexpr uint32_t propertyLength = 4096;

// The client properties read, in the order of their cookies.
enum PropertyIndex : size_t {
    // These values index propertyReads and the cookie and reply arrays alike.
    classProperty,
    pidProperty,
    machineProperty,
    typeProperty,
    stateProperty,
    wmStateProperty,
    desktopProperty,
    opacityProperty,
    extentsProperty,
    strutPartialProperty,
    strutProperty,
    // Not a property but the number of them, which sizes the arrays; it must stay last.
    propertyCount,
};

// Ties a property to its flag. markProperty() goes from a changed atom to the flag, request() from
// the flag back to the atoms to read.
struct PropertyRead {
    uint32_t stale;
    xcb_atom_t Atoms::*atom; // null: the predefined atom below
    xcb_atom_t predefined;
};

// Row i must describe PropertyIndex i, since replies are picked by position; with two rows
// swapped, the reader of one property would get the bytes of another. The two strut rows share a
// flag, so a change to either rereads both.
constexpr std::array<PropertyRead, propertyCount> propertyReads{{
    {classStale, nullptr, XCB_ATOM_WM_CLASS},
    {pidStale, &Atoms::netWmPid, XCB_ATOM_NONE},
    {machineStale, nullptr, XCB_ATOM_WM_CLIENT_MACHINE},
    {typeStale, &Atoms::netWmWindowType, XCB_ATOM_NONE},
    {stateStale, &Atoms::netWmState, XCB_ATOM_NONE},
    {wmStateStale, &Atoms::wmState, XCB_ATOM_NONE},
    {desktopStale, &Atoms::netWmDesktop, XCB_ATOM_NONE},
    {opacityStale, &Atoms::netWmWindowOpacity, XCB_ATOM_NONE},
    {extentsStale, &Atoms::netFrameExtents, XCB_ATOM_NONE},
    {strutStale, &Atoms::netWmStrutPartial, XCB_ATOM_NONE},
    {strutStale, &Atoms::netWmStrut, XCB_ATOM_NONE},
}};

xcb_atom_t atomOf(const PropertyRead& read, const Atoms& atoms)
{
    return read.atom ? atoms.*read.atom : read.predefined;
}

// X places a window by the outer corner of its border but gives its size without the border:
// 100x50 with a border of 2 covers 104x54.
QRect outerRect(int16_t x, int16_t y, uint16_t width, uint16_t height, uint16_t border)
{
    return QRect(x, y, width + 2 * border, height + 2 * border);
}

// An atom that could not be interned is XCB_ATOM_NONE; refusing it here keeps a 0 in the list from
// setting a state.
bool contains(const std::vector<uint32_t>& atoms, xcb_atom_t atom)
{
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// The first type of the list this program knows (EWMH 1.5: in order of preference).
std::pair<WindowType, bool> windowTypeOf(const std::vector<uint32_t>& types, const Atoms& a)
{
    // The order of this table does not matter, because the loop below follows the client's list:
    // an unknown type followed by dialog gives dialog.
    const std::array<std::pair<xcb_atom_t, WindowType>, 14> known{{
        {a.netWmWindowTypeDock, WindowType::dock},
        {a.netWmWindowTypeToolbar, WindowType::toolbar},
        {a.netWmWindowTypeMenu, WindowType::menu},
        {a.netWmWindowTypeUtility, WindowType::utility},
        {a.netWmWindowTypeSplash, WindowType::splash},
        {a.netWmWindowTypeDialog, WindowType::dialog},
        {a.netWmWindowTypeNormal, WindowType::normal},
        {a.netWmWindowTypeNotification, WindowType::notification},
        {a.netWmWindowTypeDropdownMenu, WindowType::popup},
        {a.netWmWindowTypePopupMenu, WindowType::popup},
        {a.netWmWindowTypeTooltip, WindowType::popup},
        {a.netWmWindowTypeCombo, WindowType::popup},
        {a.netWmWindowTypeDnd, WindowType::popup},
        {a.netWmWindowTypeDesktop, WindowType::normal},
    }};
    for (uint32_t type : types) {
        // An entry of `known` whose atom was not interned holds the same 0 and would match.
        if (type == XCB_ATOM_NONE)
            continue;
        // WindowType has no value for the desktop window, so the second half of the pair tells it
        // apart from a normal one.
        if (type == a.netWmWindowTypeDesktop)
            return {WindowType::normal, true};
        for (const auto& [atom, kind] : known) {
            if (atom == type)
                return {kind, false};
        }
    }
    // No type at all, or none that is known, counts as a normal window.
    return {WindowType::normal, false};
}

// The id range comes from the application's connection, not the watch's own, because that is where
// the application's windows are made. Without X11 the mask stays 0 and ownedByThisProcess() goes
// by pid alone.
Ownership thisProcess()
{
    Ownership ownership;
    ownership.pid = int32_t(getpid());
    ownership.host = QSysInfo::machineHostName();
    if (xcb_connection_t* application = x11::connection()) {
        const xcb_setup_t* setup = xcb_get_setup(application);
        ownership.idBase = setup->resource_id_base;
        ownership.idMask = setup->resource_id_mask;
    }
    return ownership;
}

} // namespace

// A client's record together with readings that are merged before they reach ClientState.
// netHidden and iconic come from two properties, and each is kept so that rereading one does not
// lose the other.
struct DesktopWatch::Tracked {
    ClientState state;
    bool netHidden = false; // _NET_WM_STATE_HIDDEN
    bool iconic = false; // WM_STATE Iconic
    std::optional<Strut> strutPartial;
    std::optional<Strut> strutLegacy;
    xcb_window_t walk = XCB_WINDOW_NONE; // the window whose parent the frame walk asks next
};

// One client's requests on their way from request() to collect(). `what` tells which cookies are
// real; the rest are zero and must not be waited for.
struct DesktopWatch::Pending {
    xcb_window_t window = XCB_WINDOW_NONE;
    uint32_t what = 0;
    xcb_get_geometry_cookie_t geometry{};
    xcb_translate_coordinates_cookie_t origin{};
    xcb_query_tree_cookie_t tree{};
    std::array<xcb_get_property_cookie_t, propertyCount> properties{};
    xcb_shape_get_rectangles_cookie_t input{};
    // Kept because inputStale alone does not mean that a request was sent: request() skips windows
    // not known as docks.
    bool readsInput = false;
};

// Null when the display cannot be reached. The signals load() sets off reach nobody, since the
// caller has no object to connect to yet, so the caller has to read the state itself after this
// returns.
std::unique_ptr<DesktopWatch> DesktopWatch::open()
{
    std::optional<PrivateConnection> own = openPrivateConnection("the desktop readings");
    if (!own)
        return nullptr;
    auto watch = std::unique_ptr<DesktopWatch>(new DesktopWatch(std::move(own->connection), own->screen, own->root));
    watch->load();
    return watch;
}

// The parameter `connection` hides the member function of that name, hence this->connection()
// throughout the constructor.
DesktopWatch::DesktopWatch(OwnConnection connection, int screen, xcb_window_t root)
    : m_connection(std::move(connection))
    , m_root(root)
    , m_atoms(Atoms::intern(this->connection()))
    , m_ownership(thisProcess())
{
    // The server assigns each extension the number of its first event at run time. That base is
    // kept to recognise the events in handle(), where a base of 0 means that the extension is not
    // there.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(this->connection(), &xcb_shape_id);
    if (shape && shape->present)
        m_shapeEvent = shape->first_event;
    // The compositor's selection is per screen (EWMH, "Compositing Managers").
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
    // For screen 0 the name is _NET_WM_CM_S0. The array holds only a pointer into `selection`,
    // which therefore has to live until the call returns.
    m_compositorSelection = internAtoms(this->connection(), std::array{selection.constData()}).front();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(this->connection(), &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        // XFixes answers nothing else before its version is asked.
        Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(this->connection(),
            xcb_xfixes_query_version(this->connection(), XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
        if (version)
            m_xfixesEvent = xfixes->first_event;
    }
    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(this->connection(), &xcb_screensaver_id);
    if (saver && saver->present)
        m_screenSaverEvent = saver->first_event;
    // The notifier sees data waiting on the socket, not events that xcb has already read into its
    // own queue; flush() and processEvents() use zero timers to cover those.
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(this->connection()), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &DesktopWatch::processEvents);
}

// The notifier goes before the connection it watches.
DesktopWatch::~DesktopWatch() = default;

// The pointer holds only until the client is forgotten, which any processing of events can do, so
// callers should look it up again rather than store it.
const ClientState* DesktopWatch::client(xcb_window_t window) const
{
    const auto it = m_clients.find(window);
    return it == m_clients.end() ? nullptr : &it->second->state;
}

// m_frames leads from a frame to its client. A client that sits directly on the root is entered as
// its own frame.
const ClientState* DesktopWatch::clientFramedBy(xcb_window_t window) const
{
    const auto it = m_frames.find(window);
    return it == m_frames.end() ? nullptr : client(it->second);
}

// While the frame is unknown or missing from the root stack, visibleFrame() gets null and returns
// the grown area uncut.
QRect DesktopWatch::frameOf(const ClientState& client) const
{
    const RootChild* frame = m_rootStack.find(client.frame);
    return visibleFrame(client, frame ? &frame->geometry : nullptr);
}

// Sends the queued requests at once but leaves the events to the next turn of the event loop, so
// no signal is emitted inside the caller's call.
void DesktopWatch::flush()
{
    // Writing can make xcb read what the server sent meanwhile, where the socket no longer shows it.
    xcb_flush(connection());
    QTimer::singleShot(0, this, &DesktopWatch::processEvents);
}

// The server works through a connection's requests in order, so once this reply is in, the events
// caused by earlier requests are in the queue as well. Any request with a reply would do; the
// focus itself is not used.
void DesktopWatch::sync()
{
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
    processEvents();
}

// Selects the root's events before reading anything, so that no change falls between the reading
// and the listening. Events that overlap the reading are sorted out by sequence number in
// handleRootChild().
void DesktopWatch::load()
{
    xcb_change_window_attributes(connection(), m_root, XCB_CW_EVENT_MASK, &rootEventMask);
    const xcb_get_geometry_cookie_t rootCookie = xcb_get_geometry(connection(), m_root);
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection(), m_root);
    // Events made before the server answered this are already in the answer.
    m_stackReadAt = treeCookie.sequence;
    Reply<xcb_get_geometry_reply_t> rootGeometry(xcb_get_geometry_reply(connection(), rootCookie, nullptr));
    if (rootGeometry)
        m_rootArea = QRect(0, 0, rootGeometry->width, rootGeometry->height);
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection(), treeCookie, nullptr));
    std::vector<RootChild> children;
    if (tree) {
        const xcb_window_t* windows = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        // All requests go out before the first reply is awaited, so many children cost about one
        // round trip instead of two each.
        std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
        cookies.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            // With the unchecked calls, the error for a vanished window goes to the event queue,
            // where handle() sorts it out, and the reply is null.
            cookies.emplace_back(xcb_get_window_attributes_unchecked(connection(), windows[i]),
                xcb_get_geometry_unchecked(connection(), windows[i]));
        }
        for (int i = 0; i < count; ++i) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection(), cookies[size_t(i)].first, nullptr));
            // Both replies are taken before either is tested, so that neither stays behind in
            // xcb's queue.
            Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(connection(), cookies[size_t(i)].second, nullptr));
            if (!attributes || !geometry)
                continue; // gone meanwhile
            children.push_back({windows[i],
                outerRect(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width),
                attributes->map_state != XCB_MAP_STATE_UNMAPPED});
        }
    }
    m_rootStack.reset(std::move(children));
    // Only marked here: processEvents() below does the reading, and the stacking list it gets
    // brings in the clients.
    m_rootDirty = everythingOfRootStale;
    m_stackChanged = true;
    watchCompositor();
    watchServerSaver();
    processEvents();
}

void DesktopWatch::watchCompositor()
{
    if (m_xfixesEvent != 0) {
        // Listen first, then read: an owner that comes between the two is not lost.
        xcb_xfixes_select_selection_input(connection(), m_root, m_compositorSelection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    } else {
        qCWarning(lcPlatform) << "no XFixes: a compositor that comes or goes later is not noticed";
    }
    // This request belongs to the core protocol, so the state at the start is right even without
    // XFixes.
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection(), xcb_get_selection_owner(connection(), m_compositorSelection), nullptr));
    m_compositorActive = owner && owner->owner != XCB_WINDOW_NONE;
    // The root's property changes are heard already.
    Reply<xcb_get_property_reply_t> offer(xcb_get_property_reply(connection(),
        xcb_get_property(connection(), 0, m_root, m_atoms.kdeNetWmBlurBehindRegion, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    // Zero bytes of the value were asked for: the type alone tells whether the property exists.
    m_blurOffered = offer && offer->type != XCB_ATOM_NONE;
}

void DesktopWatch::watchServerSaver()
{
    if (m_screenSaverEvent == 0)
        return;
    // Listen first, then read, as for the compositor.
    xcb_screensaver_select_input(
        connection(), m_root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK | XCB_SCREENSAVER_EVENT_CYCLE_MASK);
    Reply<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(connection(), xcb_screensaver_query_info(connection(), m_root), nullptr));
    // Both states count: ON is the saver running, CYCLE its periodic change while it runs.
    m_serverSaverRunning
        = info && (info->state == XCB_SCREENSAVER_STATE_ON || info->state == XCB_SCREENSAVER_STATE_CYCLE);
}

// Each pass empties the event queue and then rereads what went stale. The loop ends when a pass
// finds neither events nor marks; after maxPasses a zero timer takes over, so a steady stream of
// events cannot hold up the rest of the program.
void DesktopWatch::processEvents()
{
    if (m_processing)
        return; // a slot of one of our signals asked for a sync
    m_processing = true;
    for (int pass = 0; pass < maxPasses; ++pass) {
        bool handled = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection())) {
            handle(event);
            // xcb allocates every event and leaves freeing it to the caller.
            std::free(event);
            handled = true;
        }
        if (!handled && !anythingDirty())
            break;
        // Waiting for replies queues the events that come meanwhile: the next pass takes them.
        refresh();
        if (pass == maxPasses - 1)
            QTimer::singleShot(0, this, &DesktopWatch::processEvents);
    }
    // A broken socket stays readable and would wake the notifier without end, so it is switched
    // off; testing isEnabled() keeps the warning to a single one.
    if (xcb_connection_has_error(connection()) && m_notifier->isEnabled()) {
        qCWarning(lcPlatform) << "the X connection of the desktop readings broke; they stand still from now on";
        m_notifier->setEnabled(false);
    }
    // Cleared before the signals go out, so a slot that calls sync() gets a full run instead of
    // turning back at the guard above.
    m_processing = false;
    emitChanges();
}

// Each flag is cleared before its signal is emitted. A nested processEvents() from a slot
// therefore does not repeat that signal, and a change it finds is announced on its own.
void DesktopWatch::emitChanges()
{
    if (std::exchange(m_clientsChanged, false))
        Q_EMIT clientsChanged();
    if (std::exchange(m_stackChanged, false))
        Q_EMIT stackChanged();
    if (std::exchange(m_activeChanged, false))
        Q_EMIT activeWindowChanged();
    if (std::exchange(m_compositorChanged, false))
        Q_EMIT compositorChanged();
    if (std::exchange(m_blurOfferChanged, false))
        Q_EMIT blurOfferChanged();
    if (std::exchange(m_backgroundChanged, false))
        Q_EMIT backgroundChanged();
    if (std::exchange(m_serverSaverChanged, false))
        Q_EMIT serverSaverChanged(m_serverSaverRunning);
}

void DesktopWatch::handle(const xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client with SendEvent. Without it 0x96 becomes
    // 0x16, ConfigureNotify, so sent events are handled like the server's own.
    const uint8_t type = event->response_type & ~0x80;
    switch (type) {
    // Errors of requests whose reply is not checked arrive in the event queue with type 0.
    case 0: {
        // Requests about a window that went away meanwhile fail; its DestroyNotify follows.
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        if (error->error_code != XCB_WINDOW && error->error_code != XCB_DRAWABLE && error->error_code != XCB_MATCH)
            qCWarning(lcPlatform) << "X error" << error->error_code << "on request" << error->major_code;
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (e->window != m_root) {
            markProperty(e->window, e->atom);
        } else if (e->atom == m_atoms.netClientListStacking) {
            m_rootDirty |= stackingStale;
        } else if (e->atom == m_atoms.netActiveWindow) {
            m_rootDirty |= activeStale;
        } else if (e->atom == m_atoms.netCurrentDesktop) {
            m_rootDirty |= currentDesktopStale;
        } else if (e->atom == m_atoms.xrootpmapId || e->atom == m_atoms.esetrootPmapId) {
            m_backgroundChanged = true;
        } else if (e->atom == m_atoms.kdeNetWmBlurBehindRegion && m_atoms.kdeNetWmBlurBehindRegion != XCB_ATOM_NONE) {
            // Deleting a property raises this event as well, so its state has to tell an offer
            // from its withdrawal.
            const bool offered = e->state == XCB_PROPERTY_NEW_VALUE;
            // Changes add up over a burst: going on and off again before the signal still sends it
            // once, though the value ends as it was.
            m_blurOfferChanged |= offered != m_blurOffered;
            m_blurOffered = offered;
        }
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (e->window == m_root) {
            m_rootArea = QRect(0, 0, e->width, e->height); // RandR resized the desktop
            // No client is marked, but entries seen against the desktop's area may mean something
            // else now.
            m_clientsChanged = true;
        } else if (e->event == m_root) {
            handleRootChild(event);
            // When a frame moves, the client keeps its place inside it and gets no ConfigureNotify
            // from the server, yet its position on the root has changed.
            if (const ClientState* framed = clientFramedBy(e->window))
                mark(framed->window, geometryStale);
        }
        // The event's position is relative to the parent, so the geometry is reread rather than
        // copied. mark() ignores windows that are not clients.
        mark(e->window, geometryStale);
        return;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (e->event == m_root)
            handleRootChild(event);
        // A new parent means another frame and another offset from the root.
        mark(e->window, frameStale | geometryStale);
        return;
    }
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CIRCULATE_NOTIFY: {
        // All of these start with the window that was told (`event`) after the sequence number.
        const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        // In a CreateNotify the first window is the parent. Reports that came through a client's
        // own mask are dropped, since clients leave by way of the stacking list in
        // adoptStacking(), not by these events.
        if (type == XCB_CREATE_NOTIFY || e->event == m_root)
            handleRootChild(event);
        return;
    }
    default:
        // Extension event numbers are known only at run time and cannot be case labels.
        if (m_shapeEvent != 0 && type == m_shapeEvent + XCB_SHAPE_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_shape_notify_event_t*>(event);
            // Only the input shape is kept, so changes to the bounding or clip shape need no
            // rereading.
            if (e->shape_kind == XCB_SHAPE_SK_INPUT)
                mark(e->affected_window, inputStale);
        } else if (m_xfixesEvent != 0 && type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
            if (e->selection != m_compositorSelection)
                return;
            // A new owner is named; a destroyed owner window or a closed owner leaves none.
            const bool active
                = e->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && e->owner != XCB_WINDOW_NONE;
            m_compositorChanged |= active != m_compositorActive;
            m_compositorActive = active;
        } else if (m_screenSaverEvent != 0 && type == m_screenSaverEvent + XCB_SCREENSAVER_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_screensaver_notify_event_t*>(event);
            const bool running = e->state == XCB_SCREENSAVER_STATE_ON || e->state == XCB_SCREENSAVER_STATE_CYCLE;
            m_serverSaverChanged |= running != m_serverSaverRunning;
            m_serverSaverRunning = running;
        }
        return;
    }
}

// Applies one event about a child of the root to m_rootStack without asking the server, which
// keeps frames current during animations at no cost in round trips.
void DesktopWatch::handleRootChild(const xcb_generic_event_t* event)
{
    // The signed difference survives the wrap of the 32-bit counter: 2 minus 0xFFFFFFFE is 4,
    // hence later. An event with the same number as the tree request was made after its answer and
    // is applied.
    if (int32_t(event->full_sequence - m_stackReadAt) < 0)
        return; // the first reading of the root's children already holds it
    m_stackChanged = true;
    switch (event->response_type & ~0x80) {
    case XCB_CREATE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (e->parent == m_root)
            m_rootStack.created(e->window, outerRect(e->x, e->y, e->width, e->height, e->border_width));
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        m_rootStack.destroyed(window);
        // A frame gone before its client moved out: find the client's new frame.
        if (const ClientState* framed = clientFramedBy(window))
            mark(framed->window, frameStale);
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // above_sibling is the window directly beneath this one, or XCB_WINDOW_NONE when it is at
        // the bottom.
        m_rootStack.configured(
            e->window, outerRect(e->x, e->y, e->width, e->height, e->border_width), e->above_sibling);
        break;
    }
    case XCB_MAP_NOTIFY:
        m_rootStack.mapped(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window, true);
        break;
    case XCB_UNMAP_NOTIFY:
        m_rootStack.mapped(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window, false);
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        // ReparentNotify carries no size, so the entry starts empty at its position and gets its
        // size from the window's next ConfigureNotify. A window that moves into another parent is
        // no longer a child of the root and leaves the stack.
        if (e->parent == m_root)
            m_rootStack.created(e->window, QRect(e->x, e->y, 0, 0));
        else
            m_rootStack.destroyed(e->window);
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
        m_rootStack.circulated(e->window, e->place == XCB_PLACE_ON_TOP);
        break;
    }
    default:
        break;
    }
}

// Properties without a row in the table are ignored. The first match is enough, because the rows
// name different atoms.
void DesktopWatch::markProperty(xcb_window_t window, xcb_atom_t atom)
{
    for (const PropertyRead& read : propertyReads) {
        if (atomOf(read, m_atoms) == atom) {
            mark(window, read.stale);
            return;
        }
    }
}

// Ignores windows that are not tracked. This keeps the keys of m_dirty a subset of those of
// m_clients, which request() relies on when it looks the window up with at().
void DesktopWatch::mark(xcb_window_t window, uint32_t what)
{
    const auto it = m_clients.find(window);
    if (it == m_clients.end())
        return;
    if (what & frameStale)
        it->second->walk = XCB_WINDOW_NONE; // walk up again from the client
    // A new entry starts at 0, so the marks of several events join into one rereading.
    m_dirty[window] |= what;
}

bool DesktopWatch::anythingDirty() const
{
    return m_rootDirty != 0 || !m_dirty.empty();
}

// Works in rounds, because replies can raise new marks. After load(), round 1 reads the root and
// finds the clients, round 2 reads the clients and their parents, and round 3 finds that a parent
// hangs from the root and is the frame. Marks left after maxRounds wait for the next pass.
void DesktopWatch::refresh()
{
    for (int round = 0; round < maxRounds && anythingDirty(); ++round) {
        std::vector<Pending> pending;
        pending.reserve(m_dirty.size());
        // The marks are swapped out first, so those made by readRoot() and collect() go to the
        // next round and do not disturb this loop.
        for (const auto& [window, what] : std::exchange(m_dirty, {}))
            pending.push_back(request(window, what));
        // Runs after the clients' requests are queued, so its wait covers their round trip too. It
        // may forget a client whose replies are still to come, which collect() allows for.
        readRoot();
        for (Pending& p : pending)
            collect(p);
    }
}

void DesktopWatch::readRoot()
{
    const uint32_t what = std::exchange(m_rootDirty, 0);
    if (what == 0)
        return;
    // A property not asked for gets an empty cookie; answer() tests the same bit and so never
    // waits for it.
    auto ask = [&](uint32_t stale, xcb_atom_t atom) {
        return (what & stale)
            ? xcb_get_property_unchecked(connection(), 0, m_root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, propertyLength)
            : xcb_get_property_cookie_t{};
    };
    const auto stackingCookie = ask(stackingStale, m_atoms.netClientListStacking);
    const auto activeCookie = ask(activeStale, m_atoms.netActiveWindow);
    const auto desktopCookie = ask(currentDesktopStale, m_atoms.netCurrentDesktop);
    auto answer = [&](uint32_t stale, xcb_get_property_cookie_t cookie) {
        return Reply<xcb_get_property_reply_t>(
            (what & stale) ? xcb_get_property_reply(connection(), cookie, nullptr) : nullptr);
    };
    const auto stacking = answer(stackingStale, stackingCookie);
    const auto active = answer(activeStale, activeCookie);
    const auto desktop = answer(currentDesktopStale, desktopCookie);
    // A list that cannot be read counts as empty, and all clients are then forgotten.
    if (what & stackingStale)
        adoptStacking(readCardinals(propertyValue(stacking.get()), XCB_ATOM_WINDOW).value_or(std::vector<uint32_t>{}));
    if (what & activeStale) {
        const xcb_window_t now = readCardinal(propertyValue(active.get()), XCB_ATOM_WINDOW).value_or(XCB_WINDOW_NONE);
        m_activeChanged |= now != m_active;
        m_active = now;
    }
    if (what & currentDesktopStale) {
        const auto now = readCardinal(propertyValue(desktop.get()));
        // Whether a window is on the current workspace is part of its list entry, so a switch
        // changes the clients' readings too. Comparing the optionals also notices a value that
        // appears or goes away.
        m_clientsChanged |= now != m_currentDesktop;
        m_currentDesktop = now;
    }
}

// Brings m_clients in line with the window manager's list: clients no longer listed are dropped,
// new ones are watched, and the rest keep their readings.
void DesktopWatch::adoptStacking(std::vector<xcb_window_t> stacking)
{
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        const xcb_window_t window = it->first;
        // Advanced first, because forgetClient() erases the entry and would leave the iterator
        // dangling.
        ++it;
        if (std::find(stacking.begin(), stacking.end(), window) == stacking.end())
            forgetClient(window);
    }
    for (xcb_window_t window : stacking) {
        if (!m_clients.contains(window))
            watchClient(window);
    }
    // The order counts, so restacking the same windows is a change as well.
    m_clientsChanged |= stacking != m_stacking;
    m_stacking = std::move(stacking);
}

// Adds a record that holds only the window's id; the next round of refresh() fills in the rest,
// and until then its geometry is empty.
void DesktopWatch::watchClient(xcb_window_t window)
{
    auto tracked = std::make_unique<Tracked>();
    tracked->state.window = window;
    m_clients.emplace(window, std::move(tracked));
    // Listen first, then read: a change between the two is not lost.
    xcb_change_window_attributes(connection(), window, XCB_CW_EVENT_MASK, &clientEventMask);
    // Shape changes are not covered by the core event mask and have to be selected separately.
    if (m_shapeEvent != 0)
        xcb_shape_select_input(connection(), window, 1);
    m_dirty[window] = everythingStale;
}

void DesktopWatch::forgetClient(xcb_window_t window)
{
    const auto it = m_clients.find(window);
    if (it == m_clients.end())
        return;
    // Must come before the erase below, while the record still names its frame; a leftover entry
    // would lead from the frame to a client that is gone.
    if (it->second->state.frame != XCB_WINDOW_NONE)
        m_frames.erase(it->second->state.frame);
    m_clients.erase(it);
    m_dirty.erase(window);
    constexpr uint32_t nothing = 0;
    // A window can leave the list and live on, and would keep sending events. If it is already
    // destroyed, the request fails with a window error, which handle() passes over in silence.
    xcb_change_window_attributes(connection(), window, XCB_CW_EVENT_MASK, &nothing);
    if (m_shapeEvent != 0)
        xcb_shape_select_input(connection(), window, 0);
    m_clientsChanged = true;
    m_stackChanged = true;
}

// Only sends. The result has to go to collect(), or its replies would pile up inside xcb.
DesktopWatch::Pending DesktopWatch::request(xcb_window_t window, uint32_t what)
{
    Pending p;
    p.window = window;
    p.what = what;
    Tracked& tracked = *m_clients.at(window);
    if (what & geometryStale) {
        // GetGeometry gives a position relative to the parent, so it serves for the size alone;
        // translating the client's corner (0, 0) to the root gives the position.
        p.geometry = xcb_get_geometry_unchecked(connection(), window);
        p.origin = xcb_translate_coordinates_unchecked(connection(), window, m_root, 0, 0);
    }
    if (what & frameStale) {
        // The walk begins at the client itself; in later rounds it goes on from the parent that
        // collect() stored.
        if (tracked.walk == XCB_WINDOW_NONE)
            tracked.walk = window;
        p.tree = xcb_query_tree_unchecked(connection(), tracked.walk);
    }
    for (size_t i = 0; i < propertyCount; ++i) {
        if (what & propertyReads[i].stale) {
            p.properties[i] = xcb_get_property_unchecked(connection(), 0, window, atomOf(propertyReads[i], m_atoms),
                XCB_GET_PROPERTY_TYPE_ANY, 0, propertyLength);
        }
    }
    // The type is the one known so far. A new client still counts as normal, so its input shape is
    // left out in the first round, and collect() marks it again on learning that it is a dock.
    p.readsInput = (what & inputStale) && m_shapeEvent != 0 && tracked.state.type == WindowType::dock;
    if (p.readsInput)
        p.input = xcb_shape_get_rectangles_unchecked(connection(), window, XCB_SHAPE_SK_INPUT);
    return p;
}

void DesktopWatch::collect(Pending& p)
{
    // Every reply is taken, also for a client forgotten meanwhile, so none is left queued.
    Reply<xcb_get_geometry_reply_t> geometry;
    Reply<xcb_translate_coordinates_reply_t> origin;
    Reply<xcb_query_tree_reply_t> tree;
    std::array<Reply<xcb_get_property_reply_t>, propertyCount> properties;
    Reply<xcb_shape_get_rectangles_reply_t> input;
    if (p.what & geometryStale) {
        geometry.reset(xcb_get_geometry_reply(connection(), p.geometry, nullptr));
        origin.reset(xcb_translate_coordinates_reply(connection(), p.origin, nullptr));
    }
    if (p.what & frameStale)
        tree.reset(xcb_query_tree_reply(connection(), p.tree, nullptr));
    for (size_t i = 0; i < propertyCount; ++i) {
        if (p.what & propertyReads[i].stale)
            properties[i].reset(xcb_get_property_reply(connection(), p.properties[i], nullptr));
    }
    if (p.readsInput)
        input.reset(xcb_shape_get_rectangles_reply(connection(), p.input, nullptr));

    // Looked up only now, because readRoot() may have forgotten the client since the request was
    // sent.
    const auto it = m_clients.find(p.window);
    if (it == m_clients.end())
        return;
    Tracked& tracked = *it->second;
    ClientState& state = tracked.state;
    // Set for any rereading, even when the values come out the same.
    m_clientsChanged = true;
    auto value = [&](PropertyIndex index) { return propertyValue(properties[index].get()); };

    // Size and position belong together: when either reply is missing, the earlier geometry stays.
    if (geometry && origin)
        state.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    if (tree) {
        // Once the parent is the root, the window just asked about is the frame; for a client
        // directly on the root that is the client itself. Otherwise the walk climbs one level and
        // asks again in the next round.
        if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE) {
            setFrame(tracked, tracked.walk);
        } else {
            tracked.walk = tree->parent;
            m_dirty[p.window] |= frameStale;
        }
    }
    if (p.what & classStale)
        state.wmClass = readWmClass(value(classProperty));
    if (p.what & pidStale)
        state.pid = readCardinal(value(pidProperty));
    if (p.what & machineStale)
        state.machine = readText(value(machineProperty), m_atoms.utf8String);
    if (p.what & typeStale) {
        const bool wasDock = state.type == WindowType::dock;
        std::tie(state.type, state.desktopType) = windowTypeOf(
            readCardinals(value(typeProperty), XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{}), m_atoms);
        // The shape was not requested while the window was not known as a dock, so it has to be
        // read now.
        if (state.type == WindowType::dock && !wasDock)
            m_dirty[p.window] |= inputStale;
        m_stackChanged = true; // docks and the desktop window anchor the program's own windows
    }
    // The list is read as a whole, so a state no longer in it becomes false.
    if (p.what & stateStale) {
        const auto atoms = readCardinals(value(stateProperty), XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{});
        tracked.netHidden = contains(atoms, m_atoms.netWmStateHidden);
        state.states.fullscreen = contains(atoms, m_atoms.netWmStateFullscreen);
        state.states.above = contains(atoms, m_atoms.netWmStateAbove);
        state.states.below = contains(atoms, m_atoms.netWmStateBelow);
        state.states.sticky = contains(atoms, m_atoms.netWmStateSticky);
        state.states.modal = contains(atoms, m_atoms.netWmStateModal);
    }
    if (p.what & wmStateStale)
        tracked.iconic = readWmState(value(wmStateProperty), m_atoms.wmState) == iconicState;
    // Merged outside the blocks above from both stored halves: when only WM_STATE is reread and is
    // not iconic, a netHidden of true still keeps the window hidden.
    state.states.hidden = tracked.netHidden || tracked.iconic;
    if (p.what & desktopStale)
        state.desktop = readCardinal(value(desktopProperty));
    if (p.what & opacityStale)
        state.opacity = readCardinal(value(opacityProperty));
    // Extents that are gone fall back to the defaults, so a frame that was taken off is not added
    // any longer.
    if (p.what & extentsStale)
        state.extents = readFrameExtents(value(extentsProperty)).value_or(FrameExtents{});
    if (p.what & strutStale) {
        tracked.strutPartial = readStrutPartial(value(strutPartialProperty));
        tracked.strutLegacy = readStrut(value(strutProperty));
        // EWMH 1.5: _NET_WM_STRUT_PARTIAL, where set, overrides _NET_WM_STRUT.
        state.strut = tracked.strutPartial ? tracked.strutPartial : tracked.strutLegacy;
    }
    // Zero rectangles give an empty region, which is not the same as none: a dock that takes no
    // input differs from one not yet read.
    if (input) {
        std::vector<QRect> region;
        const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(input.get());
        const int count = xcb_shape_get_rectangles_rectangles_length(input.get());
        region.reserve(count);
        for (int i = 0; i < count; ++i)
            region.emplace_back(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
        state.inputRegion = std::move(region);
    }
}

// Ends the walk and keeps m_frames the exact reverse of the clients' `frame` fields, which
// clientFramedBy() depends on.
void DesktopWatch::setFrame(Tracked& tracked, xcb_window_t frame)
{
    // Reset even when the frame proves unchanged, so the next walk starts at the client again.
    tracked.walk = XCB_WINDOW_NONE;
    if (tracked.state.frame == frame)
        return;
    if (tracked.state.frame != XCB_WINDOW_NONE)
        m_frames.erase(tracked.state.frame);
    tracked.state.frame = frame;
    if (frame != XCB_WINDOW_NONE)
        m_frames[frame] = tracked.state.window;
    m_stackChanged = true;
}

} // namespace nivola::platform::x11
