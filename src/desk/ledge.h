#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <map>

namespace nivola {

// Which surface of which screen a ledge of the desk snow world is: the screen's bottom edge (the
// ground), its dock, or another application's window top.
struct LedgeKey {
    static constexpr std::uint32_t dockId = 0;
    static constexpr std::uint32_t groundId = std::numeric_limits<std::uint32_t>::max();

    // The origin (bottom-left corner) of the screen's frame, in global screen coordinates.
    double screenX = 0;
    double screenY = 0;
    std::uint32_t id = 0; // dockId, groundId or the window's number

    bool isWindow() const { return id != dockId && id != groundId; }
    // clang-tidy 14 takes the defaulted comparison's 0 for a null pointer.
    auto operator<=>(const LedgeKey&) const = default; // NOLINT(modernize-use-nullptr)
};

// A surface snowballs rest on, in global screen coordinates (points, y up).
struct Ledge {
    double minX = 0;
    double maxX = 0;
    double top = 0;
    double middle = 0;
};

// Ordered by key, so walking the ledges meets them in the same order every time.
using Ledges = std::map<LedgeKey, Ledge>;

} // namespace nivola
