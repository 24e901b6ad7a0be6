#pragma once

#include "app/layer.h"
#include "app/menu_actions.h"
#include "app/menu_item.h"
#include "core/screen_weather.h"

#include <QColor>
#include <vector>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::app {

// The tray menu, described anew from the settings each time it is built: the weather effect
// and its automatic modes, the snowman fight, the decorations, the main window and quitting. It keeps no
// state: every check mark is the settings' at building time, and every click writes a setting
// or calls one of the actions, and reports one usage event.
class MenuContent {
public:
    // Every reference must outlive the items built, whose actions use them when clicked.
    MenuContent(AppSettings& settings, UsageEvents& events, MenuActions& actions);

    std::vector<MenuItem> items() const;

    // The tint of the heavy-snow items.
    static QColor heavyBlue();
    // The title followed by the menu's check mark when `checked`.
    static QString checkedTitle(const QString& title, bool checked);

private:
    // The weather items.
    MenuItem weatherItem() const;
    std::vector<MenuItem> effectRows(ScreenWeather effect) const;
    MenuItem otherWeatherItem() const;
    MenuItem windItem() const;
    std::vector<MenuItem> modeItems() const;
    std::vector<MenuItem> behindWindowsItems() const;
    MenuItem pauseItem() const;
    // The snowman fight, the decorations, the main window and quitting.
    // An item that sends a visitor: says it was clicked (`clicked`), then asks the shell.
    MenuItem sendItem(
        const QString& title, const MenuIcon& icon, const QString& clicked, void (MenuActions::*send)()) const;
    MenuItem sendSnowmenItem() const;
    MenuItem sendYetiItem() const;
    MenuItem sendElvesItem() const;
    MenuItem sendSantaItem() const;
    MenuItem sendPloughItem() const;
    MenuItem trainVisitItem() const;
    MenuItem sendTrainItem() const;
    MenuItem gameItem() const;
    MenuItem decorateItem() const;
    MenuItem openHomeItem() const;
    MenuItem quitItem() const;

    AppSettings& m_settings;
    UsageEvents& m_events;
    MenuActions& m_actions;
};

} // namespace nivola::app
