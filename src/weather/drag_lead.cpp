#include "weather/drag_lead.h"

#include "weather/layer.h"

#include <algorithm>
#include <limits>

namespace nivola::weather {

namespace {

// Enough recent samples: more than this many, the newest at most this old.
constexpr std::size_t fewestMoves = 2;
constexpr double stalest = 0.05;
// The recent fit, against which the whole one is trusted, covers this much time.
constexpr double recentAge = -0.035;
// The lead looks at most this far ahead, follows this share of the estimate and reaches at
// most this far.
constexpr double longestHorizon = 0.06;
constexpr float leadShare = 0.7F;
constexpr float longestLead = 60;

// How far the recent slope bears out the whole one on one axis: 0 to 1.
float confidence(float recent, float whole)
{
    return whole != 0 ? std::clamp(recent / whole, 0.0F, 1.0F) : 0;
}

} // namespace

std::optional<FittedLine> leastSquaresLine(std::span<const SnowDrift::Move> moves, double newest, double oldestAge)
{
    const auto eachSample = [&](const auto& visit) {
        for (const SnowDrift::Move& move : moves) {
            const double age = move.time - newest;
            if (age >= oldestAge)
                visit(age, double(move.at.x), double(move.at.y));
        }
    };
    double count = 0;
    double meanAge = 0;
    double meanX = 0;
    double meanY = 0;
    eachSample([&](double age, double x, double y) {
        ++count;
        meanAge += age;
        meanX += x;
        meanY += y;
    });
    if (count < 2)
        return std::nullopt;
    meanAge /= count;
    meanX /= count;
    meanY /= count;
    double spread = 0;
    double alongX = 0;
    double alongY = 0;
    eachSample([&](double age, double x, double y) {
        const double fromMean = age - meanAge;
        spread += fromMean * fromMean;
        alongX += fromMean * (x - meanX);
        alongY += fromMean * (y - meanY);
    });
    if (spread <= 0)
        return std::nullopt;
    const double slopeX = alongX / spread;
    const double slopeY = alongY / spread;
    return FittedLine{
        {float(meanX - slopeX * meanAge), float(meanY - slopeY * meanAge)}, {float(slopeX), float(slopeY)}};
}

Vec2 estimateLead(const SnowDrift& drift, double time, double target)
{
    if (drift.moves.size() <= fewestMoves || time - drift.moves.back().time > stalest)
        return {};
    const double newest = drift.moves.back().time;
    const std::optional<FittedLine> whole
        = leastSquaresLine(drift.moves, newest, -std::numeric_limits<double>::infinity());
    const std::optional<FittedLine> recent = leastSquaresLine(drift.moves, newest, recentAge);
    if (!whole || !recent)
        return {};
    const auto horizon = float(std::clamp(target - newest, 0.0, longestHorizon));
    const Vec2 ahead = whole->intercept + horizon * whole->slope - drift.origin;
    const Vec2 trust{confidence(recent->slope.x, whole->slope.x), confidence(recent->slope.y, whole->slope.y)};
    const Vec2 lead = Vec2{ahead.x * trust.x, ahead.y * trust.y} * leadShare;
    const float reach = length(lead);
    return reach > longestLead ? lead * (longestLead / reach) : lead;
}

} // namespace nivola::weather
