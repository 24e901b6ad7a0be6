/*
 * Finds the ledge for a saved place by trying the exact match first and then a fallback. The
 * result is a copy of the map's entry, so it stays valid when the ledges change.
 */
#include "deskkit/ledge_search.h"

#include "deskkit/layer.h"

#include <cmath>

namespace nivola::deskkit {

std::optional<Ledges::value_type> groundLedge(const Ledges& ledges, double screenX, double screenY)
{
    const auto own = ledges.find(LedgeKey{screenX, screenY, LedgeKey::groundId});
    if (own != ledges.end())
        return *own;
    // Keys are ordered by screenX, then screenY, so this is the ground of the leftmost screen.
    for (const auto& entry : ledges) {
        if (entry.first.id == LedgeKey::groundId)
            return entry;
    }
    return std::nullopt;
}

std::optional<Ledges::value_type> windowLedge(
    const Ledges& ledges, const WindowOwners& owners, const SavedPlace::Window& window)
{
    const auto ownedByTheSaved = [&](std::uint32_t id) {
        const auto owner = owners.find(id);
        return owner != owners.end() && owner->second == window.owner;
    };
    // The same window is taken however far it has moved; windowReach limits only the search below.
    for (const auto& entry : ledges) {
        if (entry.first.isWindow() && entry.first.id == window.id && ownedByTheSaved(window.id))
            return entry;
    }
    std::optional<Ledges::value_type> nearest;
    double nearestDistance = 0;
    for (const auto& [key, ledge] : ledges) {
        if (!key.isWindow() || !ownedByTheSaved(key.id))
            continue;
        const double across = std::abs(ledge.middle - window.middle);
        const double up = std::abs(ledge.top - window.top);
        // Each distance is tested alone: 50 across and 50 up still counts, 60 either way does not.
        if (across >= windowReach || up >= windowReach)
            continue;
        if (!nearest || across + up < nearestDistance) {
            nearest.emplace(key, ledge);
            nearestDistance = across + up;
        }
    }
    return nearest;
}

} // namespace nivola::deskkit
