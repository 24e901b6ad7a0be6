/*
 * Finds the day part for a time of day by scanning the table of starts.
 */
#include "wallpapers/day_part.h"

#include "platform/clock.h"
#include "wallpapers/layer.h"

#include <QDateTime>

namespace nivola::wallpapers {

const DayPart& dayPartAt(QTime time)
{
    const int minute = time.isValid() ? time.hour() * 60 + time.minute() : 0;
    const DayPart* found = &dayParts.back(); // the night that began the evening before
    // Starts ascend, so the last match wins: 07:30 is minute 450, giving sunrise (420).
    for (const DayPart& part : dayParts) {
        if (part.start <= minute)
            found = &part;
    }
    return *found;
}

const DayPart& currentDayPart(const Clock& clock)
{
    return dayPartAt(clock.wallNow().time());
}

} // namespace nivola::wallpapers
