#pragma once

#include "deskkit/visit_screens.h"
#include "visitors/layer.h"

#include <QRectF>
#include <optional>

namespace nivola::visitors {

// The frames a test steps, and the screens it lays out: 1920 x 1080 each, the main one at the
// origin, one to its right and one above it.
constexpr double frame = 1.0 / 60;
inline const QRectF main{0, 0, 1920, 1080};
inline const QRectF right{1920, 0, 1920, 1080};
inline const QRectF above{0, 1080, 1920, 1080};

// A screen that shows snow, all of it visible, with the dock on it when it has one.
inline VisitScreen shown(const QRectF& area, std::optional<VisitScreen::Dock> itsDock = std::nullopt)
{
    return VisitScreen{{area, area}, true, itsDock};
}

} // namespace nivola::visitors
