#include "platform/x11/x11_outside_clicks.h"

#include "platform/log.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>
#include <algorithm>
#include <xcb/xinput.h>

namespace nivola::x11 {

namespace {

// The left and right buttons; the wheel's clicks (4 to 7) are scrolling, not clicks.
bool countsAsClick(uint32_t button)
{
    return button == 1 || button == 3;
}

} // namespace

std::unique_ptr<X11OutsideClicks> X11OutsideClicks::open()
{
    std::optional<PrivateConnection> own = openPrivateConnection("clicks elsewhere");
    if (!own)
        return nullptr;
    xcb_connection_t* c = own->connection.get();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present)
        return nullptr;
    // Raw events reach every client that selects them from XInput 2.1 on; the server answers
    // XInput 2 requests only once the version is agreed.
    Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || (version->major_version == 2 && version->minor_version < 1) || version->major_version < 2)
        return nullptr;
    return std::unique_ptr<X11OutsideClicks>(new X11OutsideClicks(std::move(*own), input->major_opcode));
}

X11OutsideClicks::X11OutsideClicks(PrivateConnection own, uint8_t opcode)
    : m_own(std::move(own))
    , m_opcode(opcode)
    , m_notifier(
          std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_own.connection.get()), QSocketNotifier::Read))
{
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11OutsideClicks::readEvents);
}

// The notifier goes before the connection it watches.
X11OutsideClicks::~X11OutsideClicks()
{
    m_notifier.reset();
}

void X11OutsideClicks::watch()
{
    m_watching = true;
    select(true);
}

void X11OutsideClicks::stop()
{
    if (!m_watching)
        return;
    m_watching = false;
    select(false);
}

void X11OutsideClicks::select(bool presses)
{
    xcb_connection_t* c = m_own.connection.get();
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, presses ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0U};
    xcb_input_xi_select_events(c, m_own.root, 1, &mask.head);
    xcb_flush(c);
}

void X11OutsideClicks::readEvents()
{
    xcb_connection_t* c = m_own.connection.get();
    bool pressed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const Reply<xcb_generic_event_t> owned(event);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            continue;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != m_opcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        pressed = pressed || countsAsClick(press->detail);
    }
    if (xcb_connection_has_error(c)) {
        // A closed socket stays readable: stop listening rather than spin.
        qCWarning(lcPlatform, "the connection for clicks elsewhere was lost: cards close only by their own button");
        m_notifier->setEnabled(false);
        return;
    }
    if (pressed && m_watching && outside())
        QMetaObject::invokeMethod(this, &OutsideClicks::pressedOutside, Qt::QueuedConnection);
}

bool X11OutsideClicks::outside() const
{
    xcb_connection_t* c = m_own.connection.get();
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_own.root), nullptr));
    if (!pointer)
        return false;
    // Our panels bypass the window manager, so the root's child under the pointer is the panel
    // itself; click-through parts have no input region and are not found there.
    const QWindowList own = QGuiApplication::topLevelWindows();
    return std::none_of(own.begin(), own.end(), [child = pointer->child](const QWindow* window) {
        return window->handle() && xcb_window_t(window->winId()) == child;
    });
}

} // namespace nivola::x11
