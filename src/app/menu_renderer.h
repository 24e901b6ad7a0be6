#pragma once

#include "app/layer.h"
#include "app/menu_item.h"

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <vector>

class QMenu;

namespace nivola::app {

// Replaces what `menu` shows with `items`. Submenus of an earlier filling are deleted on the
// next turn of the event loop, so the menu may be refilled from one of its own actions.
void fillMenu(QMenu& menu, const std::vector<MenuItem>& items);

// The picture an item's icon describes; an empty icon for none or a missing resource.
QIcon renderMenuIcon(const MenuIcon& icon);

// Where a submenu that Qt put at `placed` shows (global, y down): there, unless it lies over one
// of the menus it comes from (`from`, its parent first); then beside its parent on the other
// side, where that fits on `screen` and covers none of them.
QPoint submenuPlace(const QRect& placed, const std::vector<QRect>& from, const QRect& screen);

} // namespace nivola::app
