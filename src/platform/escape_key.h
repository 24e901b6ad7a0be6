#pragma once

#include "platform/layer.h"

#include <QObject>
#include <memory>

namespace nivola::platform {

// The Escape key, wherever the keyboard is, while it lives: a floating card that never takes the
// keyboard from the user's window still closes on it, and the key then reaches no other window.
// Made only while a card is open. GUI thread.
class EscapeKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes the key from now on; null where it cannot be had (no X11, or another program holds
    // it), and the log says so once.
    static std::unique_ptr<EscapeKey> take();

Q_SIGNALS:
    void pressed();
};

} // namespace nivola::platform
