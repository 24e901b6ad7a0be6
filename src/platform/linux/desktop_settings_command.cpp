/*
 * Picks a settings program from a fixed table and returns its command line. The session's desktops
 * are tried first, then the whole table, and each candidate counts only if `findProgram` finds it
 * on the session's path.
 */
#include "platform/linux/desktop_settings_command.h"

#include "platform/layer.h"
#include "platform/linux/desktop_session.h"

#include <array>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

struct SettingsProgram {
    QStringList desktops; // as DesktopSession names them
    // A bare name; `commandOf` replaces it with the path found.
    QString program;
    QStringList arguments;
};

// In order of preference within a desktop, and of the fallback over all of them.
const std::array<SettingsProgram, 7>& settingsPrograms()
{
    static const std::array<SettingsProgram, 7> programs{{
        {gnomeFamily, u"gnome-control-center"_s, {u"power"_s}},
        {{u"kde"_s}, u"systemsettings"_s, {u"kcm_powerdevilprofilesconfig"_s}},
        {{u"xfce"_s}, u"xfce4-screensaver-preferences"_s, {}},
        {{u"xfce"_s}, u"xfce4-power-manager-settings"_s, {}},
        {{u"mate"_s}, u"mate-screensaver-preferences"_s, {}},
        {{u"cinnamon"_s}, u"cinnamon-settings"_s, {u"screensaver"_s}},
        {{u"lxqt"_s}, u"lxqt-config-powermanagement"_s, {}},
    }};
    return programs;
}

std::optional<QStringList> commandOf(const SettingsProgram& entry, const DesktopSession& session)
{
    const QString path = session.findProgram(entry.program);
    if (path.isEmpty())
        return std::nullopt;
    return QStringList{path} + entry.arguments;
}

} // namespace

std::optional<QStringList> desktopSettingsCommand(const DesktopSession& session)
{
    // The session's order leads and the table's order decides within one desktop: for "ubuntu",
    // "gnome" no row matches the first name, so the second selects gnome-control-center.
    for (const QString& desktop : session.desktops) {
        for (const SettingsProgram& entry : settingsPrograms()) {
            if (!entry.desktops.contains(desktop))
                continue;
            if (auto command = commandOf(entry, session))
                return command;
        }
    }
    // Reached when the session names no known desktop, or when none of its own programs is
    // installed.
    for (const SettingsProgram& entry : settingsPrograms()) {
        if (auto command = commandOf(entry, session))
            return command;
    }
    return std::nullopt;
}

} // namespace nivola::platform
