#pragma once

#include "app/layer.h"
#include "core/wind.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace nivola::app {

// The picture beside a menu item's title.
struct MenuIcon {
    enum class Kind {
        none,
        named, // one of the program's icons, filled with `colour`
        wind, // the glyph of `wind`
        image, // `image` as it is
    };

    Kind kind = Kind::none;
    QString name;
    QColor colour;
    Wind wind = Wind::none;
    QImage image;

    static MenuIcon named(const QString& name, const QColor& colour)
    {
        MenuIcon icon;
        icon.kind = Kind::named;
        icon.name = name;
        icon.colour = colour;
        return icon;
    }
    static MenuIcon windGlyph(Wind wind)
    {
        MenuIcon icon;
        icon.kind = Kind::wind;
        icon.wind = wind;
        return icon;
    }
    static MenuIcon picture(const QImage& image)
    {
        MenuIcon icon;
        icon.kind = Kind::image;
        icon.image = image;
        return icon;
    }
};

// One row of the tray menu, as the menu model describes it; the tray turns it into a menu
// action. Titles are shown exactly as they stand.
struct MenuItem {
    enum class Kind {
        action,
        submenu, // opens `children`
        toggle, // shows the platform's check mark when `checked`
        section, // a heading over the items after it
        separator,
    };

    Kind kind = Kind::action;
    QString title;
    MenuIcon icon;
    bool enabled = true;
    bool checked = false;
    bool quitShortcut = false; // takes the platform's quit shortcut
    std::function<void()> run;
    std::vector<MenuItem> children;
};

} // namespace nivola::app
