#pragma once

#include "platform/layer.h"

#include <QObject>
#include <memory>

namespace nivola::platform {

// The pointer's moves anywhere on the desktop, over this program's windows and other
// applications' alike, while it lives. Made only while someone needs to follow them, since the
// window system then tells the program of every move. GUI thread.
class PointerMotion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Follows the moves from now on; null where the window system cannot tell them (no X11, or
    // an X server without XInput 2), and the log says so once.
    static std::unique_ptr<PointerMotion> watch();

Q_SIGNALS:
    // The pointer moved: once for all the moves the window system told together, from the event
    // loop.
    void moved();
};

} // namespace nivola::platform
