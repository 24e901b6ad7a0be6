/*
 * Asks the given function whether a tray exists and, if not, asks once more after the grace before
 * telling the log and the user.
 */
#include "app/no_tray_notice.h"

#include "app/app_log.h"
#include "app/layer.h"
#include "platform/clock.h"
#include "platform/desktop_notifications.h"

namespace nivola::app {

using namespace Qt::StringLiterals;

NoTrayNotice::NoTrayNotice(
    std::function<bool()> trayAvailable, DesktopNotifications& notifications, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_trayAvailable(std::move(trayAvailable))
    , m_notifications(notifications)
    , m_clock(clock)
{
}

void NoTrayNotice::start()
{
    // A tray found now ends the matter: no timer is set, so its later loss goes unreported.
    if (!m_trayAvailable())
        m_clock.after(trayGrace, this, [this] { checkAgain(); });
}

void NoTrayNotice::checkAgain()
{
    // A tray that came up within the ten seconds cancels the notice.
    if (m_trayAvailable())
        return;
    qCWarning(lcApp,
        "no system tray (neither a StatusNotifierItem watcher nor an XEmbed tray): Nivola runs without its icon; "
        "quit it with \"pkill nivola\" or by logging out");
    m_notifications.notify(u"Nivola runs without a tray icon"_s,
        u"This desktop has no system tray, so Nivola’s snowflake cannot show. "
        u"To quit Nivola, run “pkill nivola” in a terminal, or log out."_s);
}

} // namespace nivola::app
