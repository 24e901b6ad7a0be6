#include "app/app_notifications.h"

#include "app/layer.h"

namespace nivola::app {

AppNotifications& AppNotifications::shared()
{
    static AppNotifications* notifications = new AppNotifications; // lives as long as the process
    return *notifications;
}

} // namespace nivola::app
