#pragma once

#include "platform/desktop_background.h"
#include "platform/layer.h"

#include <optional>
#include <vector>

namespace nivola::platform::x11 {

class DesktopWatch;

// The desktop's picture on X11: the pixmap the root window's background is drawn from, as
// wallpaper setters name it in _XROOTPMAP_ID (or the older ESETROOT_PMAP_ID), and the desktop
// windows (_NET_WM_WINDOW_TYPE_DESKTOP) that file managers put over it, as `DesktopWatch` keeps
// them.
class X11DesktopBackground final : public DesktopBackground {
    Q_OBJECT
public:
    explicit X11DesktopBackground(DesktopWatch& watch, QObject* parent = nullptr);

    QImage picture() override;
    bool covered(const QRect& area) const override;

private:
    void readDesktopWindows();
    QImage readPicture() const;

    DesktopWatch& m_watch;
    std::optional<QImage> m_picture; // none until read after the last change
    QRect m_rootArea; // the desktop the picture was read for
    std::vector<QRect> m_desktopWindows; // root pixels
};

} // namespace nivola::platform::x11
