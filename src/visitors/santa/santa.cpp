/*
 * Moves Santa's flight forward one frame at a time and describes how to draw it. The caller drives
 * it through step, which ticks the schedule, starts a run if one is due or sent, advances it, and
 * hands back a pose and, at the throw, the point where the gift falls. A run keeps its routes and
 * position between steps, while the screens are looked up afresh in each step. Natural runs move
 * the next visit when they end or are paused; sent runs leave the schedule alone.
 */
#include "visitors/santa/santa.h"

#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "visitors/layer.h"
#include "visitors/santa/santa_figure.h"

#include <algorithm>
#include <cmath>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

namespace {

// A screen is known by its frame alone, so one that is moved or resized during a run counts as
// gone.
bool sameFrame(const VisitScreen& screen, const QRectF& frame)
{
    return screen.frame == frame;
}

// The pointer leads into the caller's vector and is good only as long as that vector is unchanged.
const VisitScreen* screenWithFrame(const std::vector<VisitScreen>& screens, const QRectF& frame)
{
    const auto found
        = std::find_if(screens.begin(), screens.end(), [&](const VisitScreen& s) { return sameFrame(s, frame); });
    return found == screens.end() ? nullptr : &*found;
}

} // namespace

// The legs run from left to right, so the last one's end is the exit when flying right: a row
// ending at 2000 is left at 2010.
double Santa::Run::exitX() const
{
    const std::vector<SantaRoute::Leg>& legs = routes[std::size_t(row)].legs;
    return way > 0 ? legs.back().to + exitMargin : legs.front().from - exitMargin;
}

Santa::Santa(const Services& services)
    : m_services(services)
    , m_visits(u"lastSantaVisit"_s, Visitor::santa, wait, services.defaults, services.clock, services.random)
{
}

void Santa::pause(double now)
{
    // The new time is set before the schedule itself is paused. Without a run, the time already
    // planned is kept.
    if (m_run && !m_run->sent)
        m_visits.nextAt = now + m_visits.randomWait();
    m_run.reset();
    sent.reset();
    m_visits.pause(now);
}

void Santa::resume(double now)
{
    m_visits.resume(now);
}

void Santa::stop()
{
    m_run.reset();
    sent.reset();
    m_visits.nextAt = DailyVisits::notScheduled;
    m_visits.pausedAt.reset();
}

// Needs a run. It destroys it, so references into the run are dead afterwards and step returns at
// once.
void Santa::endRun(double now)
{
    if (!m_run->sent)
        m_visits.nextAt = now + m_visits.randomWait();
    m_run.reset();
}

void Santa::startRun(const std::vector<VisitScreen>& visitScreens, const std::vector<VisitScreen>& shownScreens)
{
    const double now = m_services.clock.now();
    // A sent run goes ahead even if Santa is switched away or the wait isn't over.
    if (!sent && (currentVisitorsAway.load().contains(Visitor::santa) || now < m_visits.nextAt))
        return;
    const std::optional<bool> asked = sent;
    sent.reset();

    // The home screen, where the gift is meant to fall, is the first shown one with a dock, or
    // else the first shown one.
    const VisitScreen* home = nullptr;
    for (const VisitScreen& screen : visitScreens) {
        if (screen.shown && screen.dock) {
            home = &screen;
            break;
        }
    }
    if (!home) {
        const auto firstShown
            = std::find_if(visitScreens.begin(), visitScreens.end(), [](const VisitScreen& s) { return s.shown; });
        if (firstShown == visitScreens.end())
            return;
        home = &*firstShown;
    }

    bool alongDock = false;
    if (asked) {
        alongDock = *asked;
    } else {
        // The date is written only once a home screen is found; a natural visit without one stays
        // due and is tried again. The wall clock is used because the media clock gives no date.
        m_services.defaults.setDate(m_visits.key, m_services.clock.wallNow());
        alongDock = m_services.random.uniform(0, 1) < 0.5;
    }

    std::vector<std::vector<VisitScreen>> rows;
    int dropRow = 0;
    // Across screens, the drop row is the index of the row that holds the home screen. If no row
    // holds it, the run falls back to the home screen alone.
    if (currentAcrossScreens) {
        rows = SantaRoute::rows(shownScreens);
        const auto holder = std::find_if(rows.begin(), rows.end(),
            [&](const std::vector<VisitScreen>& row) { return screenWithFrame(row, home->frame) != nullptr; });
        if (holder == rows.end())
            rows.clear();
        else
            dropRow = int(holder - rows.begin());
    }
    if (rows.empty()) {
        rows = {{*home}};
        dropRow = 0;
    }

    bool anyDock = false;
    int screenCount = 0;
    for (const std::vector<VisitScreen>& row : rows) {
        screenCount += int(row.size());
        anyDock = anyDock || std::any_of(row.begin(), row.end(), [](const VisitScreen& s) { return bool(s.dock); });
    }
    Run run;
    run.scale = alongDock && anyDock ? dockScale : 1.0;
    for (const std::vector<VisitScreen>& row : rows) {
        run.routes.push_back(
            SantaRoute::build(row, alongDock, home->frame, figureWidth / 2 * run.scale, figureHeight * run.scale));
    }
    const std::vector<SantaRoute::Leg>& first = run.routes.front().legs;
    if (m_services.random.uniform(0, 1) < 0.5) {
        run.way = 1;
        run.center = first.front().from;
    } else {
        run.way = -1;
        run.center = first.back().to;
    }
    // The drop point lies in the middle part of the home leg's strip: for a strip from 0 to 1000,
    // somewhere between 350 and 650.
    const SantaRoute& dropRoute = run.routes[std::size_t(dropRow)];
    const SantaRoute::Leg& homeLeg = dropRoute.legs[std::size_t(dropRoute.home)];
    const double share = m_services.random.uniform(0.35, 0.65);
    run.dropAt = homeLeg.stripLower + (homeLeg.stripUpper - homeLeg.stripLower) * share;
    run.dropRow = dropRow;
    run.sent = asked.has_value();
    // Natural runs bring a gift, and so do sent ones that don't fly along the dock.
    run.gives = !asked || !*asked;
    m_services.events.capture(u"santa came"_s,
        {{u"sent"_s, asked.has_value()}, {u"on_dock"_s, alongDock}, {u"screens"_s, screenCount},
            {u"rows"_s, int(rows.size())}, {u"screens_on"_s, int(shownScreens.size())}});
    m_run = std::move(run);
}

Santa::Frame Santa::step(const std::vector<VisitScreen>& visitScreens, const std::vector<VisitScreen>& shownScreens,
    const std::vector<Obstacle>& obstacles, bool mayDrop, double now, double dt)
{
    m_visits.tick(now);
    if (!m_run)
        startRun(visitScreens, shownScreens);
    if (!m_run)
        return {};
    Run& run = *m_run;

    run.center += speed * run.way * dt;
    // Multiplying by the direction makes one test serve both ways: flying left with the exit at
    // -10, a center of -12 gives 2, which is past it. The next row then starts at the end where
    // this one was left, with no lift carried over.
    if ((run.center - run.exitX()) * run.way > 0 && std::size_t(run.row) + 1 < run.routes.size()) {
        ++run.row;
        run.way = -run.way;
        const std::vector<SantaRoute::Leg>& legs = run.routes[std::size_t(run.row)].legs;
        run.center = run.way > 0 ? legs.front().from : legs.back().to;
        run.lift = 0;
    }

    const std::vector<SantaRoute::Leg>& legs = run.routes[std::size_t(run.row)].legs;
    std::vector<const VisitScreen*> legScreens;
    legScreens.reserve(legs.size());
    for (const SantaRoute::Leg& leg : legs)
        legScreens.push_back(screenWithFrame(shownScreens, leg.frame));
    // Losing any screen of the current row ends the run, so the pointers in legScreens can be used
    // without a check below.
    const bool gone = std::any_of(legScreens.begin(), legScreens.end(), [](const VisitScreen* s) { return !s; });
    if ((run.center - run.exitX()) * run.way > 0 || gone) {
        endRun(now);
        return {};
    }

    const double scale = run.scale;
    const double base = SantaRoute::altitude(legs, run.center);
    // Obstacles are tested against the unlifted altitude. Tested against the lifted one, an
    // obstacle would stop counting once the sleigh had cleared it, and the sleigh would sink back
    // into it.
    double target = 0;
    for (const Obstacle& obstacle : obstacles) {
        if (std::none_of(
                legs.begin(), legs.end(), [&](const SantaRoute::Leg& leg) { return leg.frame == obstacle.screen; }))
            continue;
        if (!(base < obstacle.top && obstacle.bottom < base + figureHeight * scale))
            continue;
        const double halfWidth = figureWidth / 2 * scale;
        // The gap is negative while the two overlap. With the center at 500 and half a width of
        // 133, an obstacle starting at 700 is 67 away and is noticed.
        const double gap = std::max(obstacle.minX - (run.center + halfWidth), (run.center - halfWidth) - obstacle.maxX);
        if (gap < noticeDistance)
            target = std::max(target, obstacle.top + clearance - base);
    }
    // Closes a share of the remaining distance that depends on the time passed, so the motion is
    // alike at any frame rate and doesn't overshoot. At 60 frames a second the share is about an
    // eighth.
    const double d = (1 - std::exp(-liftRate * dt)) * (target - run.lift);
    run.lift += d;
    // Rise per point of x, signed by direction so that it can be added to the route's own slope.
    // With dt at zero there is no speed to divide by.
    const double climb = dt > 0 ? d / dt / (speed * run.way) : 0;
    const double slope = (SantaRoute::altitude(legs, run.center + 1) - SantaRoute::altitude(legs, run.center - 1)) / 2;
    const double tilt = std::clamp(std::atan(climb + slope), -maxTilt, maxTilt);
    // A tilted figure turns about its middle and its low end dips, so it is held above the floor
    // by that dip, about 63 points at full tilt and scale 1.
    const double y = std::max(base + run.lift,
        SantaRoute::floorUnder(legs, run.center)
            + (std::abs(std::sin(tilt)) * figureWidth / 2 - figureHeight / 2 * (1 - std::cos(tilt))) * scale);

    Frame frame;
    const SantaRoute& route = run.routes[std::size_t(run.row)];
    const VisitScreen* homeScreen = legScreens[std::size_t(route.home)];
    // The test is "at or past" the point, so if a gift may not be thrown there yet, it leaves
    // later in the same row, as soon as it may.
    if (run.row == run.dropRow && run.gives && mayDrop && homeScreen->shown && !run.dropped
        && (run.center - run.dropAt) * run.way >= 0) {
        run.dropped = true;
        run.droppedAt = now;
        frame.drop = QPointF(run.center + dropOffset.x() * run.way * scale, y + dropOffset.y() * scale);
    }

    // Seconds until the throw, for the arm: 260 points ahead gives 2. It is -1 when no throw is to
    // come, and s is the time since the last one.
    const double u = run.gives && mayDrop && !run.dropped ? (run.dropAt - run.center) * run.way / speed : -1;
    const double s = now - run.droppedAt;

    Pose pose;
    pose.way = run.way;
    pose.scale = scale;
    pose.tilt = tilt;
    pose.armAngle = santa_figure::armAngle(s, u);
    pose.time = now;
    const double w = figureWidth * scale;
    const double h = panelHeight * scale;
    const QRectF whole(run.center - w / 2, y - panelBelow * scale, w, h);
    for (std::size_t i = 0; i < legs.size(); ++i) {
        QRectF part = whole;
        // Across several screens the panel is cut at their edges. An empty piece is still added,
        // so that piece i belongs to leg i.
        if (legs.size() > 1) {
            part = whole.intersected(legs[i].frame);
            if (part.width() < 1 || part.height() < 1) {
                pose.pieces.emplace_back();
                continue;
            }
        }
        // The team's position is taken from the whole panel, so the pieces join up. A panel from
        // 1800 to 2066 cut at 1920 puts the middle at 133 in the left piece and 13 in the right
        // one.
        pose.pieces.emplace_back(
            Piece{part, QPointF(w / 2 - (part.x() - whole.x()), h / 2 - (part.y() - whole.y())), legScreens[i]->shown});
    }
    frame.pose = std::move(pose);
    return frame;
}

} // namespace nivola::visitors
