#include "app/desk_snow_world.h"

#include "core/attention_queue.h"
#include "core/random_source.h"

#include <QPointer>

namespace nivola {

using namespace Qt::StringLiterals;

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
    : m_attention(services.attention)
    , m_snowmanClicks(OutsideClicks::make())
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

void DeskSnowWorld::growTree()
{
    // The snow world goes with this, and tells whether it is still there.
    const bool queued = m_attention.waitForFocus(u"grow tree"_s, [this, alive = QPointer(&m_snowballs)] {
        if (alive)
            growTree();
    });
    if (!queued)
        m_life.grow();
}

// The destination rides with the send bubble, which comes with the friends' part.
Train::Summons DeskSnowWorld::summonTrain(const std::optional<Friend>& /*destination*/)
{
    switch (m_snowballs.summonTrain()) {
    case DeskVisitors::Summons::coming:
        return Train::Summons::coming;
    case DeskVisitors::Summons::busy:
        return Train::Summons::busy;
    case DeskVisitors::Summons::noSnow:
        break;
    }
    return Train::Summons::noSnow;
}

} // namespace nivola
