#pragma once

#include "platform/layer.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace nivola::platform {

// The desktops that share GNOME's settings and settings program, as DesktopSession names them.
inline const QStringList gnomeFamily{QStringLiteral("gnome"), QStringLiteral("unity"), QStringLiteral("budgie")};

// What the session's environment says of the desktop the program runs in: which desktop it is,
// where its programs and its settings files are.
struct DesktopSession {
    // XDG_CURRENT_DESKTOP's names, in its order (most specific first), in lower case and
    // without the "X-" of unregistered names: "ubuntu:GNOME" gives "ubuntu", "gnome".
    QStringList desktops;
    QStringList path; // PATH's folders
    QString configHome; // XDG_CONFIG_HOME, else ~/.config; empty without either

    static DesktopSession from(const QProcessEnvironment& environment);

    // `name` (lower case) is among `desktops`.
    bool is(const QString& name) const { return desktops.contains(name); }
    bool isGnomeFamily() const;
    // The absolute path of the program `name` on `path`; empty when it is not installed.
    QString findProgram(const QString& name) const;
};

} // namespace nivola::platform
