#include "platform/outside_clicks.h"

#include "platform/button_presses.h"
#include "platform/desk_window.h"
#include "platform/layer.h"
#include "platform/x11/pointer_owner.h"

#include <QCoreApplication>
#include <QInputEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace nivola::platform {

namespace {

// The left and right buttons; the wheel's clicks (4 to 7) are scrolling, not clicks.
bool countsAsClick(int button)
{
    return button == 1 || button == 3;
}

// A window the window manager frames, with a title bar: not one of the desk's floating panels.
bool isOrdinaryWindow(const QWindow& window)
{
    const Qt::WindowType type = window.type();
    return (type == Qt::Window || type == Qt::Dialog) && !isDeskWindow(window.flags());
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
    if (!m_presses)
        return;
    connect(m_presses.get(), &ButtonPresses::pressed, this, &OutsideClicks::pressed);
    m_ownPresses.fill(0);
    QCoreApplication::instance()->installEventFilter(this);
}

void OutsideClicks::stop()
{
    if (!m_presses)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    m_presses.reset();
}

bool OutsideClicks::eventFilter(QObject* watched, QEvent* event)
{
    // Seen by the whole application while watching, once per press on a window. The program's
    // ordinary windows (its main window) are elsewhere, as another program's would be.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()
        && !isOrdinaryWindow(*static_cast<const QWindow*>(watched))) {
        m_ownPresses[m_nextOwn] = quint32(static_cast<QInputEvent*>(event)->timestamp());
        m_nextOwn = (m_nextOwn + 1) % m_ownPresses.size();
    }
    return QObject::eventFilter(watched, event);
}

bool OutsideClicks::claimed(quint32 time) const
{
    return std::find(m_ownPresses.begin(), m_ownPresses.end(), time) != m_ownPresses.end();
}

void OutsideClicks::pressed(int button, quint32 time)
{
    if (!countsAsClick(button))
        return;
    // The press reaches the program's own window on another connection, before or after this
    // one, with the same time. A raw press has no position: the pointer is read as it arrives,
    // and may have moved on with a drag, so a press that seems outside waits for its claim.
    if (claimed(time) || !x11::pointerOutsideDeskWindows())
        return;
    QTimer::singleShot(claimWait, this, [this, time] {
        if (m_presses && !claimed(time))
            Q_EMIT pressedOutside();
    });
}

} // namespace nivola::platform
