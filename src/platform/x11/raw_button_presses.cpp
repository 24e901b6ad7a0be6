#include "platform/button_presses.h"
#include "platform/layer.h"

#include "platform/log.h"
#include "platform/x11/connection.h"

#include <QSocketNotifier>
#include <xcb/xinput.h>

namespace nivola::platform {

namespace {

// Each watch asks again; the log hears why none comes only once.
void tellOnce(const char* why)
{
    static bool told = false;
    if (!told)
        qCWarning(lcPlatform) << why;
    told = true;
}

// Raw button presses selected on the root window of a connection of its own, so the presses of
// other programs reach it as well, whoever holds a grab (XInput 2.1 and later).
class RawButtonPresses final : public ButtonPresses {
public:
    RawButtonPresses(x11::PrivateConnection connection, std::uint8_t opcode)
        : m_connection(std::move(connection))
        , m_opcode(opcode)
        , m_notifier(xcb_get_file_descriptor(m_connection.connection.get()), QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &RawButtonPresses::readEvents);
    }

private:
    void readEvents()
    {
        xcb_connection_t* connection = m_connection.connection.get();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const x11::Reply<xcb_generic_event_t> owned(event);
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if ((event->response_type & 0x7FU) != XCB_GE_GENERIC || generic->extension != m_opcode
                || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
                continue;
            const auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
            Q_EMIT pressed(int(press->detail), press->time);
        }
        if (xcb_connection_has_error(connection)) {
            // A closed socket stays readable: stop listening rather than spin.
            qCWarning(lcPlatform, "the connection for button presses was lost: clicks elsewhere are not heard");
            m_notifier.setEnabled(false);
        }
    }

    x11::PrivateConnection m_connection;
    std::uint8_t m_opcode;
    QSocketNotifier m_notifier;
};

} // namespace

std::unique_ptr<ButtonPresses> ButtonPresses::watch()
{
    if (!x11::connection()) {
        tellOnce("No X display: clicks elsewhere are not heard");
        return nullptr;
    }
    std::optional<x11::PrivateConnection> opened = x11::openPrivateConnection("the button presses");
    if (!opened)
        return nullptr;
    xcb_connection_t* c = opened->connection.get();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present) {
        tellOnce("The X server has no XInput extension: clicks elsewhere are not heard");
        return nullptr;
    }
    // The server answers XInput 2 requests only once the version is agreed.
    const x11::Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
        tellOnce("The X server has no XInput 2.1: clicks elsewhere are not heard");
        return nullptr;
    }
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS)};
    const x11::Reply<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, opened->root, 1, &mask.head)));
    if (refused) {
        tellOnce("The X server refused to tell the button presses");
        return nullptr;
    }
    return std::make_unique<RawButtonPresses>(std::move(*opened), input->major_opcode);
}

} // namespace nivola::platform
