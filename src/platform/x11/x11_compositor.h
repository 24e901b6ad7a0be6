#pragma once

#include "platform/compositor.h"
#include "platform/layer.h"

namespace nivola::platform::x11 {

class DesktopWatch;

// The compositing manager of an X11 screen: the owner of its _NET_WM_CM_Sn selection, followed
// through XFixes' selection-owner notifications as `DesktopWatch` takes them in; it blurs behind
// windows while the root names _KDE_NET_WM_BLUR_BEHIND_REGION, as KWin's blur does.
class X11Compositor final : public Compositor {
    Q_OBJECT
public:
    explicit X11Compositor(DesktopWatch& watch, QObject* parent = nullptr);

    bool active() const override;
    bool blursBehind() const override;

private:
    DesktopWatch& m_watch;
    bool m_blurs = false; // as last told
};

} // namespace nivola::platform::x11
