#include "weather/screen_spot.h"

#include "platform/coordinate_space.h"
#include "weather/layer.h"

#include <QScreen>
#include <algorithm>

namespace nivola::weather {

std::vector<ScreenSpot> screenSpots(const QList<QScreen*>& screens, const CoordinateSpace& space)
{
    std::vector<ScreenSpot> spots;
    for (QScreen* screen : screens) {
        const QRect frame = screen->geometry();
        // Qt's y runs down: the bar is what the work area leaves free above it.
        const double menuBar = std::max(0, screen->availableGeometry().top() - frame.top());
        spots.push_back({screen, space.toGlobal(QRectF(frame)), menuBar, screen->refreshRate()});
    }
    return spots;
}

} // namespace nivola::weather
