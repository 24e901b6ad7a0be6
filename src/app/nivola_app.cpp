#include "app/nivola_app.h"

#include "app/app_notifications.h"
#include "app/app_state.h"
#include "app/app_windows.h"
#include "app/status_item.h"

#include <QCoreApplication>

namespace nivola {

NivolaApp::NivolaApp(AppDelegate::Services services, QObject* parent)
    : QObject(parent)
    , m_delegate(std::move(services))
{
    m_actions.openMainWindow = [this] { openMainWindow(); };
    m_actions.openFriends = [] { Q_EMIT AppNotifications::shared().openFriends(); };
    m_actions.quit = [] { QCoreApplication::quit(); };
    connect(&AppNotifications::shared(), &AppNotifications::openNivola, this, &NivolaApp::openMainWindow);
}

NivolaApp::~NivolaApp() = default;

void NivolaApp::launch()
{
    m_statusItem = std::make_unique<StatusItem>(m_delegate.settings(), m_delegate.events(), m_actions);
    m_delegate.applicationDidFinishLaunching();
    // A quiet start never shows the main window; a later opening shows it as usual.
    if (quietStart())
        quietStart() = false;
    else
        openMainWindow();
}

void NivolaApp::openMainWindow()
{
    m_mainWindow.open();
    activateMainWindow();
}

void NivolaApp::relaunched(const QStringList& arguments)
{
    // The autostart entry or the updater starting it again: the running program stays quiet.
    if (arguments.contains(QLatin1StringView(quietArgument)))
        return;
    const bool visible = titledWindowVisible();
    if (visible)
        activateMainWindow();
    m_delegate.applicationShouldHandleReopen(visible);
}

} // namespace nivola
