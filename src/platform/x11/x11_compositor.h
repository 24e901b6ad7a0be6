#pragma once

#include "platform/compositor.h"
#include "platform/layer.h"

namespace nivola::platform::x11 {

class DesktopWatch;

// The compositing manager of an X11 screen: the owner of its _NET_WM_CM_Sn selection, followed
// through XFixes' selection-owner notifications as `DesktopWatch` takes them in.
class X11Compositor final : public Compositor {
    Q_OBJECT
public:
    explicit X11Compositor(DesktopWatch& watch, QObject* parent = nullptr);

    bool active() const override;

private:
    DesktopWatch& m_watch;
};

} // namespace nivola::platform::x11
