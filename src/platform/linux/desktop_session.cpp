/*
 * Takes the desktop names, program folders and configuration folder out of a given environment
 * once; later questions are answered from that copy.
 */
#include "platform/linux/desktop_session.h"

#include "platform/layer.h"

#include <QStandardPaths>
#include <algorithm>

namespace nivola::platform {

using namespace Qt::StringLiterals;

DesktopSession DesktopSession::from(const QProcessEnvironment& environment)
{
    DesktopSession session;
    const QStringList names = environment.value(u"XDG_CURRENT_DESKTOP"_s).split(u':', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        QString lower = name.trimmed().toLower();
        // Tested after lowering the case, so "X-Cinnamon" becomes "cinnamon"; a bare "X-" leaves
        // an empty name, which is dropped.
        if (lower.startsWith(u"x-"_s))
            lower.remove(0, 2);
        if (!lower.isEmpty())
            session.desktops.append(lower);
    }
    session.path = environment.value(u"PATH"_s).split(u':', Qt::SkipEmptyParts);
    session.configHome = environment.value(u"XDG_CONFIG_HOME"_s);
    const QString home = environment.value(u"HOME"_s);
    // An empty XDG_CONFIG_HOME counts as unset: with HOME "/home/u" the folder is
    // "/home/u/.config".
    if (session.configHome.isEmpty() && !home.isEmpty())
        session.configHome = home + u"/.config"_s;
    return session;
}

bool DesktopSession::isGnomeFamily() const
{
    return std::any_of(gnomeFamily.begin(), gnomeFamily.end(), [this](const QString& name) { return is(name); });
}

QString DesktopSession::findProgram(const QString& name) const
{
    // An empty list would make Qt search the program's own PATH instead.
    return path.isEmpty() ? QString() : QStandardPaths::findExecutable(name, path);
}

} // namespace nivola::platform
