#pragma once

#include "platform/layer.h"

#include <QObject>
#include <QString>

namespace nivola::platform {

// Whether anyone can see the screen: the session is unlocked and in front, and the displays are
// on. Lives on the GUI thread.
class ScreenState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The session's screen is unlocked, its session is the active one, no screen saver runs and
    // some display is powered on. Readings that cannot be made count as awake.
    virtual bool screenAwake() const = 0;

    // The readings `screenAwake` is made of; one that cannot be read reads as awake.
    virtual bool locked() const = 0;
    virtual bool sessionActive() const = 0; // false while another user's session is in front
    virtual bool desktopSaverRunning() const = 0; // the session's or the X server's own saver
    virtual bool displaysAsleep() const = 0;

Q_SIGNALS:
    // The screen went to sleep (`asleep`) or woke up through `event`, named for the log: the
    // machine is going to sleep or waking ("login1.PrepareForSleep"), the session was locked or
    // unlocked ("login1.Lock", "login1.Unlock", "login1.LockedHint"), it left or regained the
    // front ("login1.Active"), the screen saver started or stopped ("ScreenSaver.ActiveChanged",
    // "X ScreenSaverNotify" for the X server's own),
    // the displays were powered down or up ("DPMS").
    void sleepChanged(bool asleep, const QString& event);

    // The machine woke from sleep.
    void woke();
    // One reading changed; each comes after the `sleepChanged` it caused.
    void lockedChanged(bool locked);
    void sessionActiveChanged(bool active);
    void desktopSaverChanged(bool running);
    void displaysAsleepChanged(bool asleep);
};

} // namespace nivola::platform
