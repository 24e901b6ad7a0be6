#pragma once

#include "app/layer.h"
#include "app/menu_item.h"
#include "core/current_strings.h"
#include "texts/strings.h"

#include <QColor>
#include <QString>
#include <vector>

// The small pieces the tray menu's items are made of; for the menu model's own sources.
namespace nivola::app::menu_parts {

inline const QString menuClicked = QStringLiteral("menu clicked");

// The texts of the current language, read when an item is built.
inline const Strings& texts()
{
    return currentStrings();
}

inline QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// The system's grey, for the items that are not about a weather or a visitor.
inline QColor systemGrey()
{
    return rgb(0.557, 0.557, 0.576);
}

inline MenuItem item(MenuItem::Kind kind, QString title = {}, MenuIcon icon = {})
{
    MenuItem made;
    made.kind = kind;
    made.title = std::move(title);
    made.icon = std::move(icon);
    return made;
}

inline MenuItem separator()
{
    return item(MenuItem::Kind::separator);
}

inline MenuItem section(QString title)
{
    return item(MenuItem::Kind::section, std::move(title));
}

inline MenuItem action(QString title, MenuIcon icon, std::function<void()> run)
{
    MenuItem made = item(MenuItem::Kind::action, std::move(title), std::move(icon));
    made.run = std::move(run);
    return made;
}

inline MenuItem submenu(QString title, MenuIcon icon, std::vector<MenuItem> children)
{
    MenuItem made = item(MenuItem::Kind::submenu, std::move(title), std::move(icon));
    made.children = std::move(children);
    return made;
}

inline void append(std::vector<MenuItem>& items, std::vector<MenuItem> more)
{
    for (MenuItem& item : more)
        items.push_back(std::move(item));
}

} // namespace nivola::app::menu_parts
