#pragma once

#include "desk/layer.h"
#include "snowman/snowman_look.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::desk {

// A snowman as it travels to another computer, or is handed over by the elves: its balls bottom
// first and the bottom ball's look.
struct SentSnowman {
    std::vector<double> radii;
    std::optional<std::vector<std::uint64_t>> seeds;
    std::optional<std::vector<double>> angles;
    std::optional<SnowmanLook> look;

    bool operator==(const SentSnowman&) const = default;
};

// A standing snowman of two balls or more that can be sent: the id of its bottom ball, the
// snowman, and the x of its bottom ball's centre.
struct OutboxSnowman {
    int id = 0;
    SentSnowman sent;
    double x = 0;

    bool operator==(const OutboxSnowman&) const = default;
};

} // namespace nivola::desk
