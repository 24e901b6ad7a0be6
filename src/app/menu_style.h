#pragma once

#include "app/layer.h"

#include <QProxyStyle>

namespace nivola::app {

// How the tray menu's rows look where the program draws the menu itself: a row that cannot be
// chosen dimmed, drawn once (not etched over a light copy of itself), and a heading set apart as
// a heading, small, bold and muted, over the rows it heads. GUI thread.
class MenuStyle final : public QProxyStyle {
public:
    // The property that marks a menu's action as a heading.
    static constexpr const char* headingProperty = "menuHeading";
    static constexpr double dimmed = 0.38; // a disabled row's text, of the rows' colour
    static constexpr double muted = 0.6; // a heading's
    static constexpr double headingSize = 0.86; // of the rows' font

    // The one style of the tray's menus, made on first use and kept with the application.
    static MenuStyle& shared();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returned = nullptr) const override;
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;

private:
    MenuStyle() = default;
};

} // namespace nivola::app
