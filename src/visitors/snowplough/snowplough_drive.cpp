/*
 * Runs the snowplough on the desk by joining its model to two panels. Each scene's step goes to
 * the model, and the frame it hands back goes to `show`, which swaps, makes and poses the panels.
 * Frames flow only after `start`, before `stop` and while focus is not held. Without both a feed
 * and settings there is no model, and no frame is shown.
 */
#include "visitors/snowplough/snowplough_drive.h"

#include "core/attention_queue.h"
#include "core/usage_events.h"
#include "visitors/layer.h"
#include "visitors/snowplough/snowplough_panel.h"

#include <utility>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

SnowploughDrive::SnowploughDrive(const Services& services)
    : m_services(services)
{
    if (services.feed && services.settings)
        m_plough.emplace(Snowplough::Services{*services.feed, *services.settings, services.events, services.random});
}

SnowploughDrive::~SnowploughDrive() = default;

void SnowploughDrive::start(double now)
{
    m_started = true;
    // While focus is held only the flag is set, so the model's schedule begins with the later
    // `resume`.
    if (!m_services.attention.focusHeld())
        resume(now);
}

void SnowploughDrive::stop()
{
    m_started = false;
    if (m_plough)
        m_plough->stop();
    hide();
}

void SnowploughDrive::pause(double now)
{
    if (m_plough)
        m_plough->pause(now);
    hide();
}

void SnowploughDrive::resume(double now)
{
    if (m_plough)
        m_plough->resume(now);
}

void SnowploughDrive::step(const DeskScene& scene)
{
    if (m_started && !scene.focusHeld && m_plough)
        show(m_plough->step(scene.screens.plough, scene.now, scene.dt));
}

void SnowploughDrive::send(bool onDock)
{
    m_services.events.capture(u"snowplough visit"_s, {{u"how"_s, u"sent"_s}, {u"on_dock"_s, onDock}});
    if (m_plough)
        m_plough->sent = onDock;
}

std::vector<Obstacle> SnowploughDrive::obstacles() const
{
    const std::optional<Obstacle> plough = m_plough ? m_plough->obstacle() : std::nullopt;
    return plough ? std::vector{*plough} : std::vector<Obstacle>{};
}

std::optional<PloughRun> SnowploughDrive::ploughRun() const
{
    return m_plough ? m_plough->ploughRun() : std::nullopt;
}

void SnowploughDrive::show(const Snowplough::Frame& frame)
{
    // The swap comes before the posing: the panel that showed the drive stays with it as the
    // trail, its wheels turned as they were.
    if (frame.swapped)
        std::swap(m_panels[0], m_panels[1]);
    const std::array<const std::optional<Snowplough::Pose>*, 2> poses{&frame.run, &frame.trail};
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        const std::optional<Snowplough::Pose>& pose = *poses[i];
        // A panel is made at its first pose, so the trail's does not exist until a drive first
        // leaves one.
        if (pose && !m_panels[i])
            m_panels[i] = std::make_unique<SnowploughPanel>(m_services.figures, m_services.space);
        if (!m_panels[i])
            continue;
        if (i == 0 && (frame.arrived || frame.swapped))
            m_panels[i]->arrive();
        m_panels[i]->show(pose);
    }
}

void SnowploughDrive::hide()
{
    for (const std::unique_ptr<SnowploughPanel>& panel : m_panels) {
        if (panel)
            panel->hide();
    }
}

} // namespace nivola::visitors
