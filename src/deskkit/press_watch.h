#pragma once

#include "deskkit/layer.h"

#include <QObject>
#include <functional>

class QWindow;

namespace nivola::deskkit {

// Hears the left button go down and up on one window and calls the owner's callbacks, read when
// the button moves, so the owner may set them at any time; a callback must not destroy the
// window. GUI thread; lives no longer than the window.
class PressWatch final : public QObject {
    Q_OBJECT
public:
    PressWatch(QWindow& window, const std::function<void()>& pressed, const std::function<void()>& released);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::function<void()>& m_pressed;
    const std::function<void()>& m_released;
};

} // namespace nivola::deskkit
