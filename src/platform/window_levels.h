#pragma once

#include "platform/layer.h"

#include <QObject>
#include <optional>

class QWindow;

namespace nivola::platform {

// Keeps the program's own desk windows (see `makeDeskWindow`) where their levels (`windowLevel`)
// put them among all windows, whatever other windows do:
//   below windowLevel::normal      just above the desktop window, or at the bottom where there is none
//   normal up to below dock        in front of every application window, behind the docks
//   dock and above                 in front of the docks too
// and in the order of their levels among themselves; of two windows at one level, the one shown
// or levelled last is in front. Lives on the GUI thread.
class WindowLevels : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Stands `window` at `level` from now on, in front of the others at that level when the level
    // changes; the window is forgotten when it is destroyed. Call before or after it is shown.
    virtual void setLevel(QWindow& window, int level) = 0;

    // Brings `window` in front of the others at its level; nothing for a window never given one.
    virtual void raise(QWindow& window) = 0;

    // The level `window` was given, nothing for a window never given one.
    virtual std::optional<int> level(const QWindow& window) const = 0;
};

} // namespace nivola::platform
