#include "weather/snow_drift.h"

#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace nivola {

namespace {

// Drifts narrower than three columns still get two, never one or none.
constexpr int kFewestColumns = 2;
constexpr int kNarrowColumns = 3;
// Bounds the lists of a malformed, absurdly wide surface (a frame far wider than any screen).
constexpr float kMostColumns = 65536;

// Capacity: about 95 % of the depth, varying along the drift in waves of about 600 and 170
// points between 76 % and 114 %.
constexpr float kCapacityMean = 0.95F;
constexpr float kCapacityWave1 = 0.12F;
constexpr float kCapacityRate1 = 0.0105F;
constexpr float kCapacityWave2 = 0.07F;
constexpr float kCapacityRate2 = 0.037F;
constexpr float kLeastCapacity = 0.01F;

// Exponents of the bed's dip into a rounded corner.
constexpr float kCornerInner = 2.5F;
constexpr float kCornerOuter = 0.4F;

// Deposits spread over 2 r + 1 columns: r from the area, within these limits.
constexpr int kNarrowSpread = 1;
constexpr int kWideSpread = 2;
constexpr int kWidestSpread = 24;

// Snow rolls only to a neighbour more than this much lower, at most this many columns.
constexpr float kRollDrop = 1;
constexpr int kLongestRoll = 60;

constexpr int kSlumpPasses = 6;
constexpr float kSlumpMovement = 0.001F;
constexpr float kKinkThreshold = 0.02F;
constexpr float kKinkShare = 0.3F;

// Column index under a panel x as a float, kept within int range for any x.
float columnPosition(float x, float left)
{
    const float position = std::floor((x - left) / SnowDrift::kColumnWidth);
    return std::isnan(position) ? -1.0F : std::clamp(position, -kMostColumns * 4, kMostColumns * 4);
}

} // namespace

int SnowDrift::columnsFor(float width)
{
    const float count = std::ceil(width / kColumnWidth);
    if (!(count >= float(kNarrowColumns)))
        return kFewestColumns;
    return int(std::min(count, kMostColumns));
}

SnowDrift::SnowDrift(Random& random, bool opensAtEnds, float x, float y, float width, float depth, float cornerRadius)
    : origin{x, y}
    , track{x, y}
    , spillAt{random.uniform(kSpillLeast, kSpillMost), random.uniform(kSpillLeast, kSpillMost)}
    , cornerRadius(cornerRadius)
    , depth(depth)
    , opensAtEnds(opensAtEnds)
    , phases{random.uniform(0, 2 * std::numbers::pi_v<float>), random.uniform(0, 2 * std::numbers::pi_v<float>)}
{
    const auto count = std::size_t(columnsFor(width));
    heights.assign(count, 0);
    bed.assign(count, 0);
    visible.assign(count, true);
    reshape();
}

void SnowDrift::reshape()
{
    const int n = columns();
    const float radius = std::min(float(n), cornerRadius);
    bed.assign(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const float centre = kColumnWidth * (float(i) + 0.5F);
        const float fromEnd = std::min(kColumnWidth * float(n) - centre, centre);
        if (radius <= 0)
            continue;
        const float g = 1 - fromEnd / radius;
        if (g > 0) {
            const float rest = std::max(0.0F, 1 - std::pow(g, kCornerInner));
            bed[std::size_t(i)] = -radius * (1 - std::pow(rest, kCornerOuter));
        }
    }
    bedDepth = bed.empty() ? 0 : -*std::min_element(bed.begin(), bed.end());

    capacity.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const float x = kColumnWidth * float(i);
        const float wave = kCapacityMean + kCapacityWave1 * std::sin(kCapacityRate1 * x + phases.first)
            + kCapacityWave2 * std::sin(kCapacityRate2 * x + phases.second);
        capacity[std::size_t(i)] = std::max(kLeastCapacity, std::min(room - bed[std::size_t(i)], depth * wave));
    }
    shape.assign(2 * std::size_t(n), 0);
    updateShape();
}

std::optional<int> SnowDrift::column(float x) const
{
    const float position = columnPosition(x, left());
    if (position < 0 || position >= float(columns()))
        return std::nullopt;
    return int(position);
}

int SnowDrift::nearestColumn(float x) const
{
    return int(std::clamp(columnPosition(x, left()), 0.0F, float(columns() - 1)));
}

float SnowDrift::deposit(bool wide, float area, float x)
{
    if (!(area > 0))
        return 0;
    const int n = columns();
    int centre = int(columnPosition(x, left()));
    if (centre >= 0 && centre < n)
        centre = downhill(centre);
    const int reach = std::clamp(int(std::sqrt(area / 2)), wide ? kWideSpread : kNarrowSpread, kWidestSpread);
    const float peak = float(reach + 1);
    const float perShare = area / (peak * peak);
    float past = 0;
    for (int k = -reach; k <= reach; ++k) {
        const float share = (peak - float(std::abs(k))) * perShare;
        const int c = centre + k;
        if (c >= 0 && c < n)
            heights[std::size_t(c)] += share / 2;
        else
            past += share;
    }
    return past;
}

int SnowDrift::downhill(int column) const
{
    const int n = columns();
    const auto surface = [this](int c) { return bed[std::size_t(c)] + heights[std::size_t(c)]; };
    int c = column;
    for (int step = 0; step < kLongestRoll; ++step) {
        const float here = surface(c) - kRollDrop;
        const bool hasLeft = c > 0;
        const bool hasRight = c < n - 1;
        const float leftSurface = hasLeft ? surface(c - 1) : 0;
        const float rightSurface = hasRight ? surface(c + 1) : 0;
        if (hasLeft && here > leftSurface && (!hasRight || leftSurface <= rightSurface))
            --c;
        else if (hasRight && here > rightSurface)
            ++c;
        else
            break;
    }
    return c;
}

void SnowDrift::updateVisible(const std::vector<Bounds>& covering, float panelWidth)
{
    for (int i = 0; i < columns(); ++i) {
        const float x = columnX(i);
        const float y = bedY(i) + 1;
        bool seen = x >= 0 && x <= panelWidth;
        for (const Bounds& box : covering) {
            if (!seen)
                break;
            seen = !box.contains(x, y);
        }
        visible[std::size_t(i)] = seen;
    }
}

void SnowDrift::updateShape()
{
    const int n = columns();
    top = heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
    const auto h = [this, n](int k) { return heights[std::size_t(std::clamp(k, 0, n - 1))]; };
    for (int i = 0; i < n; ++i) {
        shape[std::size_t(i)]
            = 0.375F * h(i) + 0.25F * (h(i - 1) + h(i + 1)) + 0.0625F * (h(i - 2) + h(i + 2)) + bed[std::size_t(i)];
        shape[std::size_t(n + i)] = bed[std::size_t(i)];
    }
}

SnowDrift::Dropped SnowDrift::shift(int direction)
{
    const int index = direction < 0 ? 0 : columns() - 1;
    const float height = heights[std::size_t(index)];
    const Dropped dropped{kColumnWidth * height, {columnX(index), origin.y}, surfaceY(index)};
    if (direction < 0) {
        std::move(heights.begin() + 1, heights.end(), heights.begin());
        heights.back() = 0;
    } else {
        std::move_backward(heights.begin(), heights.end() - 1, heights.end());
        heights.front() = 0;
    }
    return dropped;
}

float SnowDrift::resize(bool anchoredLeft, float width)
{
    const int wanted = columnsFor(width);
    const int n = columns();
    if (wanted == n)
        return 0;
    float cut = 0;
    if (wanted < n) {
        const auto keepFrom = anchoredLeft ? heights.begin() : heights.end() - wanted;
        cut = std::accumulate(heights.begin(), heights.end(), 0.0F)
            - std::accumulate(keepFrom, keepFrom + wanted, 0.0F);
        if (!anchoredLeft)
            std::move(keepFrom, heights.end(), heights.begin());
        heights.resize(std::size_t(wanted));
    } else if (anchoredLeft) {
        heights.resize(std::size_t(wanted), 0);
    } else {
        heights.insert(heights.begin(), std::size_t(wanted - n), 0);
    }
    visible.assign(std::size_t(wanted), true);
    reshape();
    return kColumnWidth * cut;
}

void SnowDrift::fitRoom()
{
    if (!(room < kNoRoom))
        return;
    const int n = columns();
    for (int i = 0; i < n; ++i) {
        float& height = heights[std::size_t(i)];
        const float limit = std::max(0.0F, room - bed[std::size_t(i)]);
        if (height <= limit)
            continue;
        const float excess = kColumnWidth * (height - limit);
        height = limit;
        (i < n / 2 ? spill.left : spill.right) += excess;
    }
}

bool SnowDrift::slump(float maxSlope)
{
    const int n = columns();
    if (n <= 3 || top <= 0)
        return false;
    const float step = kColumnWidth * maxSlope;
    forwardFirst = !forwardFirst;
    const auto surface = [this](int c) { return bed[std::size_t(c)] + heights[std::size_t(c)]; };
    const auto settlePair = [&](int k) {
        float& here = heights[std::size_t(k)];
        float& next = heights[std::size_t(k + 1)];
        const float d = surface(k) - surface(k + 1);
        float moved = 0;
        if (d > step) {
            moved = std::min(here, (d - step) / 2);
            here -= moved;
            next += moved;
        } else if (d < -step) {
            moved = std::min(next, (-d - step) / 2);
            next -= moved;
            here += moved;
        }
        return moved > kSlumpMovement;
    };
    const auto shed = [step](float& height) {
        if (height <= step)
            return 0.0F;
        const float leaving = (height - step) / 2;
        height -= leaving;
        return leaving;
    };

    bool moved = false;
    float shedLeft = 0;
    float shedRight = 0;
    for (int pass = 0; pass < kSlumpPasses; ++pass) {
        bool movedThisPass = false;
        if (forwardFirst != (pass % 2 == 1)) {
            for (int k = 0; k < n - 1; ++k)
                movedThisPass = settlePair(k) || movedThisPass;
        } else {
            for (int k = n - 2; k >= 0; --k)
                movedThisPass = settlePair(k) || movedThisPass;
        }
        if (opensAtEnds) {
            shedLeft += shed(heights.front());
            shedRight += shed(heights.back());
        }
        moved = moved || movedThisPass;
        if (!movedThisPass)
            break;
    }

    for (int j = 0; j + 3 < n; ++j) {
        const float s0 = surface(j);
        const float s1 = surface(j + 1);
        const float s2 = surface(j + 2);
        const float s3 = surface(j + 3);
        const float kink = (s1 - s2) - 0.5F * ((s0 - s1) + (s2 - s3));
        if (std::abs(kink) <= kKinkThreshold)
            continue;
        float share = kKinkShare * kink;
        share
            = share > 0 ? std::min(share, heights[std::size_t(j + 1)]) : std::max(share, -heights[std::size_t(j + 2)]);
        heights[std::size_t(j + 1)] -= share;
        heights[std::size_t(j + 2)] += share;
    }

    spill.left += kColumnWidth * shedLeft;
    spill.right += kColumnWidth * shedRight;
    return moved || shedLeft > 0 || shedRight > 0;
}

} // namespace nivola
