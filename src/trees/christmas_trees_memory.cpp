#include "trees/christmas_trees.h"
#include "trees/layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivola::trees {

static_assert(
    TreeMemory::mostRestored == std::size_t(ChristmasTrees::mostTrees), "every tree that may stand comes back");

namespace {

// A window of the same application whose top edge lies this close to the saved one's, in both
// directions, is taken for it.
constexpr double windowNear = 60;
// A restored tree keeps this far inside its ledge's ends.
constexpr double restoreInset = 8;

} // namespace

// The placed trees as they stand, then those still waiting for their place, so that a write
// while they wait loses none. Nothing is written while a tree stands on a ledge missing from
// this frame or on a window whose owner is not known.
void ChristmasTrees::remember()
{
    if (m_ledges.empty())
        return;
    const WindowOwners owners = windowOwners(m_services.windows);
    std::vector<SavedTree> saved;
    for (const auto& tree : m_trees) {
        if (tree->felling)
            continue;
        if (!tree->support)
            return;
        const auto found = m_ledges.find(*tree->support);
        if (found == m_ledges.end())
            return;
        const auto& [key, ledge] = *found;
        SavedTree entry{
            .place = {},
            .screenX = key.screenX,
            .screenY = key.screenY,
            .across = tree->foot.x,
            .look = tree->look,
            .seed = tree->seed,
        };
        if (key.id == LedgeKey::dockId && !ledge.ground) {
            entry.place.value = SavedPlace::Dock();
        } else if (ledge.ground) {
            entry.place.value = SavedPlace::Ground();
        } else {
            const auto owner = owners.find(key.id);
            if (owner == owners.end())
                return;
            entry.place.value = SavedPlace::Window{key.id, owner->second, ledge.middle, ledge.top};
            entry.across = tree->foot.x - ledge.middle;
        }
        saved.push_back(std::move(entry));
    }
    saved.insert(saved.end(), m_waiting.begin(), m_waiting.end());
    m_memory.write(saved);
}

void ChristmasTrees::bringWaiting(double now)
{
    if (m_ledges.empty())
        return;
    const double elapsed = now - m_waitingSince;
    const bool onWindows = std::any_of(m_waiting.begin(), m_waiting.end(),
        [](const SavedTree& saved) { return std::holds_alternative<SavedPlace::Window>(saved.place.value); });
    const WindowOwners owners = onWindows ? windowOwners(m_services.windows) : WindowOwners();
    std::vector<SavedTree> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (SavedTree& saved : waiting) {
        if (const Ledges::value_type* ledge = resolve(saved, owners, elapsed))
            restore(saved, *ledge);
        else
            m_waiting.push_back(std::move(saved));
    }
}

const Ledges::value_type* ChristmasTrees::resolve(
    const SavedTree& saved, const WindowOwners& owners, double elapsed) const
{
    const auto* window = std::get_if<SavedPlace::Window>(&saved.place.value);
    if (std::holds_alternative<SavedPlace::Dock>(saved.place.value)) {
        const auto dock = m_ledges.find({saved.screenX, saved.screenY, LedgeKey::dockId});
        if (dock != m_ledges.end())
            return &*dock;
        return elapsed > dockWait ? groundLedge(saved.screenX, saved.screenY) : nullptr;
    }
    // A tree on a window stands there again whether or not desk things go behind the windows.
    if (!window)
        return groundLedge(saved.screenX, saved.screenY);

    const auto owned = owners.find(window->id);
    if (owned != owners.end() && owned->second == window->owner) {
        for (const auto& entry : m_ledges) {
            if (entry.first.id == window->id)
                return &entry;
        }
    }
    const Ledges::value_type* nearest = nullptr;
    double nearestSum = std::numeric_limits<double>::max();
    for (const auto& entry : m_ledges) {
        const auto& [key, ledge] = entry;
        if (ledge.ground || key.id == LedgeKey::dockId)
            continue;
        const auto owner = owners.find(key.id);
        const double dx = std::abs(ledge.middle - window->middle);
        const double dy = std::abs(ledge.top - window->top);
        if (owner == owners.end() || owner->second != window->owner || dx >= windowNear || dy >= windowNear)
            continue;
        if (dx + dy < nearestSum) {
            nearestSum = dx + dy;
            nearest = &entry;
        }
    }
    if (nearest)
        return nearest;
    return elapsed > windowWait ? groundLedge(saved.screenX, saved.screenY) : nullptr;
}

const Ledges::value_type* ChristmasTrees::groundLedge(double screenX, double screenY) const
{
    const auto own = m_ledges.find({screenX, screenY, LedgeKey::groundId});
    if (own != m_ledges.end())
        return &*own;
    const auto any = std::find_if(
        m_ledges.begin(), m_ledges.end(), [](const Ledges::value_type& entry) { return entry.second.ground; });
    return any == m_ledges.end() ? nullptr : &*any;
}

// Fully grown and upright at once.
void ChristmasTrees::restore(const SavedTree& saved, const Ledges::value_type& entry)
{
    const auto& [key, ledge] = entry;
    double x = saved.across;
    if (const auto* window = std::get_if<SavedPlace::Window>(&saved.place.value))
        // A window tree that fell back to the ground stands below where its window was.
        x += ledge.ground ? window->middle : ledge.middle;
    x = std::min(ledge.maxX - restoreInset, std::max(ledge.minX + restoreInset, x));
    Tree& tree = addTree(saved.look.level, saved.look.topper, saved.look.trims, saved.seed, {x, ledge.top - 1});
    tree.support = key;
    tree.across = x - ledge.middle;
}

} // namespace nivola::trees
