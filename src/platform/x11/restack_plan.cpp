/*
 * Plans the moves on a simulated copy of the stack. The own windows are sorted from back to front
 * and walked once, in three bands of levels: behind, in front of the applications, in front of the
 * docks. Each window placed becomes the anchor of the next, and a new band may raise that anchor.
 * A move is applied to the copy as it is recorded, so later lookups see its effect and the moves
 * hold only when carried out in the order returned.
 */
#include "platform/x11/restack_plan.h"

#include "platform/layer.h"
#include "platform/window_level.h"

#include <algorithm>
#include <optional>

namespace nivola::platform::x11 {

namespace {

using Kind = StackEntry::Kind;

class Simulation {
public:
    explicit Simulation(std::vector<StackEntry> stack)
        : m_stack(std::move(stack))
    {
    }

    int indexOf(xcb_window_t window) const
    {
        const auto it = std::find_if(
            m_stack.begin(), m_stack.end(), [window](const StackEntry& e) { return e.window == window; });
        return it == m_stack.end() ? -1 : int(it - m_stack.begin());
    }

    // The topmost mapped window of one of `kinds`.
    std::optional<xcb_window_t> topmost(std::initializer_list<Kind> kinds) const
    {
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (it->mapped && std::find(kinds.begin(), kinds.end(), it->kind) != kinds.end())
                return it->window;
        }
        return std::nullopt;
    }

    // The higher of two windows; none is the bottom.
    std::optional<xcb_window_t> higher(std::optional<xcb_window_t> a, std::optional<xcb_window_t> b) const
    {
        if (!a || !b)
            return a ? a : b;
        // Both must be in the stack: a missing one would give -1 and count as lowest.
        return indexOf(*a) >= indexOf(*b) ? a : b;
    }

    // Puts `window` directly above `anchor` (the bottom for none) unless it is there already.
    void place(xcb_window_t window, std::optional<xcb_window_t> anchor, std::vector<Restack>& moves)
    {
        const int at = indexOf(window);
        int below = at - 1;
        while (below >= 0 && !counts(m_stack[size_t(below)]))
            --below;
        // With no anchor, being in place means that nothing that counts lies beneath.
        const bool inPlace = anchor ? below >= 0 && m_stack[size_t(below)].window == *anchor : below < 0;
        if (inPlace)
            return;
        const StackEntry entry = m_stack[size_t(at)];
        m_stack.erase(m_stack.begin() + at);
        // Looked up after the erase, which shifts what stood above. With W to go above M in [W, M,
        // D], the erase leaves [M, D], M is at 0 and W goes in at 1: [M, W, D].
        const int to = anchor ? indexOf(*anchor) + 1 : 0;
        m_stack.insert(m_stack.begin() + to, entry);
        moves.push_back({window, anchor.value_or(XCB_WINDOW_NONE)});
    }

private:
    static bool counts(const StackEntry& entry) { return entry.mapped || entry.kind == Kind::own; }

    std::vector<StackEntry> m_stack;
};

} // namespace

std::vector<Restack> planRestack(std::vector<StackEntry> stack)
{
    // Copied out before `stack` is moved into the simulation.
    std::vector<StackEntry> own;
    std::copy_if(
        stack.begin(), stack.end(), std::back_inserter(own), [](const StackEntry& e) { return e.kind == Kind::own; });
    // Full ties keep their present order, so they cause no moves.
    std::stable_sort(own.begin(), own.end(), [](const StackEntry& a, const StackEntry& b) {
        return a.level != b.level ? a.level < b.level : a.order < b.order;
    });
    Simulation simulation(std::move(stack));
    std::vector<Restack> moves;

    // Behind: just above the desktop window, or at the bottom.
    std::optional<xcb_window_t> anchor = simulation.topmost({Kind::desktop});
    // One iterator runs through all three loops, which relies on the sort by level.
    auto it = own.begin();
    for (; it != own.end() && it->level < windowLevel::normal; ++it) {
        simulation.place(it->window, anchor, moves);
        anchor = it->window;
    }
    // In front of every application window, behind the docks where they stand in front.
    anchor = simulation.higher(anchor, simulation.topmost({Kind::managed}));
    for (; it != own.end() && it->level < windowLevel::dock; ++it) {
        simulation.place(it->window, anchor, moves);
        anchor = it->window;
    }
    // In front of the docks too.
    anchor = simulation.higher(anchor, simulation.topmost({Kind::managed, Kind::dock}));
    for (; it != own.end(); ++it) {
        simulation.place(it->window, anchor, moves);
        anchor = it->window;
    }
    return moves;
}

} // namespace nivola::platform::x11
