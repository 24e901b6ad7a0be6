/*
 * Drives the train's model from the desktop's frames and shows the result in two panels. A step
 * hands the screens and a possible delivery to the model, reports deliveries and landings through
 * the callbacks, stores the events and lays out the poses. Pauses and stops store events too and
 * put the panels away. The stored events wait for `takeEvents`, and `m_eventsKept` counts those
 * already there at the last step.
 */
#include "visitors/train/train_visit.h"

#include "core/attention_queue.h"
#include "platform/clock.h"
#include "visitors/layer.h"
#include "visitors/train/train_panel.h"

#include <iterator>
#include <utility>
#include <variant>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

TrainVisit::TrainVisit(const Services& services)
    : m_services(services)
    , m_look(trainLook(services.train.defaults))
    , m_train(services.train, m_look)
{
}

TrainVisit::~TrainVisit() = default;

void TrainVisit::start(double now)
{
    // Set even while the focus is held, so that a later `resume` is enough to let steps through.
    m_started = true;
    if (!m_services.attention.focusHeld())
        resume(now);
}

void TrainVisit::stop()
{
    m_started = false;
    // The panels are hidden here because `step` returns early once stopped and would leave them
    // standing.
    keep(m_train.stop());
    hide();
}

void TrainVisit::pause(double now)
{
    keep(m_train.pause(now));
    hide();
}

void TrainVisit::resume(double now)
{
    m_train.resume(now);
}

Train::Summons TrainVisit::summon()
{
    if (!m_started || m_services.attention.focusHeld())
        return Train::Summons::noSnow;
    return m_train.summon(m_services.train.clock.now());
}

void TrainVisit::step(const DeskScene& scene)
{
    if (!m_started || scene.focusHeld)
        return;
    const std::optional<Delivery> delivery = deliveries ? deliveries() : std::nullopt;
    Train::Frame frame = m_train.step(scene.screens.visit, scene.screens.shown, delivery, scene.now, scene.dt);
    for (const Train::Event& event : frame.events) {
        if (std::holds_alternative<Train::Delivered>(event) && m_services.askReview)
            m_services.askReview(u"train"_s, Train::reviewDelay);
        if (std::holds_alternative<Train::Landed>(event) && m_services.landed)
            m_services.landed();
    }
    // What nobody took by this step is of use to nobody.
    m_events.erase(m_events.begin(), m_events.begin() + std::ptrdiff_t(m_eventsKept));
    keep(std::move(frame.events));
    // With two events here and one added by a pause, the next step erases the first two and keeps
    // the pause's.
    m_eventsKept = m_events.size();
    show(frame);
}

std::vector<Obstacle> TrainVisit::obstacles() const
{
    const std::optional<Obstacle> train = m_train.obstacle();
    return train ? std::vector{*train} : std::vector<Obstacle>{};
}

void TrainVisit::keep(Train::Events events)
{
    m_events.insert(m_events.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
}

Train::Events TrainVisit::takeEvents()
{
    // The count goes back to zero with the list, or the next step would erase past its end.
    m_eventsKept = 0;
    return std::exchange(m_events, {});
}

void TrainVisit::show(const Train::Frame& frame)
{
    // Panel 0 shows the run and panel 1 the trail, so the windows change roles before the poses
    // are given out.
    if (frame.swapped)
        std::swap(m_panels[0], m_panels[1]);
    const std::array<const std::optional<TrainPose>*, 2> poses{&frame.run, &frame.trail};
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        const std::optional<TrainPose>& pose = *poses[i];
        if (!pose) {
            if (m_panels[i])
                m_panels[i]->hide();
            continue;
        }
        if (!m_panels[i])
            m_panels[i] = std::make_unique<TrainPanel>(m_look, m_services.figures, m_services.space);
        m_panels[i]->show(*pose);
    }
}

void TrainVisit::hide()
{
    for (const std::unique_ptr<TrainPanel>& panel : m_panels) {
        if (panel)
            panel->hide();
    }
}

} // namespace nivola::visitors
