#include "app/desk_snow_world.h"

namespace nivola {

DeskSnowWorld::DeskSnowWorld(Snowballs::Services services)
    : m_snowballs(std::move(services))
{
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
