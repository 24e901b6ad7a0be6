#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"
#include "weather/snow_drift.h"

#include <optional>
#include <span>

namespace nivola::weather {

// A straight line through samples of position against age (seconds, 0 at the newest sample).
struct FittedLine {
    Vec2 intercept; // the position at age 0
    Vec2 slope; // points per second
};

// The least-squares line through those `moves` whose age relative to `newest` is at least
// `oldestAge` (a negative number); none with fewer than two such samples or no spread of ages.
std::optional<FittedLine> leastSquaresLine(std::span<const SnowDrift::Move> moves, double newest, double oldestAge);

// How far a dragged ledge will have moved from the drift's origin by `target`, judged from
// its recent moves as read at `time`, so snow drawn on it does not trail behind.
Vec2 estimateLead(const SnowDrift& drift, double time, double target);

} // namespace nivola::weather
