#pragma once

#include "app/layer.h"

#include <QObject>

namespace nivola::app {

// The program's notifications about its windows, for parts that hold no reference to them.
// GUI thread only.
class AppNotifications final : public QObject {
    Q_OBJECT
public:
    static AppNotifications& shared();

Q_SIGNALS:
    // Somebody wants the main window on screen.
    void openNivola();
    // Somebody wants the main window on its friends tab.
    void openFriends();

private:
    AppNotifications() = default;
};

} // namespace nivola::app
