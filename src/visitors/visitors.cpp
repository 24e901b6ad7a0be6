#include "visitors/visitors.h"

#include "core/attention_queue.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "visitors/layer.h"
#include "visitors/santa_panel.h"

#include <algorithm>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

Visitors::Visitors(const Services& services)
    : m_services(services)
    , m_santa({services.defaults, services.clock, services.events, services.random})
{
    m_focus = QObject::connect(&m_services.attention, &AttentionQueue::focusChanged, [this] { followFocus(); });
}

Visitors::~Visitors()
{
    QObject::disconnect(m_focus);
}

void Visitors::start(double now)
{
    m_started = true;
    if (!m_services.attention.focusHeld())
        resume(now);
}

void Visitors::stop()
{
    m_started = false;
    m_santa.stop();
    hideSanta();
}

void Visitors::followFocus()
{
    if (!m_started)
        return;
    const double now = m_services.clock.now();
    if (m_services.attention.focusHeld())
        pause(now);
    else
        resume(now);
}

void Visitors::pause(double now)
{
    m_santa.pause(now);
    hideSanta();
}

void Visitors::resume(double now)
{
    m_santa.resume(now);
}

void Visitors::sendSanta(bool onDock)
{
    m_services.events.capture(u"santa visit"_s, {{u"how"_s, u"sent"_s}, {u"on_dock"_s, onDock}});
    m_santa.sent = onDock;
}

void Visitors::step(const DeskScene& scene)
{
    if (!m_started || scene.focusHeld)
        return;
    // The snowplough's, the train's, the yeti's and the elves' turns come around Santa's.
    const Santa::Frame santa
        = m_santa.step(scene.screens.visit, scene.screens.shown, scene.obstacles, false, scene.now, scene.dt);
    showSanta(santa.pose);
}

bool Visitors::hit(const FlyingBall& /*ball*/)
{
    return false;
}

bool Visitors::santaVisible() const
{
    return std::any_of(m_santaPanels.begin(), m_santaPanels.end(),
        [](const std::unique_ptr<SantaPanel>& panel) { return panel->visible(); });
}

void Visitors::showSanta(const std::optional<Santa::Pose>& pose)
{
    if (!pose) {
        hideSanta();
        return;
    }
    while (m_santaPanels.size() < pose->pieces.size())
        m_santaPanels.push_back(std::make_unique<SantaPanel>(m_services.figures, m_services.space));
    for (std::size_t i = 0; i < m_santaPanels.size(); ++i) {
        if (i < pose->pieces.size())
            m_santaPanels[i]->show(pose->pieces[i], *pose);
        else
            m_santaPanels[i]->hide();
    }
}

void Visitors::hideSanta()
{
    for (const std::unique_ptr<SantaPanel>& panel : m_santaPanels)
        panel->hide();
}

} // namespace nivola::visitors
