#pragma once

#include "play/layer.h"

#include <algorithm>

namespace nivola::play {

// How much of something a peer may bring: `perSecond`, with room for a burst of `burst`, refilled
// as time passes.
class Allowance {
public:
    constexpr Allowance(double perSecond, double burst)
        : m_perSecond(perSecond)
        , m_burst(burst)
        , m_left(burst)
    {
    }

    // `seconds` went by.
    void refill(double seconds) { m_left = std::min(m_burst, m_left + m_perSecond * std::max(seconds, 0.0)); }
    // Takes one: false, taking nothing, when none is left.
    bool take()
    {
        if (m_left < 1)
            return false;
        m_left -= 1;
        return true;
    }

private:
    double m_perSecond;
    double m_burst;
    double m_left;
};

} // namespace nivola::play
