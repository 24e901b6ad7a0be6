#pragma once

#include "platform/layer.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

namespace nivola::platform {

// The picture files the desktop shows on each screen, read and set through whatever draws the
// desktop. Screens are named as Qt names them (`QScreen::name`, the RandR monitor's name on
// X11). A picture is always filled into its screen and cropped, never stretched or tiled. Lives
// on the GUI thread.
class DesktopPictures : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The file shown on `screen`; nothing when it shows no file this can name (a plain colour,
    // or another program's picture that names no file).
    virtual std::optional<QString> pictureFile(const QString& screen) = 0;
    // Whether `screen` shows only what the display started with, no picture or colour anyone
    // set: the root of an X server just started, nothing at all without a desktop.
    virtual bool showsNothingSet(const QString& /*screen*/) { return false; }
    // Shows `file` on `screen`, or on every screen when none is given. False when the file
    // cannot be read, the screen is unknown or the desktop refuses; then nothing has changed.
    virtual bool setPicture(const QString& file, const std::optional<QString>& screen) = 0;
    // Whether one screen can show a picture apart from the others; where not, a picture set on
    // one screen shows on all of them.
    virtual bool perScreen() const = 0;

Q_SIGNALS:
    // What a screen shows may have changed: read it again.
    void changed();
};

// What draws the desktop's picture.
enum class PictureDesktop {
    Gnome, // and Budgie: org.gnome.desktop.background
    Cinnamon, // org.cinnamon.desktop.background
    Mate, // org.mate.background
    Xfce, // xfdesktop's xfconf channel
    Plasma, // the Plasma shell's desktops
    Root, // the root window's picture, drawn by whatever shows it (openbox, i3, ...)
};

// The desktop that XDG_CURRENT_DESKTOP names: the first of its colon-separated names that is
// known, the root picture when none is.
PictureDesktop pictureDesktop(QStringView currentDesktop);

// The desktop pictures of this session: chosen by XDG_CURRENT_DESKTOP among those that answer,
// the root picture elsewhere on X11, one that shows and sets nothing without X.
std::unique_ptr<DesktopPictures> openDesktopPictures(QObject* parent = nullptr);

} // namespace nivola::platform
