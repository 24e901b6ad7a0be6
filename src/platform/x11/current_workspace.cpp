/*
 * Reads the shown workspace from the root window over a connection of its own. open() connects and
 * interns the atom once; read() then asks the server afresh each time and keeps nothing between
 * calls.
 */
#include "platform/x11/current_workspace.h"

#include "platform/layer.h"
#include "platform/x11/atoms.h"
#include "platform/x11/properties.h"

#include <array>
#include <limits>

namespace nivola::platform::x11 {

std::optional<CurrentWorkspace> CurrentWorkspace::open()
{
    std::optional<PrivateConnection> connection = openPrivateConnection("the workspace shown");
    if (!connection)
        return std::nullopt;
    return CurrentWorkspace(std::move(*connection));
}

CurrentWorkspace::CurrentWorkspace(PrivateConnection connection)
    : m_connection(std::move(connection))
{
    constexpr std::array<const char*, 1> names{"_NET_CURRENT_DESKTOP"};
    m_currentDesktop = internAtoms(m_connection.connection.get(), names).front();
}

std::optional<int> CurrentWorkspace::read() const
{
    xcb_connection_t* c = m_connection.connection.get();
    if (xcb_connection_has_error(c))
        return std::nullopt;
    // Asks for a single 32-bit unit and blocks until the reply is there.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_connection.root, m_currentDesktop, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    const std::optional<uint32_t> desktop = readCardinal(propertyValue(reply.get()));
    // A number beyond the range of int, such as 0xFFFFFFFF, would turn negative in the conversion
    // below.
    if (!desktop || *desktop > uint32_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(*desktop);
}

} // namespace nivola::platform::x11
