#pragma once

#include "platform/desktop_pictures.h"
#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <QRect>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace nivola::platform::x11 {

// The root window's picture as wallpaper setters make it: one pixmap the size of the root with
// each monitor's picture filled into the monitor's rectangle, named in _XROOTPMAP_ID and
// ESETROOT_PMAP_ID and kept by the server after the connection that made it closes. Which file is
// on which monitor is kept beside it in a root property of ours, naming the pixmap it was drawn
// into: once another program names a pixmap of its own, no file is shown. Each monitor can show
// its own picture. What the root shows is read once and again only when its properties or the
// monitors change, so reading a screen's picture asks the X server nothing.
class RootDesktopPictures final : public DesktopPictures {
    Q_OBJECT
public:
    // Null when the X display cannot be reached.
    static std::unique_ptr<RootDesktopPictures> open(QObject* parent = nullptr);
    ~RootDesktopPictures() override;

    std::optional<QString> pictureFile(const QString& screen) override;
    // No pixmap is named as the root's picture.
    bool showsNothingSet(const QString& screen) override;
    bool setPicture(const QString& file, const std::optional<QString>& screen) override;
    bool perScreen() const override { return true; }

    // A monitor as RandR lists it, in root pixels.
    struct Monitor {
        QString name;
        QRect area;
    };

private:
    struct Shown;

    RootDesktopPictures(PrivateConnection watch, QObject* parent);
    void processEvents();
    // Takes the events come so far and reads again what they changed; whether anything did.
    bool follow();
    // Reads the root's picture and our record again, and its monitors too when `withMonitors`.
    void read(bool withMonitors);

    PrivateConnection m_watch; // root property, root size and RandR changes
    std::unique_ptr<Shown> m_shown; // as last read
    uint8_t m_randrEvents = 0; // RandR's first event; none without it
    xcb_atom_t m_ours = XCB_ATOM_NONE;
    xcb_atom_t m_rootPixmap = XCB_ATOM_NONE;
    xcb_atom_t m_setrootPixmap = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace nivola::platform::x11
