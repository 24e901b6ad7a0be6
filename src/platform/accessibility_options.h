#pragma once

#include "platform/layer.h"

#include <QObject>

namespace nivola::platform {

// The desktop's accessibility display options the program follows. Lives on the GUI thread and
// is read there.
class AccessibilityOptions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The user asked the desktop for less motion (its animations turned off).
    virtual bool reduceMotion() const = 0;
    // The user asked the desktop for less transparency.
    virtual bool reduceTransparency() const = 0;

    // The desktop's own options, made on first use.
    static AccessibilityOptions& system();
};

} // namespace nivola::platform
