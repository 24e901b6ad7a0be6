#include "weather/leaving_windows.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

// How long a window counts as leaving.
constexpr double leavingFor = 1;
// A window below this opacity may be fading out.
constexpr double fadingBelow = 0.98;
// Opacity must drop by more than this between readings to count as fading.
constexpr double fadeStep = 0.01;

} // namespace

void LeavingWindows::update(const std::vector<Listed>& listed, double now)
{
    std::erase_if(m_until, [&](const auto& entry) { return entry.second <= now; });
    std::map<std::uint32_t, double> alphas;
    for (const Listed& window : listed) {
        if (window.layer != 0)
            continue;
        alphas[window.id] = window.alpha;
        if (window.alpha >= fadingBelow)
            continue;
        const auto previous = m_alphas.find(window.id);
        if (previous == m_alphas.end() || previous->second > window.alpha + fadeStep)
            m_until[window.id] = now + leavingFor;
    }
    m_alphas = std::move(alphas);
}

} // namespace nivola::weather
