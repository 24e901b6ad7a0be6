/*
 * Implements the program's real clock on the system's monotonic time and Qt timers. Durations in
 * seconds pass through one conversion to whole milliseconds, whether the caller gets a timer to
 * hold or a single call tied to a context object.
 */
#include "platform/clock.h"

#include "platform/layer.h"

#include <QTimer>
#include <chrono>
#include <cmath>
#include <time.h>

namespace nivola::platform {

double mediaTime()
{
    // CLOCK_MONOTONIC does not advance during suspend, as the media clock must not.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

namespace {

// Negative durations count as zero, and the rest round to the nearest millisecond: a sixtieth of a
// second becomes 17 ms.
std::chrono::milliseconds toMilliseconds(double seconds)
{
    return std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000.0));
}

class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer(double seconds, Clock::Repeat repeat, std::function<void()> fire)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(repeat == Clock::Repeat::once);
        m_timer.setInterval(toMilliseconds(seconds));
        // The connection belongs to `m_timer`, so destroying this object ends the calls too.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(fire));
        m_timer.start();
    }

    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SystemClock final : public Clock {
public:
    double now() const override { return mediaTime(); }
    QDateTime wallNow() const override { return QDateTime::currentDateTime(); }

    std::unique_ptr<ClockTimer> start(double seconds, Repeat repeat, std::function<void()> fire) override
    {
        return std::make_unique<QtClockTimer>(seconds, repeat, std::move(fire));
    }

    // No handle is returned; destroying `context` is what cancels the call.
    void after(double seconds, QObject* context, std::function<void()> fire) override
    {
        QTimer::singleShot(toMilliseconds(seconds), Qt::PreciseTimer, context, std::move(fire));
    }
};

} // namespace

Clock& Clock::system()
{
    // Made on first use and shared by all callers, which is harmless as it has no state of its
    // own.
    static SystemClock clock;
    return clock;
}

} // namespace nivola::platform
