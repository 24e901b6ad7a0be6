/*
 * Relays the desktop watch's compositor and blur-offer signals as activeChanged and blurChanged.
 * Both getters ask the watch afresh, while m_blurs keeps the last announced blur value, so
 * blurChanged goes out only when the answer flips.
 */
#include "platform/x11/x11_compositor.h"

#include "platform/layer.h"
#include "platform/x11/desktop_watch.h"

namespace nivola::platform::x11 {

X11Compositor::X11Compositor(DesktopWatch& watch, QObject* parent)
    : Compositor(parent)
    , m_watch(watch)
    , m_blurs(blursBehind())
{
    const auto followBlur = [this] {
        if (blursBehind() != m_blurs) {
            m_blurs = !m_blurs;
            Q_EMIT blurChanged(m_blurs);
        }
    };
    // Blur depends on the compositor running, so it is checked here too, after activeChanged.
    connect(&m_watch, &DesktopWatch::compositorChanged, this, [this, followBlur] {
        Q_EMIT activeChanged(active());
        followBlur();
    });
    connect(&m_watch, &DesktopWatch::blurOfferChanged, this, followBlur);
}

bool X11Compositor::active() const
{
    return m_watch.compositorActive();
}

bool X11Compositor::blursBehind() const
{
    // A compositor that went may leave its root property behind.
    return m_watch.compositorActive() && m_watch.blurBehindOffered();
}

} // namespace nivola::platform::x11
