#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace nivola {

// The program's icon in the system tray and its menu.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    explicit StatusItem(QObject* parent = nullptr);

    bool isVisible() const { return m_icon.isVisible(); }

Q_SIGNALS:
    void quitRequested();

private:
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

} // namespace nivola
