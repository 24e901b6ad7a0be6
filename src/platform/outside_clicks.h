#pragma once

#include <QObject>
#include <memory>

namespace nivola {

// Tells when a mouse button goes down anywhere on the desktop outside the program's own windows
// (on another program's window or on the desktop), so a floating card can close on a click
// elsewhere. Presses are watched only between `watch` and `stop`. Lives on the GUI thread.
class OutsideClicks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The desktop's watch; without X11 one that never hears a press.
    static std::unique_ptr<OutsideClicks> make();

    // Watches left and right presses from now on.
    virtual void watch() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // Sent from the event loop, never from inside the reading of the press.
    void pressedOutside();
};

} // namespace nivola
