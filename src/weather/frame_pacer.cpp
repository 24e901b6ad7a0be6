#include "weather/frame_pacer.h"

#include "weather/layer.h"

#include <algorithm>

namespace nivola::weather {

namespace {

constexpr double unknownRefresh = 60;
// The frames a driver may queue before a swap waits for the display.
constexpr int queuedSwaps = 3;
// A waiting swap takes most of a refresh; this share of one tells it from a mere copy.
constexpr double waitShare = 0.75;
// A rate this close to the refresh is every refresh.
constexpr double everyRefresh = 0.95;

} // namespace

bool FramePacer::swapsWait(std::vector<double> seconds, double refreshRate)
{
    if (int(seconds.size()) <= queuedSwaps)
        return false;
    seconds.erase(seconds.begin(), seconds.begin() + queuedSwaps);
    const auto middle = seconds.begin() + std::ptrdiff_t(seconds.size() / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    const double period = 1 / (refreshRate > 0 ? refreshRate : unknownRefresh);
    return *middle >= period * waitShare;
}

FramePacer::FramePacer(double refreshRate)
    : m_refreshRate(refreshRate > 0 ? refreshRate : unknownRefresh)
{
}

double FramePacer::nextFrame(double now, double rate)
{
    if (m_swapsWait && rate >= m_refreshRate * everyRefresh) {
        m_due = now;
        return now;
    }
    const double period = 1 / std::max(rate, 1.0);
    m_due += period;
    // Behind by more than a frame (a pause, a stall): start again from now. Ahead by more than
    // a frame (the rate rose): the next step from now.
    if (m_due < now - period)
        m_due = now;
    else if (m_due > now + period)
        m_due = now + period;
    return m_due;
}

} // namespace nivola::weather
