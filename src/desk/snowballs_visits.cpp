#include "core/attention_queue.h"
#include "desk/snowballs.h"
#include "platform/clock.h"

#include <QPointer>

namespace nivola {

using namespace Qt::StringLiterals;

// Each command waits while the game holds the user's attention and runs once it is given back.

void Snowballs::sendSnowmen(std::optional<SnowmanFight::Variant> variant)
{
    m_services.attention.runOrQueue(u"send snowmen"_s, this, [this, variant] { fight().send(variant); });
}

DeskVisitors::Summons Snowballs::summonTrain()
{
    if (!running())
        return DeskVisitors::Summons::noSnow;
    // The answer is needed now: a call that has to wait is coming.
    const bool queued = m_services.attention.waitForFocus(u"summon train"_s, [self = QPointer(this)] {
        if (self)
            self->summonTrain();
    });
    if (queued)
        return DeskVisitors::Summons::coming;
    if (!m_visitors)
        return DeskVisitors::Summons::noSnow;
    return m_visitors->summonTrain(m_services.clock.now());
}

} // namespace nivola
