/*
 * Joins the elves' model to the snow world: it gives the model its show, passes the world's calls
 * on and reports what comes back. A snowman can be finished by a frame's step or by a ball that
 * hits the yeti, and both ways end in leaveStanding().
 */
#include "visitors/elves/elves_visit.h"

#include "core/attention_queue.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "visitors/elves/elves_show.h"
#include "visitors/layer.h"

#include <memory>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

ElvesVisit::ElvesVisit(const Services& services)
    : m_services(services)
    , m_elves(services.elves)
{
    m_elves.setShow(std::make_unique<ElvesShow>(services.figures, services.space, services.settings));
}

ElvesVisit::~ElvesVisit() = default;

void ElvesVisit::start(double now)
{
    m_started = true;
    if (!m_services.attention.focusHeld())
        resume(now);
}

void ElvesVisit::stop()
{
    m_started = false;
    m_elves.stop();
}

void ElvesVisit::pause(double /*now*/)
{
    m_elves.pause();
}

void ElvesVisit::resume(double /*now*/)
{
    m_elves.resume();
}

void ElvesVisit::step(const DeskScene& scene)
{
    // Before start(), after stop() and while focus is held the model gets no step, and mayStart
    // isn't asked.
    if (m_started && !scene.focusHeld)
        leaveStanding(m_elves.step(scene.screens.visit, m_services.mayStart(), scene.now, scene.dt).built);
}

bool ElvesVisit::hit(const FlyingBall& ball)
{
    const Elves::Hit hit = m_elves.hitYeti({ball.center.x, ball.center.y}, ball.radius, m_services.clock.now());
    if (!hit.hit)
        return false;
    leaveStanding(hit.built);
    m_services.elves.events.capture(u"yeti hit by snowball"_s, {{u"after"_s, u"elves"_s}});
    return true;
}

void ElvesVisit::leaveStanding(const std::optional<Elves::Built>& built)
{
    // The callback is optional, and most steps build nothing; either way this does nothing.
    if (built && m_services.built)
        m_services.built(built->snowman, built->x, built->screen);
}

} // namespace nivola::visitors
