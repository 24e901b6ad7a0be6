#pragma once

#include "platform/layer.h"

#include <QObject>
#include <QStringList>
#include <optional>

namespace nivola::platform {

// What the program's screen saver reads of the desktop's own idle handling. It only reads: it
// never changes the idle time, the blanking or the display power, and never keeps the display
// awake. GUI thread unless said otherwise.
class IdleSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Seconds since the last input of any kind (keyboard, pointer, scroll); nothing when unknown.
    virtual std::optional<double> idleSeconds() = 0;

    // Some program keeps the display awake: an idle inhibitor held through logind or through
    // the session's screen-saver service. False when nothing can be asked. Blocks on each service
    // asked for at most a quarter of a second.
    virtual bool displaySleepHeld() = 0;

    // While on, the program answers the session's screen-saver service
    // (org.freedesktop.ScreenSaver Inhibit and UnInhibit) where no other program does, so the
    // programs that keep the display awake through it reach the program's screen saver. It never
    // reports itself active. Off: it gives the service up and forgets its inhibitors.
    virtual void setAnswering(bool on) = 0;

    // Minutes of idle after which the displays are powered down (DPMS), rounded up; nothing when
    // never or when unknown. Blocking; any thread.
    virtual std::optional<int> displaySleepMinutes() const = 0;

    // The desktop's own screen saver or display blanking would start at or before `minutes` of
    // idle, so the program's saver would never be seen: the X server's own screen saver, the
    // desktop's idle setting where it can be read, or the displays' power-down. Blocking (up to
    // about a second); any thread.
    virtual bool desktopStartsFirst(int minutes) const = 0;

    // The desktop's own power or screen-saver settings, as a program and its arguments; nothing
    // when none is installed.
    virtual std::optional<QStringList> settingsCommand() const = 0;
};

} // namespace nivola::platform
