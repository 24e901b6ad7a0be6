#pragma once

#include "kit/layer.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace nivola::kit {

// Trims the title bar of the window that shows `view`: close and minimise stay, maximise goes.
// With `center`, the window is also centred on its screen, on the next turn of the event loop
// after it is first shown. It follows the view into another window.
class WindowChrome final : public QObject {
    Q_OBJECT
public:
    WindowChrome(QWidget& view, bool center);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void trim();

    QWidget& m_view;
    const bool m_center;
    QPointer<QWidget> m_window;
    bool m_centred = false;
};

} // namespace nivola::kit
