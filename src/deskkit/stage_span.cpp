#include "deskkit/stage_span.h"

#include "core/random_source.h"
#include "deskkit/layer.h"

#include <algorithm>

namespace nivola::deskkit {

namespace {

constexpr double halfSpan = 360; // a show spans at most 720 pt
constexpr double dockGap = 10; // a work area starting this far above the bottom leaves room for a dock
constexpr double keepAway = 20; // from the dock and from the screen's edge
constexpr double shortestStretch = 280;

} // namespace

std::pair<double, double> stageSpan(const VisitScreen& screen, RandomSource& random)
{
    const QRectF& frame = screen.frame;
    const double middle = frame.center().x();
    const std::pair<double, double> fallback{middle - halfSpan, middle + halfSpan};

    if (screen.visible.y() - frame.y() < dockGap)
        return fallback;

    const double dockLeft = screen.dock ? screen.dock->minX : middle - frame.width() / 4;
    const double dockRight = screen.dock ? screen.dock->maxX : middle + frame.width() / 4;
    std::vector<std::pair<double, double>> candidates;
    for (const auto& [left, right] : {std::pair{frame.left() + keepAway, dockLeft - keepAway},
             std::pair{dockRight + keepAway, frame.right() - keepAway}}) {
        if (right - left >= shortestStretch)
            candidates.emplace_back(left, right);
    }
    if (candidates.empty())
        return fallback;
    const auto pick = std::min(candidates.size() - 1, std::size_t(random.uniform(0, double(candidates.size()))));
    const auto [left, right] = candidates[pick];
    const double centre = (left + right) / 2;
    const double half = std::min(halfSpan, (right - left) / 2);
    return {centre - half, centre + half};
}

} // namespace nivola::deskkit
