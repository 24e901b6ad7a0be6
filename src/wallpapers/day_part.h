#pragma once

#include "wallpapers/layer.h"

#include <QTime>
#include <array>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::wallpapers {

// A part of the day in the pictures that follow the time of day.
struct DayPart {
    const char* name; // "dawn": also the end of a kept part's variant text, "snow-dawn"
    int index; // the image of this part inside a day-long picture
    int start; // minutes after local midnight
};

// The day parts in the order of the day; before the first start it is still night.
inline constexpr std::array<DayPart, 8> dayParts{{
    {"dawn", 1, 360},
    {"sunrise", 2, 420},
    {"morning", 3, 540},
    {"midday", 4, 720},
    {"golden", 5, 930},
    {"sunset", 6, 1020},
    {"dusk", 7, 1080},
    {"night", 0, 1170},
}};

// The part that `time` of day falls in: the one with the latest start not after it.
const DayPart& dayPartAt(QTime time);
// The part of the clock's local time now.
const DayPart& currentDayPart(const Clock& clock);

} // namespace nivola::wallpapers
