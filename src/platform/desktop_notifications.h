#pragma once

#include "platform/layer.h"

#include <QString>

namespace nivola::platform {

// Messages to the user in the desktop's notification bubbles. GUI thread only.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;

    // Shows `body` under `summary`, without waiting for the desktop. Where no notification
    // service answers, nothing shows and the log says why.
    virtual void notify(const QString& summary, const QString& body) = 0;

    // The notification service of the user's session, made on first use.
    static DesktopNotifications& session();
};

} // namespace nivola::platform
