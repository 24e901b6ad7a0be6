#include "platform/screen_cover.h"

#include "platform/layer.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace nivola::platform {

void makeScreenCover(QWindow& window, QScreen& screen)
{
    // Override-redirect: a managed window would be framed, placed and given the focus by the
    // window manager, and openbox keeps even full-screen windows below its own menus.
    window.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint);
    window.setScreen(&screen);
    window.setGeometry(screen.geometry());
    window.setCursor(Qt::BlankCursor);
    window.create();
}

bool grabInput(QWindow& window)
{
    // X grants a grab only for a viewable window (GrabNotViewable before it is mapped) and
    // refuses it while another client holds one (AlreadyGrabbed). The pointer grab leaves the
    // cursor to the window under the pointer: a cover, so it stays hidden.
    const bool keyboard = window.setKeyboardGrabEnabled(true);
    const bool pointer = window.setMouseGrabEnabled(true);
    return keyboard && pointer;
}

void releaseInput(QWindow& window)
{
    window.setKeyboardGrabEnabled(false);
    window.setMouseGrabEnabled(false);
}

void closePopups()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A submenu's popup is above its menu's; each closes in turn. Bounded: a popup that will not
    // close is hidden.
    constexpr int mostPopups = 16;
    for (int i = 0; i < mostPopups; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            popup->hide();
    }
}

} // namespace nivola::platform
