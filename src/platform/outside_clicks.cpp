#include "platform/outside_clicks.h"

#include "platform/button_presses.h"
#include "platform/x11/connection.h"
#include "platform/x11/pointer_owner.h"

namespace nivola {

namespace {

// The left and right buttons; the wheel's clicks (4 to 7) are scrolling, not clicks.
bool countsAsClick(int button)
{
    return button == 1 || button == 3;
}

} // namespace

std::unique_ptr<OutsideClicks> OutsideClicks::make()
{
    return std::unique_ptr<OutsideClicks>(new OutsideClicks);
}

OutsideClicks::OutsideClicks() = default;
OutsideClicks::~OutsideClicks() = default;

void OutsideClicks::watch()
{
    if (m_presses)
        return;
    m_presses = ButtonPresses::watch();
    if (m_presses)
        connect(m_presses.get(), &ButtonPresses::pressed, this, &OutsideClicks::pressed);
}

void OutsideClicks::stop()
{
    m_presses.reset();
}

void OutsideClicks::pressed(int button)
{
    // A raw press has no position: the pointer is read as it arrives.
    if (countsAsClick(button) && x11::pointerOutsideOwnWindows())
        QMetaObject::invokeMethod(this, &OutsideClicks::pressedOutside, Qt::QueuedConnection);
}

} // namespace nivola
