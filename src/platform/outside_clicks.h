#pragma once

#include "platform/layer.h"

#include <QObject>
#include <array>
#include <memory>

namespace nivola::platform {

class ButtonPresses;

// Tells when a mouse button goes down anywhere on the desktop outside the program's own floating
// windows (on another program's window, on the desktop or in the program's main window), so a
// floating card can close on a click elsewhere. Presses are watched only between `watch` and `stop`. Lives on the GUI
// thread.
class OutsideClicks : public QObject {
    Q_OBJECT
public:
    // How long a press heard on the desktop waits for the program's own windows to claim it.
    static constexpr int claimWait = 150; // milliseconds

    static std::unique_ptr<OutsideClicks> make();
    ~OutsideClicks() override;

    // Watches left and right presses from now on; where they cannot be heard it never tells one.
    void watch();
    void stop();

Q_SIGNALS:
    // Sent from the event loop, never from inside the reading of the press.
    void pressedOutside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OutsideClicks();
    void pressed(int button, quint32 time);
    bool claimed(quint32 time) const;

    std::unique_ptr<ButtonPresses> m_presses;
    // The times of the latest presses the program's own windows took.
    std::array<quint32, 8> m_ownPresses{};
    std::size_t m_nextOwn = 0;
};

} // namespace nivola::platform
