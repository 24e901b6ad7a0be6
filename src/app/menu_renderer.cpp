/*
 * Turns the menu model's items into a live QMenu. Filling gives the menu the shared style, clears
 * what it held and adds a row for each item; a submenu is filled by the same call one level down.
 * Submenus also share one event filter, which on a Show event gathers the visible menus above the
 * submenu and asks the placement function where it should stand. That function works on rectangles
 * alone and touches no widget.
 */
#include "app/menu_renderer.h"

#include "app/layer.h"
#include "app/menu_icons.h"
#include "app/menu_style.h"
#include "kit/wind_glyph.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <array>

namespace nivola::app {

namespace {

constexpr int iconSize = 16; // points
constexpr std::array pixelRatios{1.0, 2.0};

QColor windTint()
{
    return QColor::fromRgbF(0.45f, 0.72f, 0.85f);
}

// An icon drawn by `paint` into a 16-point square, at each of the usual pixel ratios.
template <typename Paint>
QIcon drawnIcon(Paint paint)
{
    // At ratio 2 the image is 32 pixels wide, but since its pixel ratio is set before the painter
    // begins, `paint` still works in a square of 16 units.
    QIcon icon;
    for (qreal ratio : pixelRatios) {
        QImage image(qRound(iconSize * ratio), qRound(iconSize * ratio), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, QRectF(0, 0, iconSize, iconSize));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Moves a submenu that Qt opened over one of the menus it comes from to the other side of its
// parent, just before it shows.
class SubmenuPlacement final : public QObject {
public:
    static SubmenuPlacement& shared()
    {
        // The application becomes the parent and deletes the filter, so it must exist before the
        // first call.
        static SubmenuPlacement* placement = [] {
            auto* made = new SubmenuPlacement;
            made->setParent(QCoreApplication::instance());
            return made;
        }();
        return *placement;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* sub = qobject_cast<QMenu*>(watched);
        if (event->type() != QEvent::Show || !sub)
            return false;
        std::vector<QRect> from;
        // Nearest first, because `submenuPlace` takes the front of the list as the parent to sit
        // beside.
        for (const QWidget* up = sub->parentWidget(); up; up = up->parentWidget()) {
            if (qobject_cast<const QMenu*>(up) && up->isVisible())
                from.push_back(up->geometry());
        }
        const QScreen* screen = sub->screen();
        if (!from.empty() && screen)
            sub->move(submenuPlace(sub->geometry(), from, screen->availableGeometry()));
        return false;
    }
};

void addItem(QMenu& menu, const MenuItem& item)
{
    switch (item.kind) {
    case MenuItem::Kind::separator:
        menu.addSeparator();
        return;
    case MenuItem::Kind::section: {
        // A heading, shown as a row that cannot be chosen.
        QAction* heading = menu.addAction(menuText(item.title));
        heading->setEnabled(false);
        // MenuStyle looks for this property when it draws the row; without it the heading would
        // look like a disabled item.
        heading->setProperty(MenuStyle::headingProperty, true);
        return;
    }
    case MenuItem::Kind::submenu: {
        QMenu* sub = menu.addMenu(renderMenuIcon(item.icon), menuText(item.title));
        sub->setEnabled(item.enabled);
        sub->installEventFilter(&SubmenuPlacement::shared());
        fillMenu(*sub, item.children);
        return;
    }
    case MenuItem::Kind::action:
    case MenuItem::Kind::toggle:
        break;
    }
    QAction* action = menu.addAction(renderMenuIcon(item.icon), menuText(item.title));
    action->setEnabled(item.enabled);
    if (item.kind == MenuItem::Kind::toggle) {
        action->setCheckable(true);
        action->setChecked(item.checked);
    }
    if (item.quitShortcut)
        action->setShortcut(QKeySequence::Quit);
    // The closure holds its own copy of `run`, so the items may go once the menu is filled. With
    // the action as context, the connection ends when the action is deleted.
    if (item.run)
        QObject::connect(action, &QAction::triggered, action, [run = item.run] { run(); });
}

} // namespace

QIcon renderMenuIcon(const MenuIcon& icon)
{
    switch (icon.kind) {
    case MenuIcon::Kind::none:
        return {};
    case MenuIcon::Kind::named:
        return menuIcon(icon.name, icon.colour);
    case MenuIcon::Kind::wind:
        return drawnIcon(
            [&](QPainter& painter, const QRectF& square) { drawWindArrow(painter, icon.wind, square, windTint()); });
    case MenuIcon::Kind::image:
        return QIcon(QPixmap::fromImage(icon.image));
    }
    return {};
}

QPoint submenuPlace(const QRect& placed, const std::vector<QRect>& from, const QRect& screen)
{
    const auto overlaps = [&from](const QRect& place) {
        return std::any_of(from.begin(), from.end(), [&place](const QRect& menu) { return menu.intersects(place); });
    };
    if (from.empty() || !overlaps(placed))
        return placed.topLeft();
    const QRect& parent = from.front();
    // The side away from the one Qt chose is tried first. With a parent from x 100 to 299 and a
    // submenu 150 wide placed at 250, the left gives -50, off a screen that starts at 0, and the
    // right then gives 300, just clear of the parent.
    const bool wentRight = placed.center().x() >= parent.center().x();
    for (const int x : {wentRight ? parent.left() - placed.width() : parent.right() + 1,
             wentRight ? parent.right() + 1 : parent.left() - placed.width()}) {
        const QRect place(QPoint(x, placed.top()), placed.size());
        if (x >= screen.left() && place.right() <= screen.right() && !overlaps(place))
            return place.topLeft();
    }
    return placed.topLeft();
}

void fillMenu(QMenu& menu, const std::vector<MenuItem>& items)
{
    menu.setStyle(&MenuStyle::shared());
    // A submenu's action belongs to the submenu, so clear() would delete neither; without this
    // loop each refill would leave the old submenus behind as children.
    for (QMenu* old : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        menu.removeAction(old->menuAction());
        old->deleteLater();
    }
    menu.clear();
    for (const MenuItem& item : items)
        addItem(menu, item);
}

} // namespace nivola::app
