#include "core/attention_queue.h"
#include "core/usage_events.h"
#include "desk/snowballs.h"
#include "platform/clock.h"

#include <QPointer>
#include <algorithm>

namespace nivola {

using namespace Qt::StringLiterals;

// Each command asks the attention queue first; while the game holds the user's attention the
// queue keeps it under its key and calls it again once the attention is given back.

void Snowballs::sendPlough(bool onDock)
{
    if (!m_visitors)
        return;
    const bool queued = m_services.attention.waitForFocus(u"send plough"_s, [self = QPointer(this), onDock] {
        if (self)
            self->sendPlough(onDock);
    });
    if (queued)
        return;
    capture(u"snowplough visit"_s, {{u"how"_s, u"sent"_s}, {u"on_dock"_s, onDock}});
    m_visitors->sendPlough(onDock);
}

void Snowballs::sendSanta(bool onDock)
{
    if (!m_visitors)
        return;
    const bool queued = m_services.attention.waitForFocus(u"send santa"_s, [self = QPointer(this), onDock] {
        if (self)
            self->sendSanta(onDock);
    });
    if (queued)
        return;
    capture(u"santa visit"_s, {{u"how"_s, u"sent"_s}, {u"on_dock"_s, onDock}});
    m_visitors->sendSanta(onDock);
}

void Snowballs::sendYeti()
{
    if (!m_visitors)
        return;
    const bool queued = m_services.attention.waitForFocus(u"send yeti"_s, [self = QPointer(this)] {
        if (self)
            self->sendYeti();
    });
    if (queued)
        return;
    const bool snowmanStands = std::any_of(m_world.balls.begin(), m_world.balls.end(), [this](const Ball& ball) {
        return !(ball.support && ball.support->isBall()) && !ball.hidden
            && m_world.stack(ball).size() >= SnowWorld::snowmanBalls;
    });
    m_visitors->sendYeti(snowmanStands);
}

void Snowballs::sendSnowmen(std::optional<SnowmanFight::Variant> variant)
{
    const bool queued = m_services.attention.waitForFocus(u"send snowmen"_s, [self = QPointer(this), variant] {
        if (self)
            self->sendSnowmen(variant);
    });
    if (!queued)
        fight().send(variant);
}

DeskVisitors::Summons Snowballs::summonTrain()
{
    if (!running())
        return DeskVisitors::Summons::noSnow;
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
