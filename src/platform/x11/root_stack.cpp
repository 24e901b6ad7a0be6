/*
 * Mirrors the order, geometry and mapped state of the root's children, bottom to top, from changes
 * told one by one. `reset` gives the starting list; each later change builds on the one before, so
 * they must be applied in the order they happened. Changes to a window not in the list are
 * ignored, except `created`, which adds it.
 */
#include "platform/x11/root_stack.h"

#include "platform/layer.h"

#include <algorithm>

namespace nivola::platform::x11 {

void RootStack::reset(std::vector<RootChild> bottomToTop)
{
    m_children = std::move(bottomToTop);
}

void RootStack::created(xcb_window_t window, const QRect& geometry)
{
    // An entry left under the same id goes first, so that lookups by id find the new one.
    destroyed(window);
    m_children.push_back({window, geometry, false});
}

void RootStack::destroyed(xcb_window_t window)
{
    std::erase_if(m_children, [window](const RootChild& child) { return child.window == window; });
}

void RootStack::configured(xcb_window_t window, const QRect& geometry, xcb_window_t above)
{
    const int from = indexOf(window);
    if (from < 0)
        return;
    RootChild child = m_children[size_t(from)];
    child.geometry = geometry;
    m_children.erase(m_children.begin() + from);
    // Looked up once the window is out: moving A above B in [A, B, C] leaves [B, C], B at 0, so A
    // goes in at 1.
    const int sibling = indexOf(above);
    // A sibling we do not know (its CreateNotify still on the way) leaves the window where it was.
    const int to = above == XCB_WINDOW_NONE ? 0 : sibling < 0 ? from : sibling + 1;
    m_children.insert(m_children.begin() + std::min<size_t>(size_t(to), m_children.size()), child);
}

void RootStack::mapped(xcb_window_t window, bool mapped)
{
    const int index = indexOf(window);
    if (index >= 0)
        m_children[size_t(index)].mapped = mapped;
}

void RootStack::circulated(xcb_window_t window, bool toTop)
{
    const int from = indexOf(window);
    if (from < 0)
        return;
    const RootChild child = m_children[size_t(from)];
    m_children.erase(m_children.begin() + from);
    m_children.insert(toTop ? m_children.end() : m_children.begin(), child);
}

// Null for an unknown window. The pointer goes into the vector, so it must not be kept across a
// change to the list.
const RootChild* RootStack::find(xcb_window_t window) const
{
    const int index = indexOf(window);
    return index < 0 ? nullptr : &m_children[size_t(index)];
}

int RootStack::indexOf(xcb_window_t window) const
{
    const auto it = std::find_if(
        m_children.begin(), m_children.end(), [window](const RootChild& c) { return c.window == window; });
    return it == m_children.end() ? -1 : int(it - m_children.begin());
}

} // namespace nivola::platform::x11
