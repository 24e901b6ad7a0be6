/*
 * Keeps registered Qt windows at their levels in the X stacking order. Each has a level and an
 * order number taken from one rising counter; `restack` describes the root's children as entries,
 * lets `planRestack` work out the moves and sends them on the watch's connection. It runs when a
 * window is placed or raised and on `stackChanged`, so an empty plan is what ends a round of
 * restacking.
 */
#include "platform/x11/x11_window_levels.h"

#include "platform/layer.h"
#include "platform/x11/connection.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/restack_plan.h"

#include <algorithm>
#include <unordered_map>

namespace nivola::platform::x11 {

X11WindowLevels::X11WindowLevels(DesktopWatch& watch, QObject* parent)
    : WindowLevels(parent)
    , m_watch(watch)
{
    connect(&m_watch, &DesktopWatch::stackChanged, this, &X11WindowLevels::restack);
}

void X11WindowLevels::setLevel(QWindow& window, int level)
{
    const auto it
        = std::find_if(m_windows.begin(), m_windows.end(), [&](const Placed& p) { return p.window == &window; });
    if (it != m_windows.end()) {
        if (it->level == level)
            return;
        it->level = level;
        // A changed level takes a fresh number, just as `raise` gives. With windows numbered 1 and
        // 2, changing the first makes it 3.
        it->order = m_nextOrder++;
    } else {
        m_windows.push_back({&window, level, m_nextOrder++});
        // By the time `destroyed` is emitted the QPointer is already null, so the entry is found
        // by that and not by address. Both connections are made only when the window is first
        // placed, so later calls do not double them.
        connect(&window, &QObject::destroyed, this,
            [this] { std::erase_if(m_windows, [](const Placed& p) { return p.window.isNull(); }); });
        connect(&window, &QWindow::visibleChanged, this, [this, w = &window](bool visible) {
            if (visible)
                raise(*w);
        });
    }
    // The window is made on the application's connection: once the server has it, this
    // connection's events show it and it can be placed before it is first shown.
    window.winId();
    // The focus is of no interest: its reply arrives only after the server has handled the earlier
    // requests on that connection, the window's creation among them.
    if (xcb_connection_t* application = connection())
        Reply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(application, xcb_get_input_focus(application), nullptr));
    m_watch.sync();
    restack();
}

std::optional<int> X11WindowLevels::level(const QWindow& window) const
{
    const auto it
        = std::find_if(m_windows.begin(), m_windows.end(), [&](const Placed& p) { return p.window == &window; });
    return it == m_windows.end() ? std::nullopt : std::optional(it->level);
}

void X11WindowLevels::raise(QWindow& window)
{
    const auto it
        = std::find_if(m_windows.begin(), m_windows.end(), [&](const Placed& p) { return p.window == &window; });
    if (it == m_windows.end())
        return;
    it->order = m_nextOrder++;
    restack();
}

void X11WindowLevels::restack()
{
    // Figures move every frame, and each move stacks the root's children anew: one lookup each.
    std::unordered_map<xcb_window_t, const Placed*> placed;
    placed.reserve(m_windows.size());
    for (const Placed& p : m_windows) {
        // Without a handle there is no native window yet, and `winId()` would create one.
        if (p.window && p.window->handle())
            placed.emplace(xcb_window_t(p.window->winId()), &p);
    }
    std::vector<StackEntry> stack;
    stack.reserve(m_watch.rootStack().children().size());
    for (const RootChild& child : m_watch.rootStack().children()) {
        StackEntry entry{child.window, child.mapped};
        if (const auto own = placed.find(child.window); own != placed.end()) {
            entry.kind = StackEntry::Kind::own;
            entry.level = own->second->level;
            entry.order = own->second->order;
        } else if (const ClientState* client = m_watch.clientFramedBy(child.window)) {
            entry.kind = client->desktopType       ? StackEntry::Kind::desktop
                : client->type == WindowType::dock ? StackEntry::Kind::dock
                                                   : StackEntry::Kind::managed;
        }
        stack.push_back(entry);
    }
    const std::vector<Restack> moves = planRestack(std::move(stack));
    if (moves.empty())
        return;
    xcb_connection_t* c = m_watch.connection();
    for (const Restack& move : moves) {
        // Below without a sibling means the bottom of the whole stack.
        if (move.sibling == XCB_WINDOW_NONE) {
            const uint32_t bottom = XCB_STACK_MODE_BELOW;
            xcb_configure_window(c, move.window, XCB_CONFIG_WINDOW_STACK_MODE, &bottom);
        } else {
            // The values must follow the order of the mask bits: sibling first, then stack mode.
            const uint32_t above[] = {move.sibling, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c, move.window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, above);
        }
    }
    // No reply is awaited here, so unflushed requests could stay in the buffer.
    m_watch.flush();
}

} // namespace nivola::platform::x11
