/*
 * Rebuilds the whole window list from the watch's stacking on each `clientsChanged`, and announces
 * it only when it differs from the one held.
 */
#include "platform/x11/x11_window_list.h"

#include "platform/layer.h"
#include "platform/x11/desktop_watch.h"

namespace nivola::platform::x11 {

X11WindowList::X11WindowList(DesktopWatch& watch, QObject* parent)
    : WindowList(parent)
    , m_watch(watch)
    , m_desktop(watch.currentDesktop())
{
    connect(&m_watch, &DesktopWatch::clientsChanged, this, &X11WindowList::update);
    update();
}

void X11WindowList::update()
{
    const std::optional<uint32_t> desktop = m_watch.currentDesktop();
    const bool switched = desktop != m_desktop;
    m_desktop = desktop;

    std::vector<ListedWindow> windows;
    windows.reserve(m_watch.stacking().size());
    const auto& stacking = m_watch.stacking();
    // The stacking runs from bottom to top, so it is walked backwards to put the front window
    // first.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const ClientState* client = m_watch.client(*it);
        if (!client || client->desktopType)
            continue;
        windows.push_back(
            listedWindow(*client, m_watch.frameOf(*client), m_watch.currentDesktop(), m_watch.ownership()));
    }
    // The list is stored before either signal goes out, so a slot that calls `windows()` reads the
    // new one.
    if (windows != m_windows) {
        m_windows = std::move(windows);
        Q_EMIT changed();
    }
    if (switched)
        Q_EMIT desktopSwitched();
}

} // namespace nivola::platform::x11
