#pragma once

#include "app/layer.h"
#include "app/menu_item.h"

#include <QIcon>
#include <vector>

class QMenu;

namespace nivola::app {

// Replaces what `menu` shows with `items`. Submenus of an earlier filling are deleted on the
// next turn of the event loop, so the menu may be refilled from one of its own actions.
void fillMenu(QMenu& menu, const std::vector<MenuItem>& items);

// The picture an item's icon describes; an empty icon for none or a missing resource.
QIcon renderMenuIcon(const MenuIcon& icon);

} // namespace nivola::app
