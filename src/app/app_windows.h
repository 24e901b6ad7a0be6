#pragma once

#include "app/layer.h"

#include <QList>

class QWidget;

namespace nivola::app {

// The name the main window's top-level widget carries (the window "main").
inline constexpr char mainWindowName[] = "main";

// A window the window manager frames with a title bar: an ordinary window or dialog, neither
// frameless nor a panel the program stacks itself.
bool hasTitleBar(const QWidget& window);
// The program's titled windows on screen now, the main window first.
QList<QWidget*> visibleTitledWindows();
// Whether any titled window of the program is on screen.
bool titledWindowVisible();

// Brings the main window forward on the next turn of the event loop: the first titled window
// on screen (the main window when it is) is raised and made the active window, even while
// another application is in front. Nothing when no titled window is on screen.
void activateMainWindow();

} // namespace nivola::app
