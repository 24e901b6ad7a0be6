#include "weather/snow_drift.h"

#include "platform/random.h"
#include "weather/layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace nivola::weather {

namespace {

// Drifts narrower than three columns still get two, never one or none.
constexpr int fewestColumns = 2;
constexpr int narrowColumns = 3;
// Bounds the lists of a malformed, absurdly wide ledge (a frame far wider than any screen).
constexpr float mostColumns = 65536;

// Capacity: about 95 % of the depth, varying along the drift in waves of about 600 and 170
// points between 76 % and 114 %.
constexpr float capacityMean = 0.95F;
constexpr float capacityWave1 = 0.12F;
constexpr float capacityRate1 = 0.0105F;
constexpr float capacityWave2 = 0.07F;
constexpr float capacityRate2 = 0.037F;
constexpr float leastCapacity = 0.01F;

// Exponents of the bed's dip into a rounded corner.
constexpr float cornerInner = 2.5F;
constexpr float cornerOuter = 0.4F;

// Deposits spread over 2 r + 1 columns: r from the area, within these limits.
constexpr int narrowSpread = 1;
constexpr int wideSpread = 2;
constexpr int widestSpread = 24;

// Snow rolls only to a neighbour more than this much lower, at most this many columns.
constexpr float rollDrop = 1;
constexpr int longestRoll = 60;

// The drawn surface smooths each column with its two neighbours on either side.
constexpr float ownWeight = 0.375F;
constexpr float nearWeight = 0.25F;
constexpr float farWeight = 0.0625F;

constexpr int slumpPasses = 6;
constexpr float slumpMovement = 0.001F;
constexpr float kinkThreshold = 0.02F;
constexpr float kinkShare = 0.3F;

// Column index under a panel x as a float, kept within int range for any x.
float columnPosition(float x, float left)
{
    const float position = std::floor((x - left) / SnowDrift::columnWidth);
    return std::isnan(position) ? -1.0F : std::clamp(position, -mostColumns * 4, mostColumns * 4);
}

} // namespace

int SnowDrift::columnsFor(float width)
{
    const float count = std::ceil(width / columnWidth);
    if (!(count >= float(narrowColumns)))
        return fewestColumns;
    return int(std::min(count, mostColumns));
}

SnowDrift::SnowDrift(Random& random, bool slidesOff, float x, float y, float width, float nominalDepth, float corner)
    : origin{x, y}
    , track{x, y}
    , spillAt{random.uniform(spillLeast, spillMost), random.uniform(spillLeast, spillMost)}
    , cornerRadius(corner)
    , depth(nominalDepth)
    , opensAtEnds(slidesOff)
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
        const float centre = columnWidth * (float(i) + 0.5F);
        const float fromEnd = std::min(columnWidth * float(n) - centre, centre);
        if (radius <= 0)
            continue;
        const float g = 1 - fromEnd / radius;
        if (g > 0) {
            const float rest = std::max(0.0F, 1 - std::pow(g, cornerInner));
            bed[std::size_t(i)] = -radius * (1 - std::pow(rest, cornerOuter));
        }
    }
    bedDepth = bed.empty() ? 0 : -*std::min_element(bed.begin(), bed.end());

    capacity.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const float x = columnWidth * float(i);
        const float wave = capacityMean + capacityWave1 * std::sin(capacityRate1 * x + phases.first)
            + capacityWave2 * std::sin(capacityRate2 * x + phases.second);
        capacity[std::size_t(i)] = std::max(leastCapacity, std::min(room - bed[std::size_t(i)], depth * wave));
    }
    shape.assign(2 * std::size_t(n), 0);
    updateShape();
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
    const int reach = std::clamp(int(std::sqrt(area / 2)), wide ? wideSpread : narrowSpread, widestSpread);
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
    for (int step = 0; step < longestRoll; ++step) {
        const float here = surface(c) - rollDrop;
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
    const float* h = heights.data();
    const float* b = bed.data();
    float* surface = shape.data();
    const auto smoothed = [h, b](int i, int l2, int l1, int r1, int r2) {
        return ownWeight * h[i] + nearWeight * (h[l1] + h[r1]) + farWeight * (h[l2] + h[r2]) + b[i];
    };
    // The ends see their own end column in place of the missing neighbours.
    const auto clamped = [n](int k) { return std::clamp(k, 0, n - 1); };
    for (int i = 0; i < std::min(2, n); ++i)
        surface[i] = smoothed(i, clamped(i - 2), clamped(i - 1), clamped(i + 1), clamped(i + 2));
    for (int i = 2; i < n - 2; ++i)
        surface[i] = smoothed(i, i - 2, i - 1, i + 1, i + 2);
    for (int i = std::max(2, n - 2); i < n; ++i)
        surface[i] = smoothed(i, clamped(i - 2), clamped(i - 1), clamped(i + 1), clamped(i + 2));
    std::copy(bed.begin(), bed.end(), shape.begin() + n);
}

float SnowDrift::highestSurface() const
{
    // Eight running maxima side by side, so that each comparison need not wait for the last.
    constexpr std::size_t lanes = 8;
    std::array<float, lanes> high{};
    high.fill(-std::numeric_limits<float>::infinity());
    const std::size_t n = heights.size();
    const float* h = heights.data();
    const float* b = bed.data();
    std::size_t c = 0;
    for (; c + lanes <= n; c += lanes) {
        for (std::size_t k = 0; k < lanes; ++k)
            high[k] = std::max(high[k], b[c + k] + h[c + k]);
    }
    for (; c < n; ++c)
        high[0] = std::max(high[0], b[c] + h[c]);
    return *std::max_element(high.begin(), high.end());
}

SnowDrift::Dropped SnowDrift::shift(int direction)
{
    const int index = direction < 0 ? 0 : columns() - 1;
    const float height = heights[std::size_t(index)];
    const Dropped dropped{columnWidth * height, {columnX(index), origin.y}, surfaceY(index)};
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
    return columnWidth * cut;
}

void SnowDrift::fitRoom()
{
    if (!(room < noRoom))
        return;
    const int n = columns();
    for (int i = 0; i < n; ++i) {
        float& height = heights[std::size_t(i)];
        const float limit = std::max(0.0F, room - bed[std::size_t(i)]);
        if (height <= limit)
            continue;
        const float excess = columnWidth * (height - limit);
        height = limit;
        (i < n / 2 ? spill.left : spill.right) += excess;
    }
}

bool SnowDrift::slump(float maxSlope)
{
    const int n = columns();
    if (n <= 3 || top <= 0)
        return false;
    const float step = columnWidth * maxSlope;
    forwardFirst = !forwardFirst;
    float* h = heights.data();
    const float* b = bed.data();

    // Evens out one pair of neighbours whose surfaces differ by more than the step; returns
    // how much snow moved.
    const auto settlePair = [h, b, step](int k) {
        const float d = (b[k] + h[k]) - (b[k + 1] + h[k + 1]);
        float moved = 0;
        if (d > step) {
            moved = std::min(h[k], (d - step) / 2);
            h[k] -= moved;
            h[k + 1] += moved;
        } else if (d < -step) {
            moved = std::min(h[k + 1], (-d - step) / 2);
            h[k + 1] -= moved;
            h[k] += moved;
        }
        return moved;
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
    // A pair starts a move only when it is steep; a move changes the next pair in the pass's
    // direction, so after a pair that moved nothing the pass goes on at the next steep pair.
    constexpr int block = 16;
    const auto steep = [h, b, step](int k) { return std::abs((b[k] + h[k]) - (b[k + 1] + h[k + 1])) > step; };
    const auto nextSteep = [&](int from) {
        for (int start = from; start < n - 1; start += block) {
            const int end = std::min(start + block, n - 1);
            int found = 0;
            for (int k = start; k < end; ++k)
                found |= int(steep(k));
            if (found == 0)
                continue;
            for (int k = start; k < end; ++k) {
                if (steep(k))
                    return k;
            }
        }
        return n - 1;
    };
    const auto previousSteep = [&](int from) {
        for (int end = from + 1; end > 0; end -= block) {
            const int start = std::max(0, end - block);
            int found = 0;
            for (int k = start; k < end; ++k)
                found |= int(steep(k));
            if (found == 0)
                continue;
            for (int k = end - 1; k >= start; --k) {
                if (steep(k))
                    return k;
            }
        }
        return -1;
    };

    for (int pass = 0; pass < slumpPasses; ++pass) {
        bool movedThisPass = false;
        if (forwardFirst != (pass % 2 == 1)) {
            for (int k = nextSteep(0); k < n - 1;) {
                const float amount = settlePair(k);
                movedThisPass = movedThisPass || amount > slumpMovement;
                k = amount == 0 ? nextSteep(k + 1) : k + 1;
            }
        } else {
            for (int k = previousSteep(n - 2); k >= 0;) {
                const float amount = settlePair(k);
                movedThisPass = movedThisPass || amount > slumpMovement;
                k = amount == 0 ? previousSteep(k - 1) : k - 1;
            }
        }
        if (opensAtEnds) {
            shedLeft += shed(h[0]);
            shedRight += shed(h[n - 1]);
        }
        moved = moved || movedThisPass;
        if (!movedThisPass)
            break;
    }

    smoothKinks();
    spill.left += columnWidth * shedLeft;
    spill.right += columnWidth * shedRight;
    return moved || shedLeft > 0 || shedRight > 0;
}

// One sweep that passes a share of every kink in the surface (a column standing out from the
// line through its neighbours) on to the next column.
void SnowDrift::smoothKinks()
{
    const int n = columns();
    float* h = heights.data();
    const float* b = bed.data();
    const auto kink = [h, b](int j) {
        const float s0 = b[j] + h[j];
        const float s1 = b[j + 1] + h[j + 1];
        const float s2 = b[j + 2] + h[j + 2];
        const float s3 = b[j + 3] + h[j + 3];
        return (s1 - s2) - 0.5F * ((s0 - s1) + (s2 - s3));
    };
    // A change at j reaches the kinks at j + 1 and j + 2 only. Three steps after the last
    // change the heights ahead are as the sweep found them, and blocks without a kink pass.
    constexpr int block = 16;
    int lastChange = -3;
    for (int j = 0; j + 3 < n;) {
        const int end = std::min(j + block, n - 3);
        if (j - lastChange >= 3) {
            int found = 0;
            for (int i = j; i < end; ++i)
                found |= int(std::abs(kink(i)) > kinkThreshold);
            if (found == 0) {
                j = end;
                continue;
            }
        }
        // Step by step, the surfaces of the four columns in view carried along.
        float s0 = b[j] + h[j];
        float s1 = b[j + 1] + h[j + 1];
        float s2 = b[j + 2] + h[j + 2];
        for (; j < end; ++j) {
            const float s3 = b[j + 3] + h[j + 3];
            const float k = (s1 - s2) - 0.5F * ((s0 - s1) + (s2 - s3));
            const bool kinked = std::abs(k) > kinkThreshold;
            const float wanted = kinkShare * k;
            const float share = !kinked ? 0.0F : (k > 0 ? std::min(wanted, h[j + 1]) : std::max(wanted, -h[j + 2]));
            h[j + 1] -= share;
            h[j + 2] += share;
            lastChange = kinked ? j : lastChange;
            s0 = b[j + 1] + h[j + 1];
            s1 = b[j + 2] + h[j + 2];
            s2 = s3;
        }
    }
}

} // namespace nivola::weather
