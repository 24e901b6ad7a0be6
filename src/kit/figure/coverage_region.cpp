/*
 * Turns pictures and paths into regions of whole-number rectangles. coverageRegion() scans row by
 * row for runs of sufficient alpha and merges equal neighbouring rows, while shapeRegion() unites
 * the polygons of a path.
 */
#include "kit/figure/coverage_region.h"

#include "kit/layer.h"

#include <QPolygonF>
#include <vector>

namespace nivola::kit {

QRegion coverageRegion(const QImage& picture, const QRect& area, int threshold)
{
    const QRect inside = area & picture.rect();
    if (inside.isEmpty() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    // Each row's runs; a row with the runs of the one above only makes that band taller. The
    // bands come out sorted and apart, as a region keeps them.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> above;
    std::size_t bandStart = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        runs.clear();
        for (int x = inside.left(); x <= inside.right();) {
            if (qAlpha(line[x]) < threshold) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= inside.right() && qAlpha(line[x]) >= threshold)
                ++x;
            runs.emplace_back(start, x - start);
        }
        // If rows 3 to 5 each hold the run (2, 5), the result is one rectangle at (2, 3), 5 wide
        // and 3 high. An empty row falls through and clears `above`, so equal runs below a gap
        // start a new band.
        if (!runs.empty() && runs == above && y > inside.top()) {
            for (std::size_t i = bandStart; i < rects.size(); ++i)
                rects[i].setHeight(rects[i].height() + 1);
            continue;
        }
        bandStart = rects.size();
        for (const auto& [x, width] : runs)
            rects.emplace_back(x, y, width, 1);
        above.swap(runs);
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion shapeRegion(const QPainterPath& shape)
{
    QRegion region;
    // toPolygon() rounds corners to whole points, so a sliver from 10.2 to 10.4 collapses and adds
    // nothing.
    for (const QPolygonF& outline : shape.toFillPolygons())
        region += QRegion(outline.toPolygon(), Qt::WindingFill);
    return region;
}

} // namespace nivola::kit
