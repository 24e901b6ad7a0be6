#pragma once

#include "weather/layer.h"

#include <QRectF>
#include <compare>

namespace nivola::weather {

// Names one screen in the feed: the minimum x and y of its frame in global coordinates (y up).
// Compared exactly.
struct DisplayOrigin {
    double x = 0;
    double y = 0;

    static DisplayOrigin of(const QRectF& frame) { return {frame.x(), frame.y()}; }

    // clang-tidy 14 takes the defaulted comparison's 0 for a null pointer.
    friend auto operator<=>(const DisplayOrigin&, const DisplayOrigin&) = default; // NOLINT(modernize-use-nullptr)
};

} // namespace nivola::weather
