/*
 * Listens to XInput 2 events on the root window over a connection of its own and passes them to a
 * callback. `listen` does all that can fail, in the order the server needs: connection, extension,
 * version, then selection; only after that is an object made. From then on the notifier drives
 * `readEvents`, which calls `heard` from Qt's event loop until the connection is lost.
 */
#include "platform/x11/raw_input.h"

#include "platform/layer.h"
#include "platform/log.h"

#include <xcb/xinput.h>

namespace nivola::platform::x11 {

std::unique_ptr<RawInput> RawInput::listen(const char* purpose, std::uint32_t mask,
    std::function<void(const xcb_ge_generic_event_t&)> heard, const std::function<void(const char*)>& refused)
{
    if (!connection()) {
        refused("No X display");
        return nullptr;
    }
    std::optional<PrivateConnection> opened = openPrivateConnection(purpose);
    // `refused` is not called on this path, unlike the other failures.
    if (!opened)
        return nullptr;
    xcb_connection_t* c = opened->connection.get();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present) {
        refused("The X server has no XInput extension");
        return nullptr;
    }
    // The server answers XInput 2 requests only once the version is agreed.
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    // 2.1, 2.2 and 3.0 pass, 2.0 does not: before 2.1, raw events do not reach a listener while
    // another client holds a grab.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
        refused("The X server has no XInput 2.1");
        return nullptr;
    }
    // The protocol wants the mask words right behind their head, so the two share a struct; the 1
    // is the number of 32-bit words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selected{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    // The checked request waits for the server's verdict; no error means the events are selected.
    const Reply<xcb_generic_error_t> refusal(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, opened->root, 1, &selected.head)));
    if (refusal) {
        refused("The X server refused to tell the input");
        return nullptr;
    }
    return std::unique_ptr<RawInput>(new RawInput(std::move(*opened), input->major_opcode, std::move(heard)));
}

RawInput::RawInput(
    PrivateConnection connection, std::uint8_t opcode, std::function<void(const xcb_ge_generic_event_t&)> heard)
    : m_connection(std::move(connection))
    , m_opcode(opcode)
    , m_heard(std::move(heard))
    , m_notifier(xcb_get_file_descriptor(m_connection.connection.get()), QSocketNotifier::Read)
{
    // The notifier fires only while the thread that owns this object runs an event loop.
    connect(&m_notifier, &QSocketNotifier::activated, this, &RawInput::readEvents);
}

void RawInput::readEvents()
{
    xcb_connection_t* connection = m_connection.connection.get();
    // Empties the whole queue, as events xcb has already read no longer make the socket readable.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        // Frees the event after the callback, which must copy what it wants to keep.
        const Reply<xcb_generic_event_t> owned(event);
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // Extensions share the generic event type, so the major opcode tells XInput's apart;
        // sorting by `event_type` is left to `heard`.
        if ((event->response_type & 0x7FU) == XCB_GE_GENERIC && generic->extension == m_opcode)
            m_heard(*generic);
    }
    if (xcb_connection_has_error(connection)) {
        // A closed socket stays readable: stop listening rather than spin.
        qCWarning(lcPlatform, "the connection for raw input was lost: it is heard no more");
        m_notifier.setEnabled(false);
    }
}

} // namespace nivola::platform::x11
