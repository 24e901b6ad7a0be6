#pragma once

#include "app/desk_life.h"
#include "app/ports/desk_world.h"
#include "desk/snowballs.h"
#include "desk/snowman_cards.h"
#include "platform/outside_clicks.h"
#include "trees/tree_card_windows.h"

#include <memory>

namespace nivola {

// The desk snow world (`Snowballs`), its snowman fight and what lives in it besides the snowballs
// (`DeskLife`: the Christmas trees) as the shell calls them, with the snowman's and the tree's
// dress-up cards. GUI thread only.
class DeskSnowWorld final : public DeskWorld {
public:
    explicit DeskSnowWorld(const Snowballs::Services& services);

    SnowballFeed& feed() override { return m_snowballs.feed(); }
    SnowmanFight& fight() override { return m_snowballs.fight(); }
    TreeGrowing& trees() override { return m_life; }
    // What lives on the desk besides the snowballs.
    DeskLife& life() { return m_life; }

private:
    // Each card hears the presses elsewhere on its own: closing one never deafens the other.
    std::unique_ptr<OutsideClicks> m_snowmanClicks;
    std::unique_ptr<OutsideClicks> m_treeClicks;
    SnowmanCards m_snowmanCards;
    TreeCardWindows m_treeCards;
    Snowballs m_snowballs;
    DeskLife m_life;
};

} // namespace nivola
