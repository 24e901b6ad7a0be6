#pragma once

#include "platform/layer.h"

#include <QDateTime>
#include <functional>
#include <memory>

class QObject;

namespace nivola::platform {

// Seconds on the monotonic media clock: counts from boot and stands still while the machine
// sleeps, like every media-clock time the program keeps.
double mediaTime();

// A timer started by a Clock. It stops when destroyed.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The program's source of time and timers, handed to everything that waits or schedules, so
// tests can step minutes and hours at once. Used on the GUI thread.
class Clock {
public:
    enum class Repeat { once, repeating };

    virtual ~Clock() = default;

    // Seconds of the media clock.
    virtual double now() const = 0;
    // The wall clock, in local time.
    virtual QDateTime wallNow() const = 0;

    // Calls `fire` after `seconds` (and then every `seconds` when repeating) until the timer is
    // stopped or destroyed.
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> start(double seconds, Repeat repeat, std::function<void()> fire)
        = 0;

    // Calls `fire` once after `seconds`, unless `context` is destroyed first.
    virtual void after(double seconds, QObject* context, std::function<void()> fire) = 0;

    // The real clock: the media clock, the wall clock and Qt timers on the calling thread.
    static Clock& system();
};

} // namespace nivola::platform
