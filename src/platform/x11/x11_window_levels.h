#pragma once

#include "platform/layer.h"
#include "platform/window_levels.h"

#include <QPointer>
#include <QWindow>
#include <vector>

namespace nivola::platform::x11 {

class DesktopWatch;

// Window levels on X11: the desk windows are override-redirect, so the window manager leaves their
// stacking alone and they are restacked here against their siblings (ConfigureWindow with a
// sibling), again whenever the root's children are stacked anew (another window raised or mapped).
class X11WindowLevels final : public WindowLevels {
    Q_OBJECT
public:
    explicit X11WindowLevels(DesktopWatch& watch, QObject* parent = nullptr);

    void setLevel(QWindow& window, int level) override;
    void raise(QWindow& window) override;
    std::optional<int> level(const QWindow& window) const override;

private:
    struct Placed {
        QPointer<QWindow> window;
        int level = 0;
        uint64_t order = 0;
    };

    void restack();

    DesktopWatch& m_watch;
    std::vector<Placed> m_windows;
    uint64_t m_nextOrder = 1;
};

} // namespace nivola::platform::x11
