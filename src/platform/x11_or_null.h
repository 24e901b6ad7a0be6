#pragma once

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <memory>

namespace nivola::platform {

// How every platform service with an X11 implementation is chosen, once: that implementation
// where the application shows on an X display and `openX11` can make it (it returns null when the
// display cannot be reached), the service's null implementation from `makeNull` elsewhere
// (offscreen, Wayland) or when the X11 one failed.
template <typename Service, typename OpenX11, typename MakeNull>
std::unique_ptr<Service> x11OrNull(OpenX11&& openX11, MakeNull&& makeNull)
{
    if (x11::connection()) {
        if (std::unique_ptr<Service> service = openX11())
            return service;
    }
    return makeNull();
}

} // namespace nivola::platform
