#pragma once

#include "kit/layer.h"

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace nivola::platform {
class WindowList;
} // namespace nivola::platform

namespace nivola::kit {

// Tells a view whether its window can be seen now, so that animations pause while nobody
// looks: the window is shown, exposed (X11 unmaps a window that is minimised or on another
// desktop, and Qt then reports it unexposed), not minimised in its window-manager state and,
// where the desktop's windows are followed, not wholly behind other windows (a compositor keeps
// a covered window exposed). Every report arrives on a later turn of the event loop, and is
// dropped when the view has gone by then.
class WindowVisibility final : public QObject {
    Q_OBJECT
public:
    // Watches `view`'s window, and the window it moves to.
    explicit WindowVisibility(QWidget& view);

    // The desktop's windows, which tell the visibilities made from now on when their window is
    // covered, as long as the list lives; none (the start) looks at no other window.
    static void followWindows(const WindowList* windows);

    // The last value reported; false until the first report.
    bool visible() const { return m_visible; }

Q_SIGNALS:
    // Every report, also one that repeats the last value.
    void changed(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    bool canBeSeen() const;
    void deliver(bool visible);

    QWidget& m_view;
    QPointer<const WindowList> m_windows;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    bool m_visible = false;
};

} // namespace nivola::kit
