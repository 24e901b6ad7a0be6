#pragma once

#include "platform/layer.h"

#include <QImage>
#include <QObject>
#include <QRect>

namespace nivola::platform {

// The picture the desktop shows under every window, as far as it can be read. Where no
// compositor blends the program's windows, the weather draws it again under its own flakes.
// Lives on the GUI thread.
class DesktopBackground : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The root window's background picture over the whole desktop, in root pixels (X11's screen
    // coordinates); a null image when the desktop names none or it cannot be read. Read again on
    // the first call after it changed.
    virtual QImage picture() = 0;
    // A desktop window (a file manager's desktop with its icons) stands over some of `area` (root
    // pixels) and hides the picture there.
    virtual bool covered(const QRect& area) const = 0;

Q_SIGNALS:
    // The picture, or the desktop windows over it, changed.
    void changed();
};

} // namespace nivola::platform
