#pragma once

#include "app/layer.h"
#include "platform/x11/connection.h"

#include <cstdint>
#include <cstring>
#include <xcb/xcb.h>

namespace nivola::app {

// What the desktop tests share.

// The session's atom of `name`; XCB_ATOM_NONE when the server does not answer.
inline xcb_atom_t atom(const char* name)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace nivola::app
