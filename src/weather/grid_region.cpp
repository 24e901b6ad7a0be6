/*
 * Turns rectangles into regions snapped to a coarse grid, which gives simpler shapes that still
 * cover the visible part of the input. gridRegion marks the touched cells, joins them into runs
 * row by row and merges equal rows into taller bands. shapeRegion instead flips each rectangle
 * vertically and widens it to multiples of eight pixels.
 */
#include "weather/grid_region.h"

#include "weather/layer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nivola::weather {

QRegion gridRegion(std::span<const QRect> rects, QSize pixels, QSize cell, int bridge)
{
    if (pixels.isEmpty() || cell.isEmpty())
        return QRegion();
    // Rounded up so that a partial cell at the edge counts: 100 pixels in cells of 16 give 7
    // columns, the last 4 pixels wide.
    const int columns = (pixels.width() + cell.width() - 1) / cell.width();
    const int rows = (pixels.height() + cell.height() - 1) / cell.height();
    // The most empty cells between two runs that join.
    const int gap = bridge / cell.width();
    // Kept per thread so its memory is reused between calls; assign clears the marks of the call
    // before.
    thread_local std::vector<std::uint8_t> marked;
    marked.assign(std::size_t(columns) * std::size_t(rows), 0);
    const QRect frame(QPoint(0, 0), pixels);
    for (const QRect& rect : rects) {
        const QRect inside = rect & frame;
        if (inside.isEmpty())
            continue;
        const int left = inside.left() / cell.width();
        // QRect's right and bottom are the last pixels inside, so a rectangle ending exactly at a
        // cell's edge does not mark the next cell.
        const int right = inside.right() / cell.width();
        for (int row = inside.top() / cell.height(); row <= inside.bottom() / cell.height(); ++row) {
            std::uint8_t* line = marked.data() + std::size_t(row) * std::size_t(columns);
            std::fill(line + left, line + right + 1, std::uint8_t(1));
        }
    }
    // A band of runs for each row of cells, a band with the same runs as the one above it
    // joining it: the banded order that QRegion::setRects takes as it is.
    std::vector<QRect> bands;
    std::size_t above = 0; // where the band above starts in `bands`
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* line = marked.data() + std::size_t(row) * std::size_t(columns);
        const std::size_t start = bands.size();
        const int top = row * cell.height();
        const int height = std::min(cell.height(), pixels.height() - top);
        int column = 0;
        while (column < columns) {
            if (!line[column]) {
                ++column;
                continue;
            }
            const int first = column;
            int end = column; // one past the run's last marked cell
            // With a gap of 2, marks in columns 0 and 3 become one run, but with marks in 0 and 4
            // the scan stops at column 3, after two empty cells. A gap of 0 ends the run at the
            // first empty cell.
            for (; column < columns; ++column) {
                if (line[column])
                    end = column + 1;
                else if (column - end >= gap)
                    break;
            }
            // Goes back to the run's end, so trailing empty cells are not part of it.
            column = end;
            const int x = first * cell.width();
            bands.emplace_back(x, top, std::min(end * cell.width(), pixels.width()) - x, height);
        }
        const std::size_t count = bands.size() - start;
        // The bands must also touch: after an empty row `above` still points to the older band,
        // whose bottom then lies too high to join.
        const bool same = count > 0 && start - above == count && bands[above].bottom() + 1 == top
            && std::equal(bands.begin() + std::ptrdiff_t(start), bands.end(), bands.begin() + std::ptrdiff_t(above),
                [](const QRect& a, const QRect& b) { return a.left() == b.left() && a.right() == b.right(); });
        if (same) {
            // The band above grows by this row's height and the new copies are dropped; `above`
            // stays, so further equal rows join it too.
            for (std::size_t i = above; i < start; ++i)
                bands[i].setBottom(bands[i].bottom() + height);
            bands.resize(start);
        } else if (count > 0) {
            above = start;
        }
    }
    QRegion region;
    region.setRects(bands.data(), int(bands.size()));
    return region;
}

namespace {

constexpr int shapeGrid = 8;

int gridBelow(int pixels)
{
    // Integer division rounds towards zero, so negatives are handled apart to round down: 13 gives
    // 8, and -3 gives -8.
    return pixels >= 0 ? pixels / shapeGrid * shapeGrid : -((-pixels + shapeGrid - 1) / shapeGrid * shapeGrid);
}

int gridAbove(int pixels)
{
    // Rounding the negated value down rounds the value up: 13 gives 16, and 16 stays 16.
    return -gridBelow(-pixels);
}

} // namespace

QRegion shapeRegion(const QRegion& area, QSize pixels)
{
    QRegion visible;
    for (const QRect& rect : area) {
        // Measures the rectangle from the opposite edge: in a height of 100, one at y 10 with
        // height 20 gets top 70.
        const int top = pixels.height() - rect.y() - rect.height();
        // Each side moves outwards to the grid, so the result may reach past `pixels`. The 1 is
        // taken off because QRect's second corner is its last pixel inside.
        visible += QRect(QPoint(gridBelow(rect.x()), gridBelow(top)),
            QPoint(gridAbove(rect.x() + rect.width()) - 1, gridAbove(top + rect.height()) - 1));
    }
    return visible;
}

} // namespace nivola::weather
