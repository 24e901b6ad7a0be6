#include "core/attention_queue.h"
#include "desk/snowballs.h"

namespace nivola {

using namespace Qt::StringLiterals;

// Each command waits while the game holds the user's attention and runs once it is given back.

void Snowballs::sendSnowmen(std::optional<SnowmanFight::Variant> variant)
{
    m_services.attention.runOrQueue(u"send snowmen"_s, this, [this, variant] { fight().send(variant); });
}

} // namespace nivola
