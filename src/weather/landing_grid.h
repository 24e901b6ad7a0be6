#pragma once

#include "weather/bounds.h"
#include "weather/layer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nivola::weather {

// 64 columns across a panel, each one bit of a 64-bit word, so that a set of columns is one
// word and a search can pass over everything outside the columns it looks at. The columns
// reach past both sides of the panel; anything beyond counts as the nearest edge column.
class GridColumns {
public:
    static constexpr int columnCount = 64;
    // How far the columns (and the rows of a LandingGrid) reach past every edge of the panel.
    static constexpr float border = 64;

    explicit GridColumns(float width)
        : m_perColumn(1 / std::max(leastCellWidth, (width + 2 * border) / columnCount))
    {
    }

    // The column under x.
    int columnOf(float x) const { return cell(x, m_perColumn, columnCount); }
    // The bits of the columns from the one under minX to the one under maxX.
    std::uint64_t span(float minX, float maxX) const
    {
        const int first = columnOf(minX);
        const int last = std::max(first, columnOf(maxX));
        return (~std::uint64_t(0) >> (columnCount - 1 - last)) & (~std::uint64_t(0) << first);
    }

    // The cell under `at` along one axis with `perCell` cells per point from border before
    // the panel's edge, clamped into 0 ... count - 1 (also for NaN).
    static int cell(float at, float perCell, int count)
    {
        const float index = (at + border) * perCell;
        if (!(index >= 0))
            return 0;
        return index < float(count) ? int(index) : count - 1;
    }

private:
    static constexpr float leastCellWidth = 32;

    float m_perColumn; // columns per point
};

// A coarse map of one panel marking the places where lying snow may catch falling snow, so the
// landing check can pass over the many flakes that are nowhere near a ledge without working
// out exactly where they are. Rows are 8 points high; a row's marks are one bit for each of
// the 64 GridColumns. Anything beyond the panel counts as its nearest edge cell, so a mark or
// a question that reaches outside is never lost.
class LandingGrid {
public:
    // A grid for a panel `width` x `height` points, all clear.
    LandingGrid(float width, float height)
        : m_columns(width)
        , m_rows(std::max(1, int(std::ceil((height + 2 * GridColumns::border) / cellHeight))))
        , m_reaches(std::size_t(m_rows), 0)
    {
    }

    void clear() { std::fill(m_reaches.begin(), m_reaches.end(), 0); }

    // Marks every cell the rectangle touches.
    void mark(const Bounds& area)
    {
        const std::uint64_t columns = m_columns.span(area.minX, area.maxX);
        const int last = row(area.maxY);
        for (int r = std::max(0, row(area.minY) - reach + 1); r <= last; ++r)
            m_reaches[std::size_t(r)] |= columns;
    }

    // The marked columns of the rows between two heights (and of a few rows above them), as
    // bits; 0 when none is marked. Short bands, the common case, take one look.
    std::uint64_t rowsBetween(float minY, float maxY) const
    {
        const int first = row(minY);
        const int last = row(maxY);
        std::uint64_t marked = m_reaches[std::size_t(first)];
        for (int r = first + reach; r <= last; r += reach)
            marked |= m_reaches[std::size_t(r)];
        return marked;
    }

    const GridColumns& columns() const { return m_columns; }

private:
    static constexpr float cellHeight = 8;
    // Each row's entry holds the marks of this many rows from it upwards.
    static constexpr int reach = 8;

    int row(float y) const { return GridColumns::cell(y, 1 / cellHeight, m_rows); }

    GridColumns m_columns;
    int m_rows;
    std::vector<std::uint64_t> m_reaches; // per row: the marked columns of reach rows from it
};

} // namespace nivola::weather
