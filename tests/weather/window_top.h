#pragma once

#include "weather/layer.h"
#include "weather/snow_ledge.h"

#include <QRectF>
#include <cstdint>

namespace nivola::weather {

// A window's top as a ledge: the weather lands on the top edge of `frame`.
inline SnowLedge windowTop(std::uint32_t id, QRectF frame, double cornerRadius = 0)
{
    SnowLedge ledge;
    ledge.id = id;
    ledge.frame = frame;
    ledge.cornerRadius = cornerRadius;
    return ledge;
}

} // namespace nivola::weather
