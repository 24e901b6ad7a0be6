#include "platform/button_presses.h"

#include "platform/log.h"
#include "platform/x11/connection.h"

#include <QSocketNotifier>
#include <X11/extensions/XI2.h>
#include <array>
#include <cstring>
#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace nivola {

namespace {

// XInput 2 requests and events as the protocol lays them out (XI2proto.h), sent through xcb's
// generic request call: the xcb binding of the extension is not part of the system here.
constexpr char extensionName[] = "XInputExtension";
constexpr std::uint8_t queryVersionOpcode = 47; // X_XIQueryVersion
constexpr std::uint8_t selectEventsOpcode = 46; // X_XISelectEvents

struct QueryVersionRequest {
    std::uint8_t major = 0; // filled by xcb
    std::uint8_t minor = queryVersionOpcode;
    std::uint16_t length = 0; // filled by xcb
    std::uint16_t majorVersion = 2;
    std::uint16_t minorVersion = 2; // from 2.1 raw events come whoever holds a grab
};

struct SelectEventsRequest {
    std::uint8_t major = 0;
    std::uint8_t minor = selectEventsOpcode;
    std::uint16_t length = 0;
    std::uint32_t window = 0;
    std::uint16_t maskCount = 1;
    std::uint16_t pad = 0;
    // One event mask: the device, its length in 4-byte words, the mask.
    std::uint16_t device = XIAllMasterDevices;
    std::uint16_t maskWords = 1;
    std::uint32_t mask = XI_RawButtonPressMask;
};
static_assert(sizeof(SelectEventsRequest) == 20);

// The button of a raw press: its detail, 12 bytes into the event.
constexpr std::size_t detailOffset = 12;

xcb_extension_t inputExtension{extensionName, 0};

// Sends one request of the extension; its sequence number.
template <typename Request>
unsigned int send(xcb_connection_t* connection, Request& request, bool hasReply)
{
    std::array<iovec, 3> parts{};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(Request);
    const xcb_protocol_request_t protocol{1, &inputExtension, request.minor, std::uint8_t(hasReply ? 0 : 1)};
    return xcb_send_request(connection, XCB_REQUEST_CHECKED, &parts[2], &protocol);
}

// Each watch asks again; the log hears why none comes only once.
void tellOnce(const char* why)
{
    static bool told = false;
    if (!told)
        qCWarning(lcPlatform) << why;
    told = true;
}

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
                || generic->event_type != XI_RawButtonPress)
                continue;
            std::uint32_t button = 0;
            std::memcpy(&button, reinterpret_cast<const char*>(event) + detailOffset, sizeof(button));
            Q_EMIT pressed(int(button));
        }
        if (xcb_connection_has_error(connection))
            m_notifier.setEnabled(false);
    }

    x11::PrivateConnection m_connection;
    std::uint8_t m_opcode;
    QSocketNotifier m_notifier;
};

} // namespace

std::unique_ptr<ButtonPresses> ButtonPresses::watch()
{
    if (!x11::connection())
        return nullptr;
    std::optional<x11::PrivateConnection> opened = x11::openPrivateConnection("the button presses");
    if (!opened)
        return nullptr;
    xcb_connection_t* connection = opened->connection.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &inputExtension);
    if (!extension || !extension->present) {
        tellOnce("The X server has no XInput extension: clicks elsewhere are not heard");
        return nullptr;
    }
    QueryVersionRequest version;
    xcb_generic_error_t* error = nullptr;
    const x11::Reply<void> versionReply(xcb_wait_for_reply(connection, send(connection, version, true), &error));
    const x11::Reply<xcb_generic_error_t> versionError(error);
    if (!versionReply || versionError) {
        tellOnce("The X server has no XInput 2: clicks elsewhere are not heard");
        return nullptr;
    }
    SelectEventsRequest select;
    select.window = opened->root;
    const x11::Reply<xcb_generic_error_t> selectError(xcb_request_check(connection, {send(connection, select, false)}));
    if (selectError) {
        tellOnce("The X server refused to tell the button presses");
        return nullptr;
    }
    return std::make_unique<RawButtonPresses>(std::move(*opened), extension->major_opcode);
}

} // namespace nivola
