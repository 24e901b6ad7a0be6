#include "app/app_notifications.h"

namespace nivola {

AppNotifications& AppNotifications::shared()
{
    static AppNotifications* notifications = new AppNotifications; // lives as long as the process
    return *notifications;
}

} // namespace nivola
