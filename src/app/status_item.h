#pragma once

#include "app/layer.h"
#include "app/menu_actions.h"

#include <QMenu>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <optional>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::app {

// Which of the program's icons the tray shows: the symbol of the weather on screen, or of the
// chosen one while it is paused; the snowflake when there is neither.
QString statusSymbol(const AppSettings& settings);
// The tray's picture of `symbol` at the usual tray sizes: white in a dark outline, which keeps
// it readable on light and dark panels alike.
QIcon trayIcon(const QString& symbol);

// The program's icon in the system tray and the menu it opens. The icon follows the weather;
// the menu is built from the settings and built anew after every change of them (the language
// among them) or of what it lists (the friends and their presence), on the next turn of the
// event loop, or once it has closed when it is open.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    // `actions` must outlive the status item: its menu's items call them.
    StatusItem(AppSettings& settings, UsageEvents& events, MenuActions& actions, QObject* parent = nullptr);
    ~StatusItem() override;

    bool isVisible() const { return m_icon.isVisible(); }
    QMenu& menu() { return m_menu; }
    // The symbol shown now.
    QString symbol() const { return m_symbol; }
    // The icon's area on screen (global, y down), where the tray gives it.
    std::optional<QRect> frame() const;

public Q_SLOTS:
    // Builds the menu and the icon from the settings now.
    void rebuild();
    // Builds them on the next turn of the event loop, or once the open menu has closed.
    void scheduleRebuild();

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    AppSettings& m_settings;
    UsageEvents& m_events;
    MenuActions& m_actions;
    QMenu m_menu;
    QSystemTrayIcon m_icon;
    QString m_symbol;
    bool m_rebuildScheduled = false;
    bool m_rebuildOnClose = false;
};

// The tray icon's area of the program's status item (global, y down): nothing when there is no
// status item, or when the tray host does not tell where its icons are.
std::optional<QRect> statusItemFrame();

} // namespace nivola::app
