#include "platform/x11/x11_compositor.h"

#include "platform/layer.h"
#include "platform/x11/desktop_watch.h"

namespace nivola::platform::x11 {

X11Compositor::X11Compositor(DesktopWatch& watch, QObject* parent)
    : Compositor(parent)
    , m_watch(watch)
{
    connect(&m_watch, &DesktopWatch::compositorChanged, this, [this] { Q_EMIT activeChanged(active()); });
}

bool X11Compositor::active() const
{
    return m_watch.compositorActive();
}

} // namespace nivola::platform::x11
