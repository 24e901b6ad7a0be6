/*
 * Runs Santa's visits by passing each frame of the desk to the model and the resulting pose to the
 * panels. `step` does nothing until `start`, or while the focus is held; otherwise it gathers the
 * obstacles, steps the model, shows the pose and then reports a gift that was dropped. Stopping
 * and pausing act on the model and hide the panels, which are kept for the next visit.
 */
#include "visitors/santa/santa_visit.h"

#include "core/attention_queue.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "visitors/layer.h"
#include "visitors/santa/santa_panel.h"

#include <algorithm>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

SantaVisit::SantaVisit(const Services& services)
    : m_services(services)
    , m_santa(services.santa)
{
}

// Defined here because the header only declares `SantaPanel`, and destroying the panels needs the
// whole type.
SantaVisit::~SantaVisit() = default;

void SantaVisit::start(double now)
{
    m_started = true;
    if (!m_services.attention.focusHeld())
        resume(now);
}

void SantaVisit::stop()
{
    m_started = false;
    m_santa.stop();
    hide();
}

void SantaVisit::pause(double now)
{
    m_santa.pause(now);
    hide();
}

void SantaVisit::resume(double now)
{
    m_santa.resume(now);
}

void SantaVisit::send(bool onDock)
{
    m_services.santa.events.capture(u"santa visit"_s, {{u"how"_s, u"sent"_s}, {u"on_dock"_s, onDock}});
    m_santa.sent = onDock;
}

void SantaVisit::step(const DeskScene& scene)
{
    if (!m_started || scene.focusHeld)
        return;
    if (m_services.waits()) {
        // His sleigh shows again where it stands once the other is gone.
        hide();
        // The model isn't stepped, so it keeps its place in the flight.
        return;
    }
    std::vector<Obstacle> obstacles = scene.obstacles;
    const std::vector<Obstacle> others = m_services.standing();
    obstacles.insert(obstacles.end(), others.begin(), others.end());
    const Santa::Frame frame
        = m_santa.step(scene.screens.visit, scene.screens.shown, obstacles, m_services.mayGive(), scene.now, scene.dt);
    show(frame.pose);
    if (frame.drop)
        m_services.gave(*frame.drop);
}

bool SantaVisit::visible() const
{
    return std::any_of(
        m_panels.begin(), m_panels.end(), [](const std::unique_ptr<SantaPanel>& panel) { return panel->visible(); });
}

void SantaVisit::show(const std::optional<Santa::Pose>& pose)
{
    if (!pose) {
        hide();
        return;
    }
    // Panels are added but never removed; those beyond the pose's pieces are hidden below. Each
    // takes the behind-windows setting as it is when the panel is made.
    while (m_panels.size() < pose->pieces.size())
        m_panels.push_back(
            std::make_unique<SantaPanel>(m_services.figures, m_services.space, currentThingsBehindWindows));
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        if (i < pose->pieces.size())
            m_panels[i]->show(pose->pieces[i], *pose);
        else
            m_panels[i]->hide();
    }
}

void SantaVisit::hide()
{
    for (const std::unique_ptr<SantaPanel>& panel : m_panels)
        panel->hide();
}

} // namespace nivola::visitors
