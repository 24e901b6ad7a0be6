#pragma once

#include <QObject>
#include <memory>

namespace nivola {

class ButtonPresses;

// Tells when a mouse button goes down anywhere on the desktop outside the program's own windows
// (on another program's window or on the desktop), so a floating card can close on a click
// elsewhere. Presses are watched only between `watch` and `stop`. Lives on the GUI thread.
class OutsideClicks : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<OutsideClicks> make();
    ~OutsideClicks() override;

    // Watches left and right presses from now on; where they cannot be heard it never tells one.
    void watch();
    void stop();

Q_SIGNALS:
    // Sent from the event loop, never from inside the reading of the press.
    void pressedOutside();

private:
    OutsideClicks();
    void pressed(int button);

    std::unique_ptr<ButtonPresses> m_presses;
};

} // namespace nivola
