/*
 * Groups the shown screens into rows of screens standing side by side. Each pass takes the first
 * screen left in the pool, grows its row to the right and then to the left through the
 * best-matching neighbours, and removes the row from the pool. The finished rows are sorted by the
 * average height of their middles. Screens are told apart by their frames alone, and y grows
 * upward throughout.
 */
#include "fight/santa_route.h"

#include "fight/layer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nivola::fight {

namespace {

using Row = std::vector<VisitScreen>;

// Y grows upward, so y() is the lower edge. QRectF's own top() and bottom() assume the opposite
// and would swap the two.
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

// Frames from 0 to 900 and from 300 to 1200 share 600. Frames that lie apart vertically give a
// negative number, which fails the `rowOverlap` test.
double overlap(const QRectF& a, const QRectF& b)
{
    return std::min(top(a), top(b)) - std::max(bottom(a), bottom(b));
}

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

// The pool still contains the row's own screens, so meeting one of them must stop the growth:
// frames that neighbour each other in a circle would otherwise loop without end.
Row growRow(const VisitScreen& first, const Row& remaining)
{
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

// Needs a row of at least one screen, which growRow guarantees by starting from `first`.
double averageMiddle(const Row& row)
{
    const double sum = std::accumulate(row.begin(), row.end(), 0.0,
        [](double total, const VisitScreen& screen) { return total + screen.frame.center().y(); });
    return sum / double(row.size());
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
        // The row holds at least the pool's first screen, so each pass shrinks the pool and the
        // loop ends.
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

} // namespace nivola::fight
