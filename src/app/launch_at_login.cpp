#include "app/launch_at_login.h"

#include "app/app_log.h"
#include "app/layer.h"
#include "core/usage_events.h"
#include "platform/defaults.h"

namespace nivola::app {

using namespace Qt::StringLiterals;

namespace {

constexpr char defaultedKey[] = "launchAtLoginDefaulted";

} // namespace

LaunchAtLogin::LaunchAtLogin(LoginItem& item, Defaults& defaults, UsageEvents& events)
    : m_item(item)
    , m_defaults(defaults)
    , m_events(events)
{
}

QString LaunchAtLogin::statusText(LoginItemStatus status)
{
    switch (status) {
    case LoginItemStatus::notRegistered:
        return u"not registered"_s;
    case LoginItemStatus::enabled:
        break;
    }
    return u"enabled"_s;
}

LaunchAtLogin::Result LaunchAtLogin::setLaunchAtLogin(bool on)
{
    const std::optional<QString> error = on ? m_item.registerItem() : m_item.unregisterItem();
    const LoginItemStatus status = m_item.status();
    // What counts is the state read back, even when the change itself complained.
    if (on == (status == LoginItemStatus::enabled))
        return Result::matches;
    std::optional<ReportedError> reported;
    if (error)
        reported = ReportedError{*error, {}, std::nullopt};
    // The usage reports' names: "in_applications" means installed, "translocated" a copy run from
    // a temporary folder.
    const ProgramPlace place = m_item.program().place;
    m_events.reportError(on ? u"launch at login on"_s : u"launch at login off"_s, reported,
        {
            {u"status"_s, statusText(status)},
            {u"in_applications"_s, place == ProgramPlace::installed},
            {u"translocated"_s, place == ProgramPlace::temporary},
        });
    return on && place != ProgramPlace::installed ? Result::notInstalled : Result::failed;
}

void LaunchAtLogin::defaultLaunchAtLogin()
{
    if (m_defaults.boolean(defaultedKey).value_or(false))
        return;
    const ProgramLocation program = m_item.program();
    if (program.place != ProgramPlace::installed) {
        // Not marked: the installed program turns it on at its first launch.
        if (!m_toldNotInstalled)
            qCInfo(lcApp, "launch at login: left off, since %s is not an installed program", qPrintable(program.path));
        m_toldNotInstalled = true;
        return;
    }
    // Marked first, so a failing switch is not retried at every launch.
    m_defaults.setBoolean(defaultedKey, true);
    setLaunchAtLogin(true);
}

bool LaunchAtLogin::loginItemEnabled() const
{
    return m_item.status() == LoginItemStatus::enabled;
}

} // namespace nivola::app
