#pragma once

#include "deskkit/layer.h"
#include "deskkit/ledge.h"
#include "deskkit/saved_place.h"
#include "platform/window_owners.h"

#include <optional>

// How a saved stack finds the ledge to stand on again.

namespace nivola::deskkit {

// The ground of the screen whose frame has this origin; when no screen has it (the screens were
// rearranged), the first ground met walking the ledges; none without any ground.
std::optional<Ledges::value_type> groundLedge(const Ledges& ledges, double screenX, double screenY);

// The ledge of a saved window place among the ledges, given the owners of the windows now on
// screen by window number: the same window, still of the same owner; else the window of that
// owner whose ledge lies nearest (by the sum of the distances of middle and top, each below
// windowReach); none when no window fits.
std::optional<Ledges::value_type> windowLedge(
    const Ledges& ledges, const WindowOwners& owners, const SavedPlace::Window& window);

// How far from its saved middle and top a window ledge may lie and still be taken for the window.
inline constexpr double windowReach = 60.0;

} // namespace nivola::deskkit
