#pragma once

#include "platform/outside_clicks.h"
#include "platform/x11/connection.h"

#include <memory>

class QSocketNotifier;

namespace nivola::x11 {

// The XInput2 watch: raw button presses selected on the root window of a connection of its own,
// selected only while watching, so the presses of other programs reach it as well. A raw event
// has no position: the pointer is read when one arrives, and the press counts unless it is over
// one of the program's own top-level windows.
class X11OutsideClicks final : public OutsideClicks {
public:
    // Null when the display cannot be reached or has no XInput 2.1 or later.
    static std::unique_ptr<X11OutsideClicks> open();
    ~X11OutsideClicks() override;

    void watch() override;
    void stop() override;

private:
    X11OutsideClicks(PrivateConnection own, uint8_t opcode);

    void select(bool presses);
    void readEvents();
    bool outside() const;

    PrivateConnection m_own;
    uint8_t m_opcode = 0; // XInput's major opcode: its events come as generic events with it
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_watching = false;
};

} // namespace nivola::x11
