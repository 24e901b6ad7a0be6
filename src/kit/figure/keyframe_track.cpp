/*
 * Folds the elapsed time into a share of one cycle, finds the two key times round it and blends
 * their values along that stretch's curve.
 */
#include "kit/figure/keyframe_track.h"

#include "kit/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::kit {

std::optional<double> KeyframeTrack::value(double now) const
{
    if (values.empty() || !(duration > 0.0))
        return std::nullopt;
    const double elapsed = now - beginTime;
    // The end is exclusive, and a negative repeat count plays nothing.
    if (elapsed < 0.0 || elapsed >= duration * std::max(repeatCount, 0.0))
        return std::nullopt;
    // With a duration of 2 and an offset of 0.5, 3 seconds elapsed give 1.5 / 2 = 0.75.
    const double share = std::fmod(elapsed + timeOffset, duration) / duration;
    // `fmod` keeps the sign of its input, so a negative offset can give a negative share.
    const double time = share < 0.0 ? share + 1.0 : share;

    // The track's own key times when they fit its values, else evenly spread ones.
    const size_t count = values.size();
    const bool ownKeys = keyTimes.size() == count && std::is_sorted(keyTimes.begin(), keyTimes.end());
    const auto key = [&](size_t i) { return ownKeys ? keyTimes[i] : count > 1 ? double(i) / double(count - 1) : 0.0; };

    if (time <= key(0))
        return values.front();
    // The stretch [key(i), key(i + 1)) that holds the time.
    size_t i = 0;
    while (i + 1 < count && key(i + 1) <= time)
        ++i;
    if (i + 1 == count)
        return values.back();
    const double length = key(i + 1) - key(i);
    const double within = length > 0.0 ? (time - key(i)) / length : 1.0;
    // Stretches beyond the last curve reuse it.
    const TimingCurve curve = curves.empty() ? TimingCurve::linear() : curves[std::min(i, curves.size() - 1)];
    return values[i] + (values[i + 1] - values[i]) * curve.progress(within);
}

} // namespace nivola::kit
