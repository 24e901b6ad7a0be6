#pragma once

#include "core/layer.h"
#include "core/visitor.h"

#include <QDate>
#include <QString>
#include <limits>
#include <optional>

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::core {

class RandomSource;

// When a visitor that comes on its own (Santa, the train, the snowman fight) is due next. It
// waits a random time from its range between visits (a sixth of it while visitors come more
// often) and makes sure a visitor that has not come today is due within the next 25 to 45
// minutes, once per calendar day. Its owner steps it from the desk world's tick, starts the
// visit when `nextAt` is reached and stores the visit's date under `key`.
//
// Times are seconds of the media clock, handed in by the owner; days are the wall clock's, in
// local time. GUI thread only.
class DailyVisits {
public:
    static constexpr double notScheduled = std::numeric_limits<double>::max();
    static constexpr double checkInterval = 60.0; // seconds between two checks
    static constexpr double oftenDivisor = 6.0; // waits while visitors come more often
    static constexpr double dailyEarliest = 1500.0; // the daily visit is due this many seconds
    static constexpr double dailyLatest = 2700.0; // to this many after the day's first check

    struct Wait {
        double low = 0, high = 0; // seconds, both ends included
    };

    DailyVisits(QString dateKey, Visitor who, Wait waitRange, Defaults& defaults, Clock& clock, RandomSource& random);

    // The periodic check; the owner calls it on every step before it looks at `nextAt`.
    void tick(double now);
    // The owner's defaults hold a date under `key` that lies in today.
    bool visitedToday() const;
    // Starts the schedule, or resumes it after a pause, moving its times by the paused span.
    void resume(double now);
    // Pauses the schedule; nothing when it is paused already.
    void pause(double now);
    // A wait drawn from `wait`, divided while visitors come more often.
    double randomWait();

    const QString key; // where the owner stores the date of the last natural visit
    const Visitor visitor;
    const Wait wait;
    // When the next visit is due; `notScheduled` until the schedule starts. Owners move it
    // themselves when a visit ends or is cut short.
    double nextAt = notScheduled;
    std::optional<QDate> queuedDay; // the day whose visit was last brought forward
    double checkAt = 0; // the time of the next check
    std::optional<double> pausedAt; // set while paused

private:
    Defaults& m_defaults;
    Clock& m_clock;
    RandomSource& m_random;
};

} // namespace nivola::core
