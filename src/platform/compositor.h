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
    // Whether it blurs what lies behind a window that asks for it (`setBlurBehind`). A compositor
    // that blurs by rules of its own configuration does not say so, and does not count.
    virtual bool blursBehind() const { return false; }

Q_SIGNALS:
    // A compositor came or went.
    void activeChanged(bool active);
    // It began or stopped blurring behind the windows that ask.
    void blurChanged(bool blurs);
};

} // namespace nivola::platform
