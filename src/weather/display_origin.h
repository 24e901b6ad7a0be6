#pragma once

#include <QRectF>
#include <compare>

namespace nivola {

// Names one screen in the feed: the minimum x and y of its frame in global coordinates (y up).
// Compared exactly.
struct DisplayOrigin {
    double x = 0;
    double y = 0;

    static DisplayOrigin of(const QRectF& frame) { return {frame.x(), frame.y()}; }

    friend auto operator<=>(const DisplayOrigin&, const DisplayOrigin&) = default;
};

} // namespace nivola
