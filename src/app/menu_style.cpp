/*
 * Adjusts how menu rows look and leaves the drawing itself to the base style. A row's option is
 * copied, the copy's font, state and palette are changed when it is a heading or disabled, and the
 * copy is handed on; separators and other controls pass through unchanged.
 */
#include "app/menu_style.h"

#include "app/layer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyleOptionMenuItem>

namespace nivola::app {

namespace {

// The style option carries no action, so it is looked up by the centre of the row's rectangle. A
// null widget, or one that is no QMenu, gives false.
bool heading(const QWidget* widget, const QRect& row)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const QAction* action = menu ? menu->actionAt(row.center()) : nullptr;
    return action && action->property(MenuStyle::headingProperty).toBool();
}

// The palette with the rows' text in `colour`, in every state.
void colourText(QPalette& palette, const QColor& colour)
{
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, colour);
}

QColor faded(QColor colour, double share)
{
    colour.setAlphaF(float(colour.alphaF() * share));
    return colour;
}

} // namespace

MenuStyle& MenuStyle::shared()
{
    // Kept with the application, which deletes it before the application style it draws with.
    static MenuStyle* style = [] {
        auto* made = new MenuStyle;
        made->setParent(QApplication::instance());
        return made;
    }();
    return *style;
}

int MenuStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returned) const
{
    if (hint == SH_EtchDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

void MenuStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem row(*item);
    // Read from the Active group, so that a disabled row fades from the normal text colour and not
    // from one already greyed.
    const QColor text = row.palette.color(QPalette::Active, QPalette::Text);
    if (heading(widget, row.rect)) {
        row.font.setBold(true);
        // A font holds a pixel size or a point size and the unset one reads as -1, so only the set
        // one is scaled: 13 pixels become 11.
        if (row.font.pixelSize() > 0)
            row.font.setPixelSize(qRound(row.font.pixelSize() * headingSize));
        else
            row.font.setPointSizeF(row.font.pointSizeF() * headingSize);
        // A heading is a disabled action; drawn as enabled, it is not greyed a second time by the
        // base style.
        row.state = (row.state | State_Enabled) & ~State_Selected;
        colourText(row.palette, faded(text, muted));
    } else if (!(row.state & State_Enabled)) {
        colourText(row.palette, faded(text, dimmed));
    }
    QProxyStyle::drawControl(element, &row, painter, widget);
}

} // namespace nivola::app
