#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"

#include <QRect>
#include <QSize>

namespace nivola::weather {

// A rectangle turned by any angle, as a program's instanced quad covers it: points, y up.
struct TurnedBox {
    Vec2 centre;
    Vec2 axis{1, 0}; // the unit direction of its first side
    Vec2 half; // half its extent along `axis` and across it

    // The quad round the segment from `tail` to `head`, reaching `reach` past both ends and to
    // either side.
    static TurnedBox around(Vec2 tail, Vec2 head, float reach);
};

// The pixels of a frame of `pixels`, at `scale` pixels per point, whose centres a program's quad
// `box` covers, row by row: the pixels a GPU shades for it. Pixels have their origin at the top
// left of the frame; a pixel's centre is at ((column + 0.5) / scale, (height - row - 0.5) / scale)
// in points.
class BoxPixels {
public:
    BoxPixels(const TurnedBox& box, QSize pixels, float scale);

    // The rectangle that holds them; empty when there are none.
    QRect bounds() const { return m_bounds; }
    // The point at the centre of pixel (column, row).
    Vec2 pointAt(int column, int row) const
    {
        return {(float(column) + 0.5F) / m_scale, (float(m_height - row) - 0.5F) / m_scale};
    }
    // Calls `visit(row, first, last)` for each row that holds some, with its first and last column.
    template <typename Visit>
    void forEachRow(Visit&& visit) const
    {
        for (int row = m_bounds.top(); row <= m_bounds.bottom(); ++row) {
            int first = 0;
            int last = 0;
            if (span(row, first, last))
                visit(row, first, last);
        }
    }

private:
    // The columns of a row (points) between two parallel lines of the box: from `low` to `high`
    // at its centre's height, both moving by `step` a point up. Upright lines bound no column, only
    // rows: those within `half` of the centre, `rowPart` a point away from it.
    struct Slab {
        bool upright = false;
        float low = 0;
        float high = 0;
        float step = 0;
        float half = 0;
        float rowPart = 0;
    };
    // The x of a row y (points, from the box's centre) where
    // |(x - centreX) * axisX + y * rowPart| <= half.
    static Slab slabOf(float centreX, float axisX, float rowPart, float half);
    bool span(int row, int& first, int& last) const;

    TurnedBox m_box;
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1;
    Slab m_along; // the columns between the ends
    Slab m_across; // the columns between the sides
    QRect m_bounds;
};

} // namespace nivola::weather
