#pragma once

#include "platform/layer.h"

#include <QObject>

namespace nivola::platform {

// Where the computer draws its power from. It lives on the GUI thread, where it signals; its
// readings may be taken on any thread.
class PowerSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The computer runs on its battery now; false when that cannot be read.
    virtual bool onBattery() const = 0;
    // The computer has a battery (or an uninterruptible power supply) that can power it.
    virtual bool hasBattery() const = 0;
    // The user asked the system to save power (the power-saver profile).
    virtual bool lowPowerMode() const = 0;

    // The system's power source, made on first use.
    static PowerSource& system();

Q_SIGNALS:
    // The power source may have changed: read it again.
    void changed();
};

} // namespace nivola::platform
