/*
 * Moves the keyboard focus to a window and back, remembering between `take` and `giveBack` the
 * earlier active window and the borrower's own focus flag.
 */
#include "platform/keyboard_loan.h"

#include "platform/frontmost_application.h"
#include "platform/layer.h"

#include <QWindow>

namespace nivola::platform {

KeyboardLoan::KeyboardLoan(FrontmostApplication* frontmost)
    : m_frontmost(frontmost)
{
}

void KeyboardLoan::take(QWindow& window)
{
    if (!window.isActive() && m_frontmost) {
        const std::optional<ActiveApplication> front = m_frontmost->current();
        if (front && front->window != window.winId())
            m_from = front->window;
    }
    // A second `take` before `giveBack` finds the flag already cleared, so only the first reading
    // is kept.
    if (!m_refusedFocus)
        m_refusedFocus = window.flags().testFlag(Qt::WindowDoesNotAcceptFocus);
    window.setFlag(Qt::WindowDoesNotAcceptFocus, false);
    window.requestActivate();
}

void KeyboardLoan::giveBack(QWindow& window)
{
    if (m_from && m_frontmost && window.isActive())
        m_frontmost->activate(*m_from);
    if (m_refusedFocus)
        window.setFlag(Qt::WindowDoesNotAcceptFocus, *m_refusedFocus);
    m_from.reset();
    m_refusedFocus.reset();
}

} // namespace nivola::platform
