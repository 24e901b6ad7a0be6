/*
 * Answers whether something holds the display awake, after how many minutes it goes dark, and
 * whether the desktop would act within a given idle time. The class keeps no answers, only the
 * name of the service it asked last, so each question goes back to the server readings, the
 * desktop's settings or the bus. An absent reading drops out of the comparison instead of counting
 * as zero.
 */
#include "platform/linux/session_idle_system.h"

#include "platform/layer.h"
#include "platform/linux/desktop_idle_delay.h"
#include "platform/linux/desktop_settings_command.h"
#include "platform/linux/idle_inhibitor_queries.h"
#include "platform/log.h"

namespace nivola::platform {

namespace {

constexpr int secondsPerMinute = 60;

std::optional<int> wholeMinutes(std::optional<int> seconds)
{
    if (!seconds)
        return std::nullopt;
    // 90 seconds give (90 + 59) / 60 = 2 minutes, 60 give 1 and 0 stays 0.
    return (*seconds + secondsPerMinute - 1) / secondsPerMinute; // rounded up
}

} // namespace

SessionIdleSystem::SessionIdleSystem(
    QDBusConnection system, QDBusConnection session, DesktopSession desktop, ServerReadings server, QObject* parent)
    : IdleSystem(parent)
    , m_system(std::move(system))
    , m_session(std::move(session))
    , m_desktop(std::move(desktop))
    , m_server(std::move(server))
    , m_service(m_session)
{
}

bool SessionIdleSystem::displaySleepHeld()
{
    return sessionServiceHolds() || logindInhibitsIdle(m_system);
}

bool SessionIdleSystem::sessionServiceHolds()
{
    QByteArray asked = "no screen-saver service";
    bool held = false;
    // While the program's own service answers, desktopInhibitsIdle is not asked. With no answer
    // from either, nothing counts as held.
    if (m_service.answering()) {
        asked = "the program's own org.freedesktop.ScreenSaver";
        held = m_service.held();
    } else if (const auto answer = desktopInhibitsIdle(m_session)) {
        asked = answer->source;
        held = answer->held;
    }
    if (asked != m_askedLast) {
        m_askedLast = asked;
        qCInfo(lcPlatform).nospace() << "display held awake: asking logind and " << asked;
    }
    return held;
}

std::optional<int> SessionIdleSystem::displaySleepMinutes() const
{
    const auto times = m_server.blanking();
    return times ? wholeMinutes(times->displaySleepSeconds) : std::nullopt;
}

bool SessionIdleSystem::desktopStartsFirst(int minutes) const
{
    // Widened before multiplying so that a large minute count cannot overflow int. In the
    // comparisons below an equal time counts as the desktop being first.
    const long long seconds = static_cast<long long>(minutes) * secondsPerMinute;
    const auto times = m_server.blanking();
    if (times && times->saverSeconds && seconds >= *times->saverSeconds)
        return true;
    if (const auto delay = desktopIdleDelaySeconds(m_desktop); delay && seconds >= *delay)
        return true;
    const auto sleep = times ? wholeMinutes(times->displaySleepSeconds) : std::nullopt;
    return sleep && minutes >= *sleep;
}

std::optional<QStringList> SessionIdleSystem::settingsCommand() const
{
    return desktopSettingsCommand(m_desktop);
}

} // namespace nivola::platform
