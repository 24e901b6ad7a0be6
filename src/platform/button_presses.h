#pragma once

#include "platform/layer.h"

#include <QObject>
#include <memory>

namespace nivola::platform {

// Every press of a pointer button anywhere on the desktop, in this program's windows and in
// other applications' alike, while it lives. Made only while someone needs to hear them, since
// the window system then sends every press to the program. GUI thread.
class ButtonPresses : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Hears the presses from now on; null where the window system cannot tell them (no X11, or
    // an X server without XInput 2), and the log says so.
    static std::unique_ptr<ButtonPresses> watch();

Q_SIGNALS:
    // A button went down: 1 the left, 2 the middle, 3 the right one, and so on, at the window
    // system's `time` (milliseconds, the clock of its input events).
    void pressed(int button, quint32 time);
};

} // namespace nivola::platform
