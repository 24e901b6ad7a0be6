/*
 * Works out when the next visit is due, on the media clock. resume starts the schedule or shifts
 * it by a pause; tick then only ever pulls nextAt closer, and the owner compares nextAt with the
 * time itself. Days are asked of the wall clock, separately.
 */
#include "core/daily_visits.h"

#include "core/layer.h"
#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "platform/clock.h"
#include "platform/defaults.h"

#include <algorithm>

namespace nivola::core {

DailyVisits::DailyVisits(
    QString dateKey, Visitor who, Wait waitRange, Defaults& defaults, Clock& clock, RandomSource& random)
    : key(std::move(dateKey))
    , visitor(who)
    , wait(waitRange)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_random(random)
{
}

double DailyVisits::randomWait()
{
    const double drawn = m_random.uniform(wait.low, wait.high);
    return currentOftenVisits ? drawn / oftenDivisor : drawn;
}

void DailyVisits::tick(double now)
{
    // Before resume has set nextAt there is nothing to pull closer, so the day is not marked as
    // queued either.
    if (now < checkAt || nextAt == notScheduled)
        return;
    checkAt = now + checkInterval;
    // Caps a wait drawn before visits became frequent: with high at 3600, the next is due within
    // 600 seconds.
    if (currentOftenVisits)
        nextAt = std::min(nextAt, now + wait.high / oftenDivisor);

    const QDate today = m_clock.wallNow().date();
    if (queuedDay == today || visitedToday())
        return;
    queuedDay = today;
    nextAt = std::min(nextAt, now + m_random.uniform(dailyEarliest, dailyLatest));
}

bool DailyVisits::visitedToday() const
{
    const auto visited = m_defaults.date(key);
    return visited && visited->toLocalTime().date() == m_clock.wallNow().date();
}

void DailyVisits::resume(double now)
{
    // checkAt = now lets the very next tick run its check.
    if (!pausedAt) {
        nextAt = now + randomWait();
        queuedDay.reset();
        checkAt = now;
        return;
    }
    // Paused at 200 and resumed at 500, a visit due at 900 moves to 1200.
    const double paused = now - *pausedAt;
    if (nextAt != notScheduled)
        nextAt += paused;
    checkAt += paused;
    pausedAt.reset();
}

void DailyVisits::pause(double now)
{
    if (!pausedAt)
        pausedAt = now;
}

} // namespace nivola::core
