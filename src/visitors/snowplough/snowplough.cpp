/*
 * Drives the snowplough: decides when it comes and where, moves it, and tells the snow feed where
 * its blade is. `step` is the heart of it. Without a run it asks `arrive` for one, then it
 * advances the run, hands it over to an adjoining screen or starts the next leg of a tour, and at
 * the end plans the next visit. During a handover two runs exist, `m_run` on the new screen and
 * `m_leaving` on the old one. Times are in seconds, and `way` is 1 to the right, −1 to the left.
 */
#include "visitors/snowplough/snowplough.h"

#include "core/app_settings.h"
#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "deskkit/santa_route.h"
#include "visitors/layer.h"
#include "weather/snowball_feed.h"

#include <algorithm>
#include <cmath>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

namespace {

// The first visit after the visitors start, and the wait in the snow-depth mode (seconds).
constexpr double firstLow = 300, firstHigh = 600;
constexpr double deepLow = 600, deepHigh = 1200;
// The blade's front from the left of the plough's rectangle driving right, and driving left.
constexpr double frontRight = 110, frontLeft = 2;
// The beacon is bright this long and then dark as long, so a whole cycle takes 0.7 s.
constexpr double beaconPeriod = 0.35;

// Screens are known by their frame, so one that was moved or resized counts as gone. The pointer
// leads into the caller's list and is good only as long as that list.
const VisitScreen* findScreen(const std::vector<VisitScreen>& screens, const QRectF& frame)
{
    const auto found = std::find_if(
        screens.begin(), screens.end(), [&](const VisitScreen& screen) { return screen.frame == frame; });
    return found != screens.end() ? &*found : nullptr;
}

const VisitScreen* findShown(const std::vector<VisitScreen>& screens, const QRectF& frame)
{
    const VisitScreen* screen = findScreen(screens, frame);
    return screen && screen->shown ? screen : nullptr;
}

// Where a drive is over: the whole plough has left its span.
double limit(const Snowplough::Run& run)
{
    // On the dock a drive is over once the front is past the end by the margin, as `pose` has
    // faded the plough out by then. On a screen its length is added, so that the rear gets out
    // too.
    const double margin = run.onDock ? Snowplough::margin : Snowplough::length * run.scale + Snowplough::margin;
    return run.way > 0 ? run.maxX + margin : run.minX - margin;
}

// The point 4 pt outside the edge a drive comes from.
double startOf(const Snowplough::Run& run)
{
    return run.way > 0 ? run.minX - Snowplough::margin : run.maxX + Snowplough::margin;
}

} // namespace

Snowplough::Snowplough(const Services& services)
    : m_services(services)
{
}

// The setting is in minutes: 30 gives 1800 s. At 0 the plough follows the snow's depth, and the
// wait is random.
double Snowplough::interval()
{
    const qint64 every = m_services.settings.ploughEvery();
    return every > 0 ? double(every) * 60 : m_services.random.uniform(deepLow, deepHigh);
}

double Snowplough::randomWay()
{
    return m_services.random.uniform(0, 1) < 0.5 ? 1 : -1;
}

// Forgets everything, including a request not yet begun and the planned time, so no visit is
// planned until `resume`.
void Snowplough::stop()
{
    if (m_run || m_leaving)
        clearBlade();
    m_run.reset();
    m_leaving.reset();
    m_afterDock.reset();
    m_queue.clear();
    m_touring = false;
    sent.reset();
    m_pausedAt.reset();
    nextAt = none;
}

void Snowplough::pause(double now)
{
    if (m_pausedAt)
        return;
    // An idle plough keeps its planned time. One interrupted on a drive, or between the dock and
    // the screen, doesn't pick that up again but waits a whole interval.
    const double planned = !m_run && !m_leaving && !m_afterDock ? nextAt : now + interval();
    stop();
    // Set after `stop`, which clears both fields.
    nextAt = planned;
    m_pausedAt = now;
}

// With no pause before it this is a start, and plans the first visit. After a pause the plan moves
// by the pause's length: a visit that was 100 s away is 100 s away again.
void Snowplough::resume(double now)
{
    if (!m_pausedAt) {
        nextAt = now + m_services.random.uniform(firstLow, firstHigh);
        return;
    }
    if (nextAt != none)
        nextAt += now - *m_pausedAt;
    m_pausedAt.reset();
}

void Snowplough::setBlade(const Run& run, double now)
{
    // The feed gets the front measured from the screen's left edge, not in desktop coordinates.
    const SnowBlade blade{float(run.front - run.screen.x()), float(run.way), float(speed), float(leave), run.onDock};
    m_services.feed.setBlade({DisplayOrigin::of(run.screen), blade}, now);
}

void Snowplough::clearBlade()
{
    m_services.feed.clearBlade();
}

Snowplough::Run Snowplough::screenDrive(const VisitScreen& screen, bool asked, double way) const
{
    Run run{screen.frame, screen.frame.left(), screen.frame.right(), screen.frame.y() - 1, false, 1, asked, 0, way};
    // Set last, since `startOf` reads the span and the way.
    run.front = startOf(run);
    return run;
}

std::optional<Snowplough::Run> Snowplough::dockDrive(const std::vector<VisitScreen>& screens, bool asked)
{
    const auto docked = std::find_if(
        screens.begin(), screens.end(), [](const VisitScreen& screen) { return screen.shown && screen.dock; });
    if (docked == screens.end())
        return std::nullopt;
    const VisitScreen::Dock& dock = *docked->dock;
    Run run{docked->frame, dock.minX, dock.maxX, dock.top - 1, true, dockScale, asked, 0, randomWay()};
    // The rear starts outside the dock's end.
    run.front = startOf(run) + run.way * (length * dockScale + margin);
    return run;
}

void Snowplough::arrive(const std::vector<VisitScreen>& screens, double now)
{
    const double every = double(m_services.settings.ploughEvery()) * 60;
    // A shorter interval takes effect at once: with 40 minutes to go, changing the setting to 10
    // makes it 10. A longer one leaves the planned visit alone.
    if (every > 0 && nextAt != none)
        nextAt = std::min(nextAt, now + every);
    const auto firstShown
        = std::find_if(screens.begin(), screens.end(), [](const VisitScreen& screen) { return screen.shown; });
    const VisitScreen* plain = firstShown != screens.end() ? &*firstShown : nullptr;
    Arrival arrival = chooseRun(screens, plain, snowyScreen(screens, plain, every), now);
    if (!arrival.run)
        return;
    Run& run = *arrival.run;
    // The tour rewrites `run` in place, so it must come before the copy into `m_run`. A dock drive
    // never becomes a tour.
    if (currentAcrossScreens && !run.onDock)
        startTour(run, screens);
    m_run = run;
    // The screen drive after a dock drive is part of the same visit and isn't counted again.
    if (arrival.following)
        return;
    m_services.events.capture(u"snowplough came"_s,
        {{u"sent"_s, run.sent}, {u"on_dock"_s, run.onDock},
            {u"screens"_s, screensCounted(screens, arrival.lonelyDock)}});
}

// With a fixed interval snow doesn't matter, and the first shown screen is taken. In the depth
// mode it is the first shown one whose snow is deep enough, or none.
const VisitScreen* Snowplough::snowyScreen(
    const std::vector<VisitScreen>& screens, const VisitScreen* plain, double every)
{
    if (every > 0)
        return plain;
    const std::map<DisplayOrigin, float> depths = m_services.feed.depths();
    for (const VisitScreen& screen : screens) {
        const auto depth = depths.find(DisplayOrigin::of(screen.frame));
        if (screen.shown && depth != depths.end() && depth->second >= deepSnow)
            return &screen;
    }
    return nullptr;
}

Snowplough::Arrival Snowplough::chooseRun(
    const std::vector<VisitScreen>& screens, const VisitScreen* plain, const VisitScreen* snowy, double now)
{
    const bool dockSetting = m_services.settings.ploughDock();
    Arrival arrival;
    // The second half of a visit that began on the dock, used up by this call. If it came by
    // schedule and no screen suits it, the visit ends here and the next is planned; a sent one
    // needs no snow.
    if (m_afterDock) {
        const bool wasSent = m_afterDock->sent;
        m_afterDock.reset();
        arrival.following = true;
        if (const VisitScreen* screen = wasSent ? plain : snowy)
            arrival.run = screenDrive(*screen, wasSent, randomWay());
        else if (!wasSent)
            nextAt = now + interval();
        return arrival;
    }
    if (!sent) {
        // When a visit is due but finds no place, `nextAt` stays in the past and each later step
        // tries again, so in the depth mode the plough comes once the snow is deep enough.
        if (now < nextAt || currentVisitorsAway.load().contains(Visitor::plough))
            return arrival;
        if (dockSetting)
            arrival.run = dockDrive(screens, false);
        if (!arrival.run && snowy)
            arrival.run = screenDrive(*snowy, false, randomWay());
        return arrival;
    }
    // `sent` holds whether the dock was asked for. It is cleared even if no drive comes of it, so
    // a request is tried just once.
    const bool asked = *sent;
    sent.reset();
    if (asked || dockSetting) {
        arrival.run = dockDrive(screens, true);
        arrival.lonelyDock = arrival.run && !dockSetting;
    }
    // Asked for the dock while the dock setting is off, the plough comes there or not at all; in
    // the other cases a missing dock leads to the first shown screen.
    if (!arrival.run && !(asked && !dockSetting) && plain)
        arrival.run = screenDrive(*plain, true, randomWay());
    return arrival;
}

void Snowplough::startTour(Run& run, const std::vector<VisitScreen>& screens)
{
    const std::vector<std::pair<VisitScreen, int>> tour = SantaRoute::tour(screens, int(run.way));
    if (tour.size() <= 1)
        return;
    // The drive starts on the tour's first screen, which may differ from the one chosen; the
    // others wait in the queue with their directions.
    run = screenDrive(tour.front().first, run.sent, tour.front().second);
    for (std::size_t i = 1; i < tour.size(); ++i)
        m_queue.emplace_back(tour[i].first.frame, double(tour[i].second));
    m_touring = true;
}

int Snowplough::screensCounted(const std::vector<VisitScreen>& screens, bool lonelyDock)
{
    if (!currentAcrossScreens || lonelyDock)
        return 1;
    int counted = 0;
    for (const std::vector<VisitScreen>& row : SantaRoute::rows(screens))
        counted += int(row.size());
    return std::max(counted, 1);
}

std::optional<Snowplough::Pose> Snowplough::pose(const Run& run, bool clipped, bool shown, double now, double dt)
{
    const double k = run.way > 0 ? frontRight : frontLeft;
    // `front` is the blade, not the rectangle's edge. At scale 1 with the front at 500, the
    // rectangle starts at 390 driving right and at 498 driving left.
    const QRectF whole(run.front - k * run.scale, run.bottom, length * run.scale, height * run.scale);
    const QRectF frame = clipped ? whole.intersected(run.screen) : whole;
    if (frame.width() < 1 || frame.height() < 1)
        return std::nullopt;
    double alpha = shown ? 1 : 0;
    if (run.onDock) {
        const double start = startOf(run);
        const double end = run.way > 0 ? run.maxX + margin : run.minX - margin;
        // `a` is the way driven since the rear stood at the dock's end, `b` the way left to the
        // limit. The smaller sets the fade, so the plough is invisible at both ends: `dockDrive`
        // starts it where `a` is 0.
        const double a = (run.front - start) * run.way - length * run.scale - margin;
        const double b = (end - run.front) * run.way;
        alpha *= std::clamp(std::min(a, b) / fade, 0.0, 1.0);
    }
    return Pose{
        .frame = frame,
        .vehicle = whole.center() - frame.topLeft(),
        .way = run.way,
        .scale = run.scale,
        .alpha = alpha,
        .roll = std::abs(speed * run.way * dt),
        .beaconBright = int(std::floor(now / beaconPeriod)) % 2 == 0,
    };
}

// Moves the old half of a handover until it is off its screen or the screen is gone. Clearing the
// blade here doesn't stop the current run, which sets its own again later in the same step.
void Snowplough::driveLeaving(const std::vector<VisitScreen>& screens, double now, double dt, Frame& frame)
{
    if (!m_leaving)
        return;
    Run& leaving = *m_leaving;
    leaving.front += speed * leaving.way * dt;
    const VisitScreen* screen = findScreen(screens, leaving.screen);
    if (!screen || (leaving.front - limit(leaving)) * leaving.way > 0) {
        m_leaving.reset();
        clearBlade();
        return;
    }
    frame.trail = pose(leaving, true, screen->shown, now, dt);
    setBlade(leaving, now);
}

Snowplough::Frame Snowplough::step(const std::vector<VisitScreen>& screens, double now, double dt)
{
    Frame frame;
    driveLeaving(screens, now, dt, frame);
    if (!m_run) {
        arrive(screens, now);
        if (!m_run)
            return frame;
        frame.arrived = true;
    }
    // Works on a copy, written back to `m_run` only if the drive goes on.
    Run run = *m_run;
    run.front += speed * run.way * dt;
    const VisitScreen* screen = findScreen(screens, run.screen);

    // Crossing onto the adjoining screen ahead, keeping the front where it is.
    if (!m_queue.empty() && m_queue.front().second == run.way) {
        const QRectF& next = m_queue.front().first;
        const double edge = run.way > 0 ? run.screen.right() : run.screen.left();
        const double nextEdge = run.way > 0 ? next.left() : next.right();
        // Both ways share one test by multiplying with `way`: the edges must nearly touch, and the
        // front may be short of the edge by `handOver` at most.
        if (std::abs(edge - nextEdge) <= adjoin && (run.front - edge) * run.way >= -handOver) {
            // Dropped even if that screen is no longer shown; the plough then drives on out of
            // this one, and the loop below looks for the next leg.
            m_queue.erase(m_queue.begin());
            if (const VisitScreen* onto = findShown(screens, next)) {
                if (m_leaving)
                    clearBlade();
                m_leaving = run;
                frame.swapped = true;
                frame.trail = pose(run, true, screen && screen->shown, now, dt);
                // Keeps the front where it is instead of using `startOf`, so the two halves drawn
                // on both screens join up.
                run = Run{next, next.left(), next.right(), next.y() - 1, false, 1, run.sent, run.front, run.way};
                screen = onto;
            }
        }
    }

    bool over = !screen;
    // Legs that don't adjoin are reached here: the plough leaves the screen entirely and enters
    // the next from outside its edge.
    while (!over && (run.front - limit(run)) * run.way > 0) {
        // The next leg of the tour, from the first queued screen still shown.
        std::optional<Run> leg;
        while (!leg && !m_queue.empty()) {
            const auto [next, way] = m_queue.front();
            m_queue.erase(m_queue.begin());
            if (const VisitScreen* shown = findShown(screens, next)) {
                leg = screenDrive(*shown, run.sent, way);
                screen = shown;
            }
        }
        if (!leg) {
            over = true;
            break;
        }
        clearBlade();
        run = *leg;
    }

    // `screen` isn't null here, as a missing screen ends the drive above.
    if (!over) {
        m_run = run;
        frame.run = pose(run, true, screen->shown, now, dt);
        setBlade(run, now);
        return frame;
    }
    m_run.reset();
    m_queue.clear();
    m_touring = false;
    // With the dock setting on, a dock drive is followed by one on a screen, which the next step's
    // `arrive` starts. Otherwise the wait counts from the end of the visit; a sent visit leaves
    // the schedule as it was.
    if (run.onDock && m_services.settings.ploughDock())
        m_afterDock = run;
    else if (!run.sent)
        nextAt = now + interval();
    clearBlade();
    return frame;
}

std::optional<PloughRun> Snowplough::ploughRun() const
{
    if (!m_run)
        return std::nullopt;
    return PloughRun{m_run->screen.x(), m_run->screen.y(), m_run->onDock, m_run->front, m_run->way, m_run->scale};
}

// The span from blade to rear. Driving left the rear is on the right, so the two are sorted to
// keep the lower x first.
Obstacle Snowplough::obstacle(const Run& run)
{
    const double rear = run.front - length * run.scale * run.way;
    return Obstacle{
        run.screen, std::min(rear, run.front), std::max(rear, run.front), run.bottom, run.bottom + height * run.scale};
}

std::optional<Obstacle> Snowplough::obstacle() const
{
    if (!m_run)
        return std::nullopt;
    return obstacle(*m_run);
}

} // namespace nivola::visitors
