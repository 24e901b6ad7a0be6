/*
 * Drives one train at a time through three kinds of run: a delivery, a visit that passes through,
 * and a train called by `summon`, which is a run with neither a delivery nor the visit flag.
 * `step` starts a run when one is due, moves it, lets the phase's handler place the carrier and
 * report events, and hands back the poses. A tour keeps its remaining screens in a queue, and a
 * train crossing a shared edge is split into the run and a trail. `fetch`, `board` and
 * `cancelSend` are taken only while a called train waits. Times count from the phase's start, and
 * the carrier's x from the train's rear.
 */
#include "visitors/train/train.h"

#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "deskkit/santa_route.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "visitors/layer.h"
#include "visitors/visitor_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

namespace {

// Screens are matched by their frame, so one that was moved or resized counts as gone. The pointer
// leads into the caller's vector and lasts no longer than it.
const VisitScreen* withFrame(const std::vector<VisitScreen>& screens, const QRectF& frame)
{
    const auto found
        = std::find_if(screens.begin(), screens.end(), [&](const VisitScreen& s) { return s.frame == frame; });
    return found == screens.end() ? nullptr : &*found;
}

const VisitScreen* firstShown(const std::vector<VisitScreen>& screens)
{
    const auto found = std::find_if(screens.begin(), screens.end(), [](const VisitScreen& s) { return s.shown; });
    return found == screens.end() ? nullptr : &*found;
}

const VisitScreen* shownWithFrame(const std::vector<VisitScreen>& screens, const QRectF& frame)
{
    const VisitScreen* screen = withFrame(screens, frame);
    return screen && screen->shown ? screen : nullptr;
}

// `x` counts from the train's rear, negative being behind it, and `y` from the floor.
CarrierPose at(double x, double y)
{
    CarrierPose pose;
    pose.x = x;
    pose.y = y;
    return pose;
}

} // namespace

Train::Train(const Services& services, TrainLook look)
    : m_services(services)
    , m_layout(TrainLayout::of(look))
    , m_visits(u"lastTrainVisit"_s, Visitor::train, wait, services.defaults, services.clock, services.random)
{
}

Train::Run Train::newRun(const QRectF& screen, double now) const
{
    Run run;
    run.screen = screen;
    run.floor = screen.y();
    run.way = 1;
    // The stop lies 4% of the width before the right edge, but at least 24 points: 40 on a screen
    // 1000 wide, 24 on one 500 wide.
    run.stopAt = screen.right() - std::max(24.0, 0.04 * screen.width());
    run.front = screen.x() - entry;
    run.speed = fullSpeed;
    run.phaseAt = now;
    return run;
}

// Uses the screens of the last `step`. An unscheduled delivery time marks a stopped train, and
// `stop` clears the screens too, so a call then, or during a pause, is answered with `noSnow`. The
// run gets neither a delivery nor the visit flag, which is how the rest of the code knows a called
// train.
Train::Summons Train::summon(double now)
{
    if (m_deliveryAt == DailyVisits::notScheduled)
        return Summons::noSnow;
    const VisitScreen* screen = firstShown(m_screens);
    if (!screen)
        return Summons::noSnow;
    if (m_run)
        return Summons::busy;
    Run run = newRun(screen->frame, now);
    run.phase = Phase::coming;
    m_run = std::move(run);
    m_services.events.capture(u"train called"_s);
    return Summons::coming;
}

void Train::start(const std::vector<VisitScreen>& visitScreens, const std::vector<VisitScreen>& shownScreens,
    const std::optional<Delivery>& delivery, double now)
{
    // A delivery goes before visits: while one is handed in but not yet due, this returns and no
    // visit starts, not even a sent one.
    if (delivery) {
        if (now < m_deliveryAt)
            return;
        const VisitScreen* screen = firstShown(visitScreens);
        if (!screen)
            return;
        Run run = newRun(screen->frame, now);
        run.delivery = delivery;
        run.cargo = delivery->cargo;
        // With a tree or snowman to set down the train stops; with a note alone it passes through
        // and the note is tossed on the way.
        run.phase = run.cargo.holdsThing() ? Phase::coming : Phase::passing;
        m_run = std::move(run);
        m_services.events.capture(u"train arrived"_s,
            {{u"tree"_s, delivery->cargo.tree.has_value()}, {u"snowman"_s, delivery->cargo.snowman.has_value()},
                {u"note"_s, delivery->cargo.note.has_value()}});
        return;
    }
    // A sent visit skips both the setting that keeps the train away and the schedule.
    if (!m_visitSent && (currentVisitorsAway.load().contains(Visitor::train) || now < m_visits.nextAt))
        return;
    const VisitScreen* screen = firstShown(visitScreens);
    if (!screen)
        return;
    // The request is cleared only once a shown screen is found, so until then it stays for a later
    // step. A sent visit leaves the stored date alone.
    const bool sent = m_visitSent;
    m_visitSent = false;
    if (!sent)
        m_services.defaults.setDate(m_visits.key, m_services.clock.wallNow());
    std::vector<QRectF> tour;
    if (currentAcrossScreens) {
        for (const std::vector<VisitScreen>& row : SantaRoute::rows(shownScreens)) {
            for (const VisitScreen& each : row)
                tour.push_back(each.frame);
        }
    }
    // A tour needs at least two screens; the first is driven now and the rest queue up. With one
    // or none the visit takes the first shown visit screen.
    m_touring = tour.size() > 1;
    m_queue.clear();
    if (m_touring)
        m_queue.assign(tour.begin() + 1, tour.end());
    Run run = newRun(m_touring ? tour.front() : screen->frame, now);
    run.phase = Phase::passing;
    run.visit = true;
    m_run = std::move(run);
    if (sent) {
        m_services.events.capture(
            u"train visit"_s, {{u"how"_s, u"sent"_s}, {u"screens"_s, m_touring ? int(tour.size()) : 1}});
    }
}

void Train::move(Run& run, double now, double dt) const
{
    switch (run.phase) {
    case Phase::coming: {
        const double d = (run.stopAt - run.front) * run.way;
        // Speed follows the square root of the distance left, which is a steady braking to the
        // stop, capped at full speed. The `max` keeps the root off a negative distance when a
        // frame overshoots.
        run.speed = std::min(fullSpeed, std::sqrt(std::max(0.0, braking * d)));
        // The speed nears zero along with the distance, so the last bit is snapped. Zero speed
        // also keeps the step below from moving the front off the stop.
        if (d <= 0.5 || run.speed < 2) {
            run.front = run.stopAt;
            run.speed = 0;
            run.phase = Phase::stopped;
            run.phaseAt = now;
        }
        break;
    }
    case Phase::leaving:
        run.speed = std::min(fullSpeed, run.speed + acceleration * dt);
        break;
    case Phase::passing:
        run.speed = fullSpeed;
        break;
    default:
        run.speed = 0;
        break;
    }
    run.front += run.way * dt * run.speed;
    run.travelled += dt * run.speed;
}

bool Train::past(const Run& run) const
{
    // The front must be a whole train length and `exitBeyond` past the edge, so that the rear has
    // left the screen too.
    const double exitX = run.way > 0 ? run.screen.right() + m_layout.length + exitBeyond
                                     : run.screen.left() - m_layout.length - exitBeyond;
    return (run.front - exitX) * run.way > 0;
}

// Moves the train still leaving the screen before, and drops it once its tail is out or its screen
// is gone. A screen that is there but not shown keeps the trail moving at alpha 0.
std::optional<TrainPose> Train::stepTrail(const std::vector<VisitScreen>& shownScreens, double now, double dt)
{
    if (!m_leaving)
        return std::nullopt;
    move(*m_leaving, now, dt);
    const VisitScreen* screen = withFrame(shownScreens, m_leaving->screen);
    if (!screen || past(*m_leaving)) {
        m_leaving.reset();
        return std::nullopt;
    }
    TrainPose pose;
    pose.centre = m_leaving->front - m_leaving->way * m_layout.length / 2;
    pose.floor = m_leaving->floor;
    pose.facing = m_leaving->way;
    pose.alpha = screen->shown ? 1 : 0;
    pose.travelled = m_leaving->travelled;
    pose.moving = true;
    pose.time = now;
    pose.screen = m_leaving->screen;
    return pose;
}

Train::Frame Train::step(const std::vector<VisitScreen>& visitScreens, const std::vector<VisitScreen>& shownScreens,
    const std::optional<Delivery>& delivery, double now, double dt)
{
    m_screens = visitScreens;
    m_visits.tick(now);
    Frame frame;
    // The trail moves before the run, so a train that becomes the trail later in this step is not
    // moved twice.
    frame.trail = stepTrail(shownScreens, now, dt);

    if (!m_run)
        start(visitScreens, shownScreens, delivery, now);
    if (!m_run)
        return frame;

    const VisitScreen* screen = withFrame(m_touring ? shownScreens : visitScreens, m_run->screen);
    // The screen went away under the train, so the run ends at once. Only a called train reports
    // `Left`. Neither the delivery's nor the visit's due time is moved here, so a run that was due
    // can start again on a later step.
    if (!screen) {
        const bool called = !m_run->delivery && !m_run->visit;
        m_run.reset();
        m_queue.clear();
        m_touring = false;
        m_carryPoint.reset();
        if (called)
            frame.events.emplace_back(Left{});
        return frame;
    }
    move(*m_run, now, dt);

    // The next screen must touch this one's right edge within `adjoin`, and the front must be
    // nearly there. Screens that do not adjoin wait until the train has driven out completely.
    if (m_touring && !m_queue.empty() && std::abs(m_queue.front().left() - m_run->screen.right()) <= adjoin
        && m_run->front >= m_run->screen.right() - handOver) {
        const QRectF next = m_queue.front();
        m_queue.erase(m_queue.begin());
        // The screen has already left the queue, so one no longer shown is skipped.
        if (shownWithFrame(shownScreens, next)) {
            Run run = newRun(next, now);
            run.phase = Phase::passing;
            run.visit = true;
            // The new run takes over the old front instead of starting outside the edge, and the
            // distance travelled, so that neither the train nor its wheels jump at the crossing.
            run.front = m_run->front;
            run.travelled = m_run->travelled;
            // `leaving` keeps the old part rolling: it is already at full speed, and the phase's
            // acceleration is capped there.
            m_run->phase = Phase::leaving;
            m_leaving = m_run;
            m_run = std::move(run);
            frame.swapped = true;
        }
    }
    if (frame.swapped) {
        // The part still on the screen it leaves shows in the other panel from this frame on.
        Run& old = *m_leaving;
        // Posed here and not through `stepTrail`, which would move the old part a second time in
        // this frame.
        TrainPose trail;
        trail.centre = old.front - old.way * m_layout.length / 2;
        trail.floor = old.floor;
        trail.facing = old.way;
        const VisitScreen* oldScreen = withFrame(shownScreens, old.screen);
        trail.alpha = oldScreen && oldScreen->shown ? 1 : 0;
        trail.travelled = old.travelled;
        trail.moving = true;
        trail.time = now;
        trail.screen = old.screen;
        frame.trail = trail;
    }

    Run& run = *m_run;
    // Looked up again, since a crossing above may have put the run on another screen.
    const VisitScreen* runScreen = withFrame(m_touring ? shownScreens : visitScreens, run.screen);
    TrainPose pose;
    // The front is the leading end, so the middle lies half a length behind it: with the front at
    // 500, a length of 200 and a drive to the right, 400.
    pose.centre = run.front - run.way * m_layout.length / 2;
    pose.floor = run.floor;
    pose.facing = run.way;
    pose.alpha = runScreen && runScreen->shown ? 1 : 0;
    pose.travelled = run.travelled;
    pose.moving = run.speed > 1;
    pose.time = now;
    pose.noteUp = !run.tossed && run.cargo.note.has_value();
    // Steam shows for the first 1.4 seconds after stopping and after setting off.
    pose.steaming = (run.phase == Phase::stopped || run.phase == Phase::leaving) && now - run.phaseAt < 1.4;

    Handling handling;
    switch (run.phase) {
    case Phase::waiting:
    case Phase::fetching:
    case Phase::boarding:
        handleCalled(run, handling, now, frame.events);
        break;
    case Phase::stopped:
        if (run.delivery)
            handleDelivery(run, handling, now, frame.events);
        else
            handleCalled(run, handling, now, frame.events);
        break;
    default:
        break;
    }
    pose.carrier = handling.carrier;
    pose.drop = handling.drop;
    // Comes after the pose is filled, since it reads the centre and takes the note down in the
    // same frame.
    tossLetter(run, pose, now, frame.events);

    if (past(run)) {
        if (m_touring) {
            // The next screen still shown starts a fresh run from outside its left edge. This
            // frame then has no run pose; the new run is posed from the next step on. With no such
            // screen left, the visit finishes.
            while (!m_queue.empty()) {
                const QRectF next = m_queue.front();
                m_queue.erase(m_queue.begin());
                if (shownWithFrame(shownScreens, next)) {
                    Run again = newRun(next, now);
                    again.phase = Phase::passing;
                    again.visit = true;
                    again.travelled = run.travelled;
                    m_run = std::move(again);
                    return frame;
                }
            }
        }
        finish(now, frame.events);
        return frame;
    }

    m_carryPoint = carry(run, handling, now);
    pose.screen = run.screen;
    frame.run = pose;
    return frame;
}

void Train::handleCalled(Run& run, Handling& handling, double now, Events& events)
{
    double r = now - run.phaseAt;
    const double back = rear(run);
    if (run.phase == Phase::stopped) {
        // The carrier stands on the wagon for half a second, then jumps down in another half, from
        // x 108 to 108 − 152 = −44 and from height 24 to 0, with a sine arc of 26 on top.
        if (r < 0.5) {
            handling.carrier = at(108, 24);
            handling.carrier->turned = true;
            return;
        }
        if (r < 1) {
            const double u = 2 * (r - 0.5);
            handling.carrier = at(108 - 152 * smooth(u), 24 - 24 * smooth(u) + 26 * std::sin(std::numbers::pi * u));
            handling.carrier->turned = true;
            handling.carrier->jumping = true;
            return;
        }
        // Falls through to `waiting` in the same call, with `r` set to 0, so that this frame has a
        // carrier too.
        run.phase = Phase::waiting;
        run.phaseAt = now;
        r = 0;
    }
    switch (run.phase) {
    case Phase::waiting: {
        handling.carrier = at(-44, 0);
        handling.carrier->turned = true;
        // Waves for the first 1.6 seconds of every other three: from 0 to 1.6, then from 6 to 7.6.
        handling.carrier->waving = int(std::floor(r / 3)) % 2 == 0 && std::fmod(r, 3) < 1.6;
        // This runs every frame of the wait; the flag lets `Ready` out once.
        if (!run.announced) {
            run.announced = true;
            events.emplace_back(Ready{{back - 44 * run.way, run.floor}, run.screen});
        }
        break;
    }
    case Phase::fetching:
        fetch(run, handling, now, r, events);
        break;
    case Phase::boarding:
        board(run, handling, now, r, events);
        break;
    default:
        break;
    }
}

// The carrier walks to the fetched thing, lifts it, carries it to the wagon and stows it.
void Train::fetch(Run& run, Handling& handling, double now, double r, Events& events)
{
    const double back = rear(run);
    // `a` is the thing's place from the rear. The walks go at 130 points a second, at least 0.4
    // each: `c` from −44 to the thing, `d` from there to −18. `g`, when the carrier is on the
    // wagon, adds 0.4 for lifting and 0.55 for the jump. With `a` at −304, `c` is 2, `d` 2.2 and
    // `g` 5.15; the cargo lands at 5.65 and the train leaves at 6.15.
    const double a = run.fetchX - back;
    const double c = std::max(0.4, std::abs(a + 44) / 130);
    const double d = std::max(0.4, std::abs(a + 18) / 130);
    const double g = c + 0.95 + d;
    // Tested apart from the branches below, so a long frame that skips the lifting still reports
    // `Took`, and once.
    if (r >= c && !run.took) {
        run.took = true;
        m_carryPoint = QPointF(run.fetchX, run.floor + 4);
        events.emplace_back(Took{*m_carryPoint});
    }
    if (r < c) {
        handling.carrier = at(-44 + (a + 44) * smooth(r / c), 0);
        handling.carrier->walking = true;
        handling.carrier->turned = a < -44;
    } else if (r < c + 0.4) {
        const double e = r - c;
        handling.carrier = at(a, 0);
        handling.carrier->turned = a < -44;
        // A short hop of 0.2 seconds, then the thing rises over the next 0.2.
        handling.carrier->jumping = e < 0.2;
        handling.carrier->lifting = e >= 0.2;
        handling.lift = std::clamp((e - 0.2) / 0.2, 0.0, 1.0);
    } else if (r < c + 0.4 + d) {
        handling.carrier = at(a + (-18 - a) * smooth((r - c - 0.4) / d), 0);
        handling.carrier->walking = true;
        handling.carrier->lifting = true;
    } else if (r < g) {
        const double u = (r - c - 0.4 - d) / 0.55;
        handling.carrier = at(-18 + 126 * smooth(u), 24 * smooth(u) + 26 * std::sin(std::numbers::pi * u));
        handling.carrier->jumping = true;
        handling.carrier->lifting = true;
    } else {
        handling.carrier = at(108, 24);
        handling.carrier->lifting = r < g + 0.5;
        handling.stow = smooth(2 * (r - g));
        // Comes before the departure below, so `Landed` goes out even when one frame reaches both.
        if (r >= g + 0.5 && !run.landed) {
            run.landed = true;
            events.emplace_back(Landed{{back + wagonPlace.x() * run.way, run.floor + 44}, run.screen});
        }
        if (r >= g + 1) {
            run.phase = Phase::leaving;
            run.phaseAt = now;
            // From here the cargo rides in the wagon: without a lifting carrier, `carry` places it
            // there.
            handling.carrier.reset();
            m_services.events.capture(u"train loaded"_s);
        }
    }
}

// The carrier jumps back aboard, after the dropped cargo has landed when there is one.
void Train::board(Run& run, Handling& handling, double now, double r, Events& events)
{
    const double back = rear(run);
    // The carrier waits 0.1 seconds, or 0.9 with dropped cargo, which lands at 0.55, so the jump
    // begins after the landing. The train leaves 0.8 after the jump's start: at 0.9 or at 1.7.
    double u0 = 0.1;
    if (run.loadedAt) {
        handling.drop = now - *run.loadedAt;
        if (*handling.drop >= 0.55 && !run.landed) {
            run.landed = true;
            events.emplace_back(Landed{{back + wagonPlace.x() * run.way, run.floor + 44}, run.screen});
        }
        u0 = 0.9;
    }
    if (r < u0) {
        handling.carrier = at(-44, 0);
    } else {
        const double u = (r - u0) / 0.6;
        handling.carrier
            = at(-44 + 152 * smooth(u), 24 * smooth(u) + 26 * std::sin(std::numbers::pi * std::min(u, 1.0)));
        handling.carrier->jumping = r < u0 + 0.6;
    }
    if (r >= u0 + 0.8) {
        run.phase = Phase::leaving;
        run.phaseAt = now;
        handling.carrier.reset();
        m_services.events.capture(run.cargo.isEmpty() ? u"train sent away empty"_s : u"train loaded"_s);
    }
}

// The carrier's timetable in seconds from the stop: jumps down by 1, carries the thing to −96 by
// 2.3, hops beside it, walks back from 2.9, jumps aboard from 4.1, and at 4.7 the train leaves.
void Train::handleDelivery(Run& run, Handling& handling, double now, Events& events)
{
    const double r = now - run.phaseAt;
    CarrierPose carrier;
    if (r < 0.5) {
        carrier = at(108, 24);
        carrier.lifting = true;
        carrier.turned = true;
    } else if (r < 1) {
        const double u = 2 * (r - 0.5);
        carrier = at(108 - 126 * smooth(u), 24 - 24 * smooth(u) + 26 * std::sin(std::numbers::pi * u));
        carrier.lifting = true;
        carrier.turned = true;
        carrier.jumping = true;
    } else if (r < 2.3) {
        carrier = at(-18 - 78 * smooth((r - 1) / 1.3), 0);
        carrier.walking = true;
        carrier.lifting = true;
        carrier.turned = true;
    } else if (r < 2.9) {
        carrier = at(-96, 26 * std::sin(std::numbers::pi * std::min(1.0, (r - 2.3) / 0.4)));
        carrier.turned = true;
        carrier.jumping = r < 2.7;
    } else if (r < 4.1) {
        carrier = at(-96 + 78 * smooth((r - 2.9) / 1.2), 0);
        carrier.walking = true;
    } else if (r < 4.7) {
        const double u = (r - 4.1) / 0.6;
        carrier = at(-18 + 126 * smooth(u), 24 * smooth(u) + 26 * std::sin(std::numbers::pi * u));
        carrier.jumping = true;
    } else {
        run.phase = Phase::leaving;
        run.phaseAt = now;
        carrier = at(108, 24);
    }
    handling.carrier = carrier;

    // Apart from the branches above, so a long frame cannot skip the placing. The point is the
    // carrier's −96 behind the rear. With a tree as well, the snowman stands 70 further back: for
    // a rear at 500, the tree at 404 and the snowman at 334.
    if (r >= 2.3 && !run.placed) {
        run.placed = true;
        const double x0 = rear(run) - 96 * run.way;
        if (run.cargo.tree)
            events.emplace_back(TreePlaced{run.delivery->id, *run.cargo.tree, {run.screen, x0}});
        if (run.cargo.snowman) {
            events.emplace_back(SnowmanPlaced{
                run.delivery->id, *run.cargo.snowman, {run.screen, run.cargo.tree ? x0 - 70 * run.way : x0}});
        }
    }
}

void Train::tossLetter(Run& run, TrainPose& pose, double now, Events& events)
{
    if (!run.delivery || !run.cargo.note || run.tossed)
        return;
    // A passing train tosses the note where it would have stopped, a stopping one a quarter second
    // after the halt.
    const bool due = (run.phase == Phase::passing && (run.front - run.stopAt) * run.way >= 0)
        || (run.phase == Phase::stopped && now - run.phaseAt >= 0.25);
    if (!due)
        return;
    run.tossed = true;
    pose.noteUp = false;
    events.emplace_back(NoteDropped{run.delivery->id, *run.cargo.note, run.delivery->from,
        {pose.centre + m_layout.roofElfX * run.way, run.floor + m_layout.roofHeight}});
}

// Finds where the cargo is drawn: on the ground, in the carrier's arms or in the wagon. A delivery
// has none once placed, a called train none until something was taken or loaded.
std::optional<QPointF> Train::carry(const Run& run, const Handling& handling, double now) const
{
    if (run.delivery) {
        if (run.placed || !run.cargo.holdsThing())
            return std::nullopt;
    } else if (!run.took && !run.loadedAt) {
        return std::nullopt;
    }
    const bool lifting = handling.carrier && handling.carrier->lifting;
    // Between `Took` and the lifting the thing still lies where it was found.
    if (run.phase == Phase::fetching && !run.landed && !lifting)
        return QPointF(run.fetchX, run.floor + 4);
    const double back = rear(run);
    if (!lifting) {
        const double d = train_figure::dropOffset(handling.drop, 110);
        // The cargo shakes by 0.6 of a point while the train moves.
        const double b = run.speed > 1 ? 0.6 * std::sin(14 * now) : 0;
        return QPointF(back + wagonPlace.x(), run.floor + wagonPlace.y() + d + b);
    }
    const CarrierPose& c = *handling.carrier;
    // The height rises from 4, where the thing lay, to 4 + 42 = 46 above the carrier's feet.
    // Stowing then takes x over to the wagon and the height down to 0.
    const double h = run.phase == Phase::fetching ? 42 * handling.lift + 4 : 46;
    return QPointF(back + c.x + (wagonPlace.x() - c.x) * handling.stow, run.floor + c.y + h * (1 - handling.stow));
}

void Train::fetch(const Cargo& cargo, double x, double now)
{
    if (!m_run || m_run->phase != Phase::waiting)
        return;
    m_run->cargo = cargo;
    m_run->fetchX = x;
    m_run->took = false;
    m_run->phase = Phase::fetching;
    m_run->phaseAt = now;
}

void Train::board(const Cargo& cargo, double now)
{
    if (!m_run || m_run->phase != Phase::waiting)
        return;
    m_run->cargo = cargo;
    // An empty cargo leaves no loading time, so `board` skips the wait for the drop and `carry`
    // shows nothing.
    m_run->loadedAt = cargo.holdsThing() ? std::optional(now) : std::nullopt;
    m_run->phase = Phase::boarding;
    m_run->phaseAt = now;
}

void Train::cancelSend(double now)
{
    if (!m_run || m_run->phase != Phase::waiting)
        return;
    m_run->phase = Phase::boarding;
    m_run->phaseAt = now;
}

// A thing still on its way; none once it is placed, and none for a note alone.
std::optional<Cargo> Train::pendingDelivery() const
{
    if (!m_run || !m_run->delivery || m_run->placed || !m_run->delivery->cargo.holdsThing())
        return std::nullopt;
    return m_run->delivery->cargo;
}

void Train::finish(double now, Events& events)
{
    // Moved out first: the events below still need the run after the state is cleared.
    const Run run = std::move(*m_run);
    m_run.reset();
    m_queue.clear();
    m_touring = false;
    m_carryPoint.reset();
    if (run.delivery) {
        m_deliveryAt = now + m_services.random.uniform(deliveryGap.low, deliveryGap.high);
        events.emplace_back(Delivered{*run.delivery});
    } else if (run.visit) {
        m_visits.nextAt = now + m_visits.randomWait();
    } else {
        events.emplace_back(Left{});
    }
}

Train::Events Train::pause(double now)
{
    // A second pause is ignored, so the first mark stands and the whole span counts at `resume`.
    if (m_pausedAt)
        return {};
    const double keep = m_deliveryAt;
    // A visit cut short counts as made, and the next is a wait away. A delivery keeps its due time
    // and so comes again after the pause.
    if (m_run && m_run->visit)
        m_visits.nextAt = now + m_visits.randomWait();
    const double visitAt = m_visits.nextAt;
    const std::optional<QDate> queuedDay = m_visits.queuedDay;
    const double checkAt = m_visits.checkAt;
    const std::optional<double> mark = m_visits.pausedAt;
    // `stop` wipes the schedule, so it is saved above and put back below before the visits are
    // paused.
    Events events = stop();
    m_visits.nextAt = visitAt;
    m_visits.queuedDay = queuedDay;
    m_visits.checkAt = checkAt;
    m_visits.pausedAt = mark;
    m_visits.pause(now);
    m_deliveryAt = keep;
    m_pausedAt = now;
    return events;
}

void Train::resume(double now)
{
    // Without a pause to go on from this is a start, and the first delivery is drawn anew.
    if (!m_pausedAt) {
        m_deliveryAt = now + m_services.random.uniform(firstDelivery.low, firstDelivery.high);
        m_visits.pausedAt.reset();
        m_visits.resume(now);
        return;
    }
    if (m_deliveryAt != DailyVisits::notScheduled)
        m_deliveryAt += now - *m_pausedAt;
    m_pausedAt.reset();
    m_visits.resume(now);
}

void Train::hurryDelivery(double at)
{
    // An unscheduled time also marks a stopped train for `summon`, so it is not overwritten.
    if (m_deliveryAt != DailyVisits::notScheduled)
        m_deliveryAt = at;
}

Train::Events Train::stop()
{
    // Read before the run is cleared. Only a called train reports `Left`; a delivery or visit ends
    // without an event.
    const bool called = m_run && !m_run->delivery && !m_run->visit;
    m_run.reset();
    m_visitSent = false;
    m_visits.nextAt = DailyVisits::notScheduled;
    m_visits.pausedAt.reset();
    m_carryPoint.reset();
    m_deliveryAt = DailyVisits::notScheduled;
    m_pausedAt.reset();
    m_screens.clear();
    m_queue.clear();
    m_touring = false;
    m_leaving.reset();
    if (!called)
        return {};
    return {Left{}};
}

std::optional<Obstacle> Train::obstacle() const
{
    if (!m_run)
        return std::nullopt;
    const double length = m_layout.length;
    const double c = m_run->front - m_run->way * length / 2;
    // Half a length to both sides of the middle, so the left end is the smaller x whichever way
    // the train drives.
    return Obstacle{m_run->screen, c - length / 2, c + length / 2, m_run->floor, m_run->floor + bodyHeight};
}

} // namespace nivola::visitors
