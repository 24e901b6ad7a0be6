#pragma once

#include "snowman/layer.h"
#include "snowman/snowman_look.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nivola::snowman {

// A snowman as it travels to another computer, or as the elves hand it over: one entry a ball in
// each list, bottom ball first, and the bottom ball's look.
struct SentSnowman {
    std::vector<double> radii;
    std::optional<std::vector<std::uint64_t>> seeds;
    std::optional<std::vector<double>> angles;
    std::optional<SnowmanLook> look;

    bool operator==(const SentSnowman&) const = default;
};

} // namespace nivola::snowman
