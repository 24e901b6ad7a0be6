/*
 * Plans a flight over the shown screens. rows() groups screens that lie side by side, and build()
 * turns one row into legs that meet end to end, each a level stretch between two ramps. altitude()
 * and floorUnder() then read those legs at an x, while tour() lists the same rows screen by
 * screen, turning round after each row. build() needs a row with at least one screen, and the
 * readers need at least one leg.
 */
#include "deskkit/santa_route.h"

#include "deskkit/layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace nivola::deskkit {

namespace {

using Row = std::vector<VisitScreen>;

double bottom(const QRectF& frame)
{
    return frame.y();
}

double top(const QRectF& frame)
{
    return frame.y() + frame.height();
}

double right(const QRectF& frame)
{
    return frame.x() + frame.width();
}

// The height two frames share: 0 to 900 and 600 to 1500 share 300. It is negative when one lies
// wholly above the other with a gap between.
double overlap(const QRectF& a, const QRectF& b)
{
    return std::min(top(a), top(b)) - std::max(bottom(a), bottom(b));
}

// A screen is known by its frame alone, so two with equal frames count as one.
bool holds(const Row& row, const QRectF& frame)
{
    return std::any_of(row.begin(), row.end(), [&](const VisitScreen& screen) { return screen.frame == frame; });
}

// The screen of `remaining` whose `edgeOf` lies within the gap of `toward` and that overlaps
// `from` enough; the largest overlap wins, the first of equals; none without one.
template <typename EdgeOf>
const VisitScreen* neighbour(const Row& remaining, const QRectF& from, double toward, EdgeOf edgeOf)
{
    const VisitScreen* best = nullptr;
    double bestOverlap = 0;
    for (const VisitScreen& candidate : remaining) {
        const double shared = overlap(from, candidate.frame);
        if (std::abs(edgeOf(candidate.frame) - toward) > SantaRoute::rowGap || shared < SantaRoute::rowOverlap)
            continue;
        if (!best || shared > bestOverlap) {
            best = &candidate;
            bestOverlap = shared;
        }
    }
    return best;
}

Row growRow(const VisitScreen& first, const Row& remaining)
{
    // The row grows rightwards from its last screen, then leftwards from its first. `remaining`
    // still contains the row's own screens, and one narrower than the gap can be its own
    // neighbour; stopping at a screen already in the row keeps both loops from running on for
    // ever.
    Row row{first};
    while (const VisitScreen* next = neighbour(
               remaining, row.back().frame, right(row.back().frame), [](const QRectF& frame) { return frame.x(); })) {
        if (holds(row, next->frame))
            break;
        row.push_back(*next);
    }
    while (const VisitScreen* previous = neighbour(
               remaining, row.front().frame, row.front().frame.x(), [](const QRectF& frame) { return right(frame); })) {
        if (holds(row, previous->frame))
            break;
        row.insert(row.begin(), *previous);
    }
    return row;
}

double averageMiddle(const Row& row)
{
    const double sum = std::accumulate(row.begin(), row.end(), 0.0,
        [](double total, const VisitScreen& screen) { return total + screen.frame.center().y(); });
    return sum / double(row.size());
}

const SantaRoute::Leg& legAt(const std::vector<SantaRoute::Leg>& legs, double x)
{
    // A leg's `to` belongs to the next leg. An x left of the first leg gets the first, one past
    // the end gets the last.
    for (const SantaRoute::Leg& leg : legs) {
        if (x < leg.to)
            return leg;
    }
    return legs.back();
}

// The highest a ramp of length `d` may climb over `leg`: no steeper than the sleigh may tilt along
// a half-cosine, and its top no higher than the share of the screen's height.
double cap(const SantaRoute::Leg& leg, double d)
{
    // A half-cosine is steepest in its middle, at pi * rise / (2 * d); solved for the rise, a `d`
    // of 314 allows about 200 times tanMaxTilt.
    const double slope = 2 * std::max(1.0, d) * SantaRoute::tanMaxTilt / std::numbers::pi;
    const double room = std::max(0.0, leg.frame.y() + SantaRoute::capShare * leg.frame.height() - leg.floor);
    return std::min(slope, room);
}

// A half-cosine from `rise` above the floor at `length` away down to the floor.
double ramp(double rise, double d, double length)
{
    if (d >= length)
        return rise;
    // Half the length gives half the rise. The slope is zero at both ends, so the ramp meets the
    // level floor and the next leg's ramp without a kink.
    return rise * (1 - std::cos(std::numbers::pi * d / length)) / 2;
}

} // namespace

std::vector<Row> SantaRoute::rows(const std::vector<VisitScreen>& screens)
{
    Row remaining;
    std::copy_if(
        screens.begin(), screens.end(), std::back_inserter(remaining), [](const VisitScreen& s) { return s.shown; });
    std::vector<Row> rows;
    while (!remaining.empty()) {
        Row row = growRow(remaining.front(), remaining);
        // growRow() puts the first remaining screen in its row, so each pass removes at least that
        // one and the loop ends.
        std::erase_if(remaining, [&](const VisitScreen& screen) { return holds(row, screen.frame); });
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        const double higherA = averageMiddle(a);
        const double higherB = averageMiddle(b);
        if (higherA != higherB)
            return higherA > higherB;
        return a.front().frame.x() < b.front().frame.x();
    });
    return rows;
}

SantaRoute SantaRoute::build(
    const std::vector<VisitScreen>& row, bool alongDock, const QRectF& homeFrame, double halfWidth, double height)
{
    SantaRoute route;
    const std::size_t n = row.size();
    for (std::size_t i = 0; i < n; ++i) {
        const VisitScreen& screen = row[i];
        Leg leg;
        leg.frame = screen.frame;
        const bool onDock = alongDock && screen.dock;
        // A screen without a dock falls back to its bottom edge, even along the dock.
        leg.floor = onDock ? screen.dock->top - 1 : bottom(screen.frame);
        leg.stripLower = onDock ? screen.dock->minX : screen.frame.x();
        leg.stripUpper = onDock ? screen.dock->maxX : right(screen.frame);
        const double width = leg.stripUpper - leg.stripLower;
        // The level stretch is the middle 40 percent: a strip from 0 to 1000 is touched from 300
        // to 700.
        leg.touchLeft = leg.stripLower + 0.3 * width;
        leg.touchRight = leg.stripUpper - 0.3 * width;
        // The outer ends lie halfWidth beyond the screens. Inner ends meet in the middle of the
        // gap, so edges at 1920 and 1930 both give 1925.
        leg.from = i == 0 ? screen.frame.x() - halfWidth : (right(row[i - 1].frame) + screen.frame.x()) / 2;
        leg.to = i + 1 == n ? right(screen.frame) + halfWidth : (right(screen.frame) + row[i + 1].frame.x()) / 2;
        route.legs.push_back(leg);
    }
    Leg& first = route.legs.front();
    first.riseLeft = cap(first, first.touchLeft - first.from);
    Leg& last = route.legs.back();
    last.riseRight = cap(last, last.to - last.touchRight);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Leg& left = route.legs[i];
        Leg& next = route.legs[i + 1];
        // Both legs must reach one height at the seam, so the lower of their two highest climbs
        // counts, kept `height` below the lower screen top but never under either floor. Floors 0
        // and 100 with a = 250, b = 300 and seamTop = 800 give a seam of 250, hence rises of 250
        // and 150.
        const double a = left.floor + cap(left, left.to - left.touchRight);
        const double b = next.floor + cap(next, next.touchLeft - next.from);
        const double seamTop = std::min(top(left.frame), top(next.frame)) - height;
        const double seam = std::max(std::max(left.floor, next.floor), std::min({seamTop, a, b}));
        left.riseRight = seam - left.floor;
        next.riseLeft = seam - next.floor;
    }
    const auto home
        = std::find_if(route.legs.begin(), route.legs.end(), [&](const Leg& leg) { return leg.frame == homeFrame; });
    // Without a leg on the home frame, the first leg is home.
    route.home = home == route.legs.end() ? 0 : int(home - route.legs.begin());
    return route;
}

double SantaRoute::altitude(const std::vector<Leg>& legs, double x)
{
    const Leg& leg = legAt(legs, x);
    // Beyond the row's outer ends ramp() returns the full rise, so the path runs on level there.
    if (x < leg.touchLeft)
        return leg.floor + ramp(leg.riseLeft, leg.touchLeft - x, std::max(1.0, leg.touchLeft - leg.from));
    if (x > leg.touchRight)
        return leg.floor + ramp(leg.riseRight, x - leg.touchRight, std::max(1.0, leg.to - leg.touchRight));
    return leg.floor;
}

double SantaRoute::floorUnder(const std::vector<Leg>& legs, double x)
{
    return legAt(legs, x).floor;
}

std::vector<std::pair<VisitScreen, int>> SantaRoute::tour(const std::vector<VisitScreen>& screens, int way)
{
    std::vector<std::pair<VisitScreen, int>> pairs;
    for (std::vector<VisitScreen> row : rows(screens)) {
        if (way < 0)
            std::reverse(row.begin(), row.end());
        for (const VisitScreen& screen : row)
            pairs.emplace_back(screen, way);
        // With way 1, a row A, B above a row C, D gives A, B, D, C, the last two with way -1.
        way = -way;
    }
    return pairs;
}

} // namespace nivola::deskkit
