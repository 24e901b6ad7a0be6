#pragma once

#include "platform/layer.h"

#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace nivola::platform::x11 {

// One child of the root window, as the restacking of the program's own windows sees it.
struct StackEntry {
    enum class Kind {
        other, // override-redirect windows of others, unmanaged helpers
        desktop, // the frame of a desktop window
        dock, // the frame of a dock or panel
        managed, // the frame of any other managed window
        own, // one of the program's own desk windows
    };
    xcb_window_t window = XCB_WINDOW_NONE;
    bool mapped = false;
    Kind kind = Kind::other;
    int level = 0; // own windows: their level
    uint64_t order = 0; // own windows: higher stands in front at one level
};

// Restack `window` directly above `sibling`, or at the bottom when `sibling` is none.
struct Restack {
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_window_t sibling = XCB_WINDOW_NONE;
    bool operator==(const Restack&) const = default;
};

// What to restack so that the own windows of `stack` (bottom to top) stand where their levels
// put them (see `WindowLevels`), as few moves as that takes, none when they already do. Unmapped
// windows of others do not count as neighbours; own windows count mapped or not, so a window
// placed before it is shown appears in its place.
std::vector<Restack> planRestack(std::vector<StackEntry> stack);

} // namespace nivola::platform::x11
