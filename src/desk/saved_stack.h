#pragma once

#include "core/json_fields.h"
#include "desk/layer.h"
#include "deskkit/saved_place.h"
#include "snowman/snowman_look.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace nivola::desk {

// Where one standing stack of snowballs stood, and what it was made of: what the snow world saves
// of every stack resting on a ledge, so the snowmen stand again after a relaunch.
struct SavedStack {
    // The ledge the stack stood on.
    using Place = SavedPlace;

    Place place;
    // The origin (bottom-left corner) of the frame of the screen the stack stood on, in global
    // screen coordinates; with a ledge id it keys the snow world's ledges.
    double screenX = 0;
    double screenY = 0;
    // The x of the bottom ball's centre: relative to the ledge's middle on a window, global on the
    // ground and the dock.
    double across = 0;
    std::vector<double> radii; // every ball's, bottom first
    std::optional<std::vector<std::uint64_t>> seeds; // every ball's drawing seed, bottom first
    std::optional<std::vector<double>> angles; // every ball's turn, bottom first
    std::optional<SnowmanLook> look; // the bottom ball's

    bool operator==(const SavedStack&) const = default;
};

// Limits of a stack read back from outside: a ball never grows past the largest radius, and a
// stack taller than the most balls is no snowman.
inline constexpr double smallestBallRadius = 1.0;
inline constexpr double largestBallRadius = 64.0;
inline constexpr std::size_t mostBallsInStack = 50;

// Why balls of these radii, bottom first, cannot stand as one stack: no ball, too many, or a
// radius out of bounds; none when they can.
std::optional<QString> radiiUnsoundness(const std::vector<double>& radii);

// Why a stack read back from outside cannot stand: a radius out of bounds, no ball or too many, or
// a list of seeds or angles that does not match the balls; none for a sound stack.
std::optional<QString> unsoundness(const SavedStack& stack);

// JSON with the fields' names as keys; "seeds", "angles" and "look" only when present. Writing
// throws nlohmann::json::exception for a number that is not finite, which JSON cannot hold.
// Reading throws it for a missing or ill-typed member other than those three, which may be
// absent or null, and for a place without exactly one case.
void to_json(Json& json, const SavedStack& stack);
void from_json(const ParsedJson& json, SavedStack& stack);

} // namespace nivola::desk
