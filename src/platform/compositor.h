#pragma once

#include "platform/layer.h"

#include <QObject>

namespace nivola::platform {

// Whether a compositing manager blends the program's windows with what lies below them, followed
// live. Only under one can a translucent window let the desktop show through; without one, its
// transparent parts show black. Lives on the GUI thread.
class Compositor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool active() const = 0;

Q_SIGNALS:
    // A compositor came or went.
    void activeChanged(bool active);
};

} // namespace nivola::platform
