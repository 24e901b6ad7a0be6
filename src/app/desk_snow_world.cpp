#include "app/desk_snow_world.h"

#include "core/random_source.h"

namespace nivola {

namespace {

CardWindow::Services cardWindows(const Snowballs::Services& services, OutsideClicks& clicks)
{
    return {services.figures.levels, services.figures.compositor, clicks, services.coordinates};
}

Snowballs::Services withCards(Snowballs::Services services, DressCards& cards)
{
    services.cards = &cards;
    return services;
}

} // namespace

DeskSnowWorld::DeskSnowWorld(const Snowballs::Services& services)
    : m_snowmanClicks(OutsideClicks::make())
    , m_treeClicks(OutsideClicks::make())
    , m_snowmanCards({
          .window = cardWindows(services, *m_snowmanClicks),
          .events = services.events,
          .screens = [this] { return m_life.cardScreens(); },
      })
    , m_treeCards({.window = cardWindows(services, *m_treeClicks), .random = RandomSource::system()})
    , m_snowballs(withCards(services, m_snowmanCards))
    , m_life(services, m_snowballs.feed(), m_treeCards)
{
    m_snowballs.setVisitors(&m_life);
}

} // namespace nivola
