#pragma once

#include "core/json_fields.h"
#include "deskkit/saved_place.h"
#include "trees/layer.h"
#include "trees/tree_look.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::trees {

// Where one standing tree stood and how it looked: what is kept of every placed tree, so it
// stands again after a relaunch.
struct SavedTree {
    SavedPlace place; // the ground, the dock, or a window's top with its owner
    // The origin (bottom-left corner) of the frame of the screen the tree stood on.
    double screenX = 0;
    double screenY = 0;
    // The foot's x: relative to the window's middle on a window, global on the ground and dock.
    double across = 0;
    TreeLook look;
    std::uint64_t seed = 0;
    // Carry nothing: always written as an empty list and 0 so other readers of the stored list
    // find them, and never read.
    std::optional<std::vector<std::uint8_t>> depths = std::vector<std::uint8_t>();
    std::optional<std::uint8_t> cap = 0;

    bool operator==(const SavedTree&) const = default;
};

// JSON with the fields' names as keys. Writing throws nlohmann::json::exception for a number
// that is not finite. Reading throws it when "place", "screenX", "screenY", "across", "look" or
// "seed" is missing or ill-typed (the look itself is read leniently); other members are ignored.
void to_json(Json& json, const SavedTree& tree);
void from_json(const ParsedJson& json, SavedTree& tree);

} // namespace nivola::trees
