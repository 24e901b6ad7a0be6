#pragma once

#include "platform/layer.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace nivola::platform {

// The application whose window is active.
struct ActiveApplication {
    uint32_t window = 0; // its active window
    std::optional<int32_t> pid; // when it runs on this machine and says
    QString executable; // the canonical path of its program, empty when unknown
    QString instanceName; // its window's class, for matching desktop entries
    QString className;
    bool operator==(const ActiveApplication&) const = default;
};

// Which application is in front, kept current from the window system's events. Lives on the GUI
// thread.
class FrontmostApplication : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Nothing while no window is active.
    virtual std::optional<ActiveApplication> current() const = 0;

    // Gives the front back to an application: makes its `window` (ActiveApplication::window)
    // the active window again. Nothing when the window is gone.
    virtual void activate(uint32_t window) = 0;

Q_SIGNALS:
    // Another application (another process or program) came to the front, or none is.
    void changed();
};

} // namespace nivola::platform
