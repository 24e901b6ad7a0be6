/*
 * Takes the Escape key from the whole X display and turns its presses into a signal. `take` opens
 * a private connection, finds the keys that type Escape, grabs them under each lock combination
 * and hands the connection to a GrabbedEscape only if no grab was refused. From then on a socket
 * notifier drives `read`, so presses arrive through Qt's event loop. The grabs live exactly as
 * long as that connection.
 */
#include "platform/escape_key.h"
#include "platform/layer.h"

#include "platform/log.h"
#include "platform/x11/connection.h"

#include <QSocketNotifier>
#include <array>
#include <utility>
#include <vector>

namespace nivola::platform {

namespace {

constexpr xcb_keysym_t escapeSymbol = 0xff1b;

// Caps Lock and Num Lock leave Escape what it is; the grab names each of their combinations.
constexpr std::array<std::uint16_t, 4> lockCombinations{
    0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Warns once in the life of the process, whichever reason comes first; later refusals are silent.
void refuse(const char* why)
{
    static bool told = false;
    if (!std::exchange(told, true))
        qCWarning(lcPlatform, "%s: Escape does not close the desk's cards", why);
}

// The keys that type Escape on the server's keyboard.
std::vector<xcb_keycode_t> escapeKeys(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Keycodes lie between 8 and 255, so the count is at most 248 and fits the request's 8 bits.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const x11::Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr));
    std::vector<xcb_keycode_t> keys;
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return keys;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int at = 0; at < length; ++at) {
        // The reply lists `keysyms_per_keycode` symbols for one key after another: with 7 a key
        // and a first keycode of 8, index 15 belongs to key 8 + 15 / 7 = 10.
        const auto key = xcb_keycode_t(setup->min_keycode + at / mapping->keysyms_per_keycode);
        // A key's symbols stand together, so comparing with the last key found is enough to list
        // it once.
        if (symbols[at] == escapeSymbol && (keys.empty() || keys.back() != key))
            keys.push_back(key);
    }
    return keys;
}

// A passive grab of Escape on the root window, on a connection of its own; closing the
// connection lets the key go.
class GrabbedEscape final : public EscapeKey {
public:
    explicit GrabbedEscape(x11::PrivateConnection connection)
        : m_connection(std::move(connection))
        , m_notifier(xcb_get_file_descriptor(m_connection.connection.get()), QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &GrabbedEscape::read);
    }

private:
    void read()
    {
        xcb_connection_t* c = m_connection.connection.get();
        bool heard = false;
        // Drains the queue: xcb may take several events off the socket in one read, and the
        // notifier would not fire again for those left behind.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const x11::Reply<xcb_generic_event_t> owned(event);
            // The top bit only marks events sent by another client, so it is masked off. Several
            // presses in one batch give one signal.
            heard = heard || (event->response_type & 0x7FU) == XCB_KEY_PRESS;
        }
        // A lost connection's socket stays readable and would wake the notifier without end.
        if (xcb_connection_has_error(c))
            m_notifier.setEnabled(false);
        if (heard)
            Q_EMIT pressed();
    }

    // Declared before the notifier, which takes its descriptor from it and, being destroyed first,
    // never watches a closed socket.
    x11::PrivateConnection m_connection;
    QSocketNotifier m_notifier;
};

} // namespace

std::unique_ptr<EscapeKey> EscapeKey::take()
{
    if (!x11::connection()) {
        refuse("No X display");
        return nullptr;
    }
    std::optional<x11::PrivateConnection> opened = x11::openPrivateConnection("the Escape key");
    if (!opened)
        return nullptr;
    xcb_connection_t* c = opened->connection.get();
    const std::vector<xcb_keycode_t> keys = escapeKeys(c);
    if (keys.empty()) {
        refuse("The keyboard has no Escape key");
        return nullptr;
    }
    std::vector<xcb_void_cookie_t> grabs;
    for (const xcb_keycode_t key : keys) {
        for (const std::uint16_t locks : lockCombinations) {
            grabs.push_back(
                xcb_grab_key_checked(c, 0, opened->root, locks, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    // The check stands left of the `||`, so each cookie is checked even after a refusal.
    for (const xcb_void_cookie_t grab : grabs)
        refused = x11::Reply<xcb_generic_error_t>(xcb_request_check(c, grab)) != nullptr || refused;
    // Returning here closes the private connection, which also drops the grabs that did succeed.
    if (refused) {
        refuse("Another program holds the Escape key");
        return nullptr;
    }
    return std::make_unique<GrabbedEscape>(std::move(*opened));
}

} // namespace nivola::platform
