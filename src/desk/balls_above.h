#pragma once

#include "desk/layer.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::desk {

// Which ball rests on which, built once a frame: the id of a ball to the id of the ball resting
// on it. Kept as a sorted list, so a frame's map costs no allocation once it has grown.
class BallsAbove {
public:
    // Starts a new map, keeping the capacity.
    void clear() { m_pairs.clear(); }
    // `upper` rests on `lower`; a later ball replaces an earlier one resting on the same ball.
    void add(int lower, int upper) { m_pairs.emplace_back(lower, upper); }
    // Call once after the last add.
    void seal()
    {
        // Stable, so that of several balls on one ball the last added comes last and stays.
        std::stable_sort(m_pairs.begin(), m_pairs.end(), [](auto a, auto b) { return a.first < b.first; });
        const auto last
            = std::unique(m_pairs.rbegin(), m_pairs.rend(), [](auto a, auto b) { return a.first == b.first; });
        m_pairs.erase(m_pairs.begin(), last.base());
    }

    // The id of the ball resting on ball `lower`, if one does.
    std::optional<int> above(int lower) const
    {
        const auto it = std::lower_bound(
            m_pairs.begin(), m_pairs.end(), lower, [](const auto& pair, int id) { return pair.first < id; });
        if (it == m_pairs.end() || it->first != lower)
            return std::nullopt;
        return it->second;
    }
    bool carries(int lower) const { return above(lower).has_value(); }

private:
    std::vector<std::pair<int, int>> m_pairs; // (lower, upper), sorted by lower after seal
};

} // namespace nivola::desk
