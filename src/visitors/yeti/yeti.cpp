/*
 * Runs the visitor as a state machine that advances one frame at a time. Each step first moves the
 * balls in the air, then works on a copy of the run: it measures the target's speed, lets the
 * current phase move the figure or change phase, and stores the copy back with a posed frame for
 * the panel. Phases end on a clock time or on reaching a goal x. Balls are kept apart from the
 * run, so they fly on after a visit ends by itself, while a knock-down or a stop removes them.
 */
#include "visitors/yeti/yeti.h"

#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "deskkit/desk_screen.h"
#include "visitors/layer.h"
#include "weather/snowball_feed.h"

#include <algorithm>
#include <cmath>

namespace nivola::visitors {

namespace {

using Phase = Yeti::Phase;

constexpr double peekTime = 0.7;
constexpr double scoopTime = 0.6;
constexpr double aimTime = 0.32;
constexpr double waitTime = 0.85;
constexpr double reactTime = 0.8;
constexpr double windUpTime = 0.5;
constexpr double restTime = 0.7;
constexpr double flingTime = 0.3;
constexpr double walkIn = 100; // the throwing yeti walks this far in after peeking
constexpr double near = 12; // it reaches a target this much beyond the target's reach
// Seconds a chase may last before it throws anyway; at the running speed of 430 that is at most
// about 473 points.
constexpr double chaseTime = 1.1;
constexpr double keepAway = 240;
constexpr double faceSlack = 20;
constexpr double keepSlack = 4;
constexpr double lostMargin = 40;
constexpr double dockSpill = 24;
constexpr double shotEscape = 30;
constexpr double shotHit = 5.6;
constexpr double shotLow = 8; // the ball's radius: it bursts on touching the ground
constexpr double shortBy = 14; // a chasing throw lands this much short of its target's reach
constexpr double lobRise = 240;
constexpr double lobAbove = 30;
constexpr double throwSpeed = 820;
constexpr double hitReach = 26;
constexpr double hitHeight = 24;
constexpr int strokes = 3;
constexpr std::uint64_t shotStep = 2654435761U;
// The hand, relative to the foot point, in a figure scaled by 0.66.
constexpr double handX = YetiPanel::figureScale * 36.18472679157417;
constexpr double handY = 28.700276897401665;

// A run or a ball remembers its screen by frame, compared exactly. When a screen is resized, moved
// or removed nothing matches, and the null ends the visit or drops the ball. The pointer leads
// into the caller's vector and holds only for the current step.
const VisitScreen* screenOf(const std::vector<VisitScreen>& screens, const QRectF& frame)
{
    const auto found
        = std::find_if(screens.begin(), screens.end(), [&frame](const VisitScreen& s) { return s.frame == frame; });
    return found == screens.end() ? nullptr : &*found;
}

bool passed(const Yeti::Run& run, double now)
{
    return now >= run.until;
}

// Phases that end at a goal instead of a time set `phase` alone and leave an old `until` behind,
// so `passed` means something only in phases entered through here.
void timed(Yeti::Run& run, Phase phase, double now, double seconds)
{
    run.phase = phase;
    run.until = now + seconds;
}

void react(Yeti::Run& run, double now, bool cheer)
{
    timed(run, Phase::reacting, now, reactTime);
    run.cheer = cheer;
}

// Resets `began`, which until then held the start of the peek or the dash; a chase has to be done
// with its time limit before this is called.
void scoop(Yeti::Run& run, double now)
{
    timed(run, Phase::scooping, now, scoopTime);
    run.began = now;
}

// Moves toward `goal` at `speed`, turning to face it.
void moveToward(Yeti::Run& run, double goal, double speed, double dt)
{
    // Within one point of the goal the facing is left alone, so the figure doesn't flip about when
    // it has arrived.
    const double d = goal - run.x;
    if (std::abs(d) > 1)
        run.way = d > 0 ? 1 : -1;
    // The clamp makes the last step land exactly on the goal: at speed 300 and a frame of 0.016 s
    // the limit is 4.8, so with 3 points left it moves 3. `dt` must not be negative, or the bounds
    // would be reversed.
    const double step = std::clamp(d, -speed * dt, speed * dt);
    run.x += step;
    run.stride += std::abs(step);
    if (step != 0)
        run.moving = true;
}

bool within(const Yeti::Run& run, double goal, double distance)
{
    return std::abs(goal - run.x) <= distance;
}

} // namespace

Yeti::Yeti(const Services& services)
    : m_services(services)
{
}

double Yeti::draw(double low, double high)
{
    return m_services.random.uniform(low, high);
}

double Yeti::ground(const VisitScreen& screen, double x)
{
    // The dock counts as ground a little past its ends: one from x 400 to 1000 carries feet from
    // 376 to 1024. Elsewhere the ground is just above the screen's bottom, which is `frame.y()` as
    // y points up.
    if (screen.dock && x >= screen.dock->minX - dockSpill && x <= screen.dock->maxX + dockSpill)
        return screen.dock->top - 1;
    return screen.frame.y() + 1;
}

bool Yeti::step(const std::vector<VisitScreen>& screens, const std::optional<std::vector<Target>>& given,
    Switches switches, double now, double dt)
{
    // An empty list counts as no targets, so the code below may take `front()` freely.
    const std::vector<Target>* targets = given && !given->empty() ? &*given : nullptr;
    if (!m_run && targets) {
        // The countdown runs only while there are targets and no visit. With `left` at `never`,
        // the largest double, taking off a frame's time changes nothing, so no natural visit comes
        // due.
        left -= dt;
        // `start` may find no shown screen under the target; then `sent` and the spent countdown
        // stay as they are and the next step tries again.
        if (sent || (left <= 0 && !currentVisitorsAway.load().contains(Visitor::yeti)))
            start(screens, *targets, switches);
    } else if (!m_run && sent) {
        startLooking(screens);
    }
    bool struck = false;
    // Comes before the check for a run, so that balls thrown in a visit that has ended still fall
    // and burst.
    moveShots(screens, targets, switches.chase, dt, struck);
    if (!m_run) {
        m_frame.reset();
        return struck;
    }
    // A copy: changes made below last only if the visit goes on to the assignment to `m_run`.
    Run run = *m_run;
    const VisitScreen* screen = screenOf(screens, run.screen);
    if (!screen) {
        finish();
        return struck;
    }
    // A ball that meets a target turns the run to cheering whatever its phase, so a first ball
    // that hits during the next scoop cancels the second throw.
    if (struck)
        react(run, now, true);
    run.moving = false;
    bool going = true;
    if (targets) {
        const Target& first = targets->front();
        // Each frame closes 30% of the gap to the measured speed, which evens out jitter: a target
        // that starts moving at a steady 100 reads 30, 51, then 65.7. The first frame has no
        // earlier x, and a zero `dt` would divide by zero.
        if (run.targetX && dt > 0)
            run.targetSpeed += 0.3 * ((first.center.x - *run.targetX) / dt - run.targetSpeed);
        run.targetX = first.center.x;
        if (switches.chop)
            run.axe = true;
        if (run.screen.adjusted(-lostMargin, -lostMargin, lostMargin, lostMargin)
                .contains(QPointF(first.center.x, first.center.y))) {
            // These two phases can end the visit, which `runPhase` can't report, as its result
            // means a strike.
            if (run.phase == Phase::down || run.phase == Phase::leaving) {
                going = run.phase == Phase::leaving ? !leave(run, dt) : !passed(run, now);
            } else if (runPhase(run, *targets, switches, now, dt)) {
                struck = true;
            }
        } else {
            going = lostTarget(run, now, dt);
        }
    } else {
        // A visit that began by looking about comes here only while there are no targets; once
        // some appear on its screen, `runPhase` carries on from the phase it is in.
        going = run.looking ? lookAbout(run, now, dt) : lostTarget(run, now, dt);
    }
    if (!going) {
        finish();
        return struck;
    }
    // Eases the feet between dock and screen bottom instead of jumping. The exponential makes the
    // pace independent of the frame rate; at 60 frames a second about 21% of the gap closes each
    // frame.
    run.bottom += (ground(*screen, run.x) - run.bottom) * (1 - std::exp(-14 * dt));
    m_run = run;
    m_frame = YetiPanel::Frame{
        .pose = pose(run, now),
        .foot = {run.x, run.bottom},
        .way = run.way,
        .stride = run.stride,
        .moving = run.moving,
        .stole = run.stole,
        .axe = run.axe,
        .shown = screen->shown,
        .now = now,
    };
    return struck;
}

void Yeti::start(const std::vector<VisitScreen>& screens, const std::vector<Target>& targets, Switches switches)
{
    const Target& first = targets.front();
    const auto screen = std::find_if(screens.begin(), screens.end(), [&first](const VisitScreen& s) {
        return s.shown && frameHolds(s.frame, QPointF(first.center.x, first.center.y));
    });
    if (screen == screens.end())
        return;
    const QRectF& frame = screen->frame;
    const bool right = first.center.x > frame.center().x();
    // A chase comes from the left. To grab a free target it comes from the far side, otherwise
    // from the near one. On a screen from 0 to 1440 with the target at 1000, a grab starts at -60
    // and runs right; with the target held it starts at 1500 and faces left.
    const bool fromLeft = switches.chase || right == (switches.grab && !switches.held);
    Run run;
    run.screen = frame;
    // The request moves into the run, where `finish` reads it to leave the natural countdown
    // untouched.
    run.sent = sent;
    sent = false;
    run.way = fromLeft ? 1 : -1;
    run.edge = fromLeft ? frame.left() : frame.right();
    run.x = run.edge - outside * run.way;
    run.bottom = ground(*screen, run.x);
    run.phase = Phase::entering;
    m_run = run;
}

void Yeti::startLooking(const std::vector<VisitScreen>& screens)
{
    // A sent visit waits for nothing it was not sent for.
    sent = false;
    const auto screen = std::find_if(screens.begin(), screens.end(), [](const VisitScreen& s) { return s.shown; });
    if (screen == screens.end())
        return;
    const QRectF& frame = screen->frame;
    Run run;
    run.screen = frame;
    run.sent = true;
    run.looking = true;
    run.way = draw(0, 1) < 0.5 ? 1 : -1;
    run.edge = run.way > 0 ? frame.left() : frame.right();
    run.x = run.edge - outside * run.way;
    run.bottom = ground(*screen, run.x);
    run.phase = Phase::entering;
    m_run = run;
}

bool Yeti::lookAbout(Run& run, double now, double dt)
{
    // From a left edge at 0 it runs from -60 to 46, peeks, walks to 146, turns, peeks again and
    // shrugs.
    switch (run.phase) {
    case Phase::entering:
        moveToward(run, run.edge + inside * run.way, runSpeed, dt);
        if (within(run, run.edge + inside * run.way, 1)) {
            timed(run, Phase::peeking, now, peekTime);
            run.began = now;
        }
        return true;
    case Phase::peeking:
        if (!passed(run, now))
            return true;
        // Counts finished peeks: after the first it walks further in, after the second it gives
        // up.
        if (++run.looks < 2) {
            run.phase = Phase::walking;
            run.to = run.x + walkIn * run.way;
        } else {
            react(run, now, false);
        }
        return true;
    case Phase::walking:
        moveToward(run, run.to, walkSpeed, dt);
        if (within(run, run.to, 1)) {
            // It turns to look the way it came.
            run.way = -run.way;
            timed(run, Phase::peeking, now, peekTime);
            run.began = now;
        }
        return true;
    default:
        return lostTarget(run, now, dt);
    }
}

bool Yeti::runPhase(Run& run, const std::vector<Target>& targets, Switches switches, double now, double dt)
{
    const Target& target = targets.front();
    switch (run.phase) {
    case Phase::entering:
        moveToward(run, run.edge + inside * run.way, runSpeed, dt);
        if (within(run, run.edge + inside * run.way, 1)) {
            timed(run, Phase::peeking, now, peekTime);
            run.began = now;
        }
        break;
    case Phase::peeking:
        if (!passed(run, now))
            break;
        // Checked when the peek ends, so a target picked up during the peek gets snowballs instead
        // of a dash.
        if (switches.grab && !switches.held) {
            run.phase = Phase::dashing;
            run.began = now;
        } else {
            run.phase = Phase::walking;
            run.to = run.x + walkIn * run.way;
        }
        break;
    case Phase::walking:
        moveToward(run, run.to, walkSpeed, dt);
        if (within(run, run.to, 1))
            scoop(run, now);
        break;
    case Phase::scooping:
        faceAndKeepAway(run, target, switches, dt);
        if (passed(run, now))
            timed(run, Phase::aiming, now, aimTime);
        break;
    case Phase::aiming:
        faceAndKeepAway(run, target, switches, dt);
        if (passed(run, now)) {
            throwShot(run, targets, switches, now);
            timed(run, Phase::waiting, now, waitTime);
        }
        break;
    case Phase::waiting:
        faceAndKeepAway(run, target, switches, dt);
        // After the second throw it waits for the air to be empty, not for the time. `step` has
        // already turned a hit into cheering by now, so the shrug comes only when the balls
        // missed.
        if (run.thrown < 2 && passed(run, now))
            scoop(run, now);
        else if (run.thrown >= 2 && m_flying.empty())
            react(run, now, false);
        break;
    case Phase::dashing:
        return dash(run, target, switches, now, dt);
    case Phase::windingUp:
        return strike(run, now);
    case Phase::resting:
        if (passed(run, now))
            timed(run, Phase::windingUp, now, windUpTime);
        break;
    case Phase::reacting:
        if (passed(run, now))
            run.phase = Phase::leaving;
        break;
    case Phase::down:
    case Phase::leaving:
        break; // the caller's
    }
    return false;
}

bool Yeti::dash(Run& run, const Target& target, Switches switches, double now, double dt)
{
    const double tx = target.center.x;
    // The order of the branches matters: chopping wins over the rest, then a target that was
    // picked up in mid-dash turns the dash into a throw, and only a target still free is chased or
    // grabbed.
    if (switches.chop) {
        moveToward(run, tx, runSpeed, dt);
        if (within(run, tx, target.reach + near)) {
            if (std::abs(tx - run.x) > 0)
                run.way = tx > run.x ? 1 : -1;
            timed(run, Phase::windingUp, now, windUpTime);
        }
    } else if (!switches.grab || switches.held) {
        scoop(run, now);
    } else if (switches.chase) {
        run.chasing = true;
        if (!within(run, tx, target.reach + near))
            moveToward(run, tx, runSpeed, dt);
        // Scoops when close enough or when the chase has lasted too long, so a target faster than
        // the yeti can't draw it on forever.
        if (now - run.began > chaseTime || within(run, tx, target.reach + near))
            scoop(run, now);
    } else {
        moveToward(run, tx, runSpeed, dt);
        if (within(run, tx, target.reach + near)) {
            run.stole = true;
            react(run, now, true);
            return true;
        }
    }
    return false;
}

bool Yeti::strike(Run& run, double now)
{
    if (!passed(run, now))
        return false;
    ++run.chops;
    // Shares the throw's time stamp, so `pose` shows the fling for 0.3 s before the resting pose.
    // With 0.5 s to wind up and 0.7 s of rest, the strokes fall about 0.5, 1.7 and 2.9 s after it
    // reaches the tree.
    run.threwAt = now;
    if (run.chops >= strokes)
        react(run, now, true);
    else
        timed(run, Phase::resting, now, restTime);
    return true;
}

bool Yeti::lostTarget(Run& run, double now, double dt)
{
    switch (run.phase) {
    case Phase::reacting:
        if (passed(run, now))
            run.phase = Phase::leaving;
        return true;
    case Phase::down:
        // A knocked-down yeti doesn't walk off: the visit ends where it lies.
        return !passed(run, now);
    case Phase::leaving:
        return !leave(run, dt);
    default:
        react(run, now, false);
        return true;
    }
}

bool Yeti::leave(Run& run, double dt)
{
    const double leftEdge = run.screen.left();
    const double rightEdge = run.screen.right();
    double exit = 0;
    // After a chase it goes back out by the edge it came in by; otherwise it takes the nearer one,
    // the right one on a tie. The exact comparison works because `edge` was copied from the same
    // frame.
    if (run.chasing)
        exit = run.edge == leftEdge ? leftEdge - outside : rightEdge + outside;
    else
        exit = run.x - leftEdge < rightEdge - run.x ? leftEdge - outside : rightEdge + outside;
    moveToward(run, exit, run.stole ? runSpeed : walkSpeed, dt);
    return within(run, exit, 1);
}

void Yeti::faceAndKeepAway(Run& run, const Target& target, Switches switches, double dt)
{
    const double tx = target.center.x;
    // The slack keeps it from turning to and fro while the target is almost overhead.
    if (std::abs(tx - run.x) > faceSlack)
        run.way = tx > run.x ? 1 : -1;
    if (!switches.held)
        return;
    // Stays 240 points behind the target as it faces it, but on the screen: on one from 0 to 1440,
    // facing right, a target at 1000 gives 760 and one at 200 gives 46 instead of -40.
    const double goal = std::clamp(tx - keepAway * run.way, run.screen.left() + inside, run.screen.right() - inside);
    if (std::abs(goal - run.x) <= keepSlack)
        return;
    // `moveToward` turns it toward the goal; restoring the facing lets it back away with its eyes
    // on the target.
    const double facing = run.way;
    moveToward(run, goal, walkSpeed, dt);
    run.way = facing;
}

void Yeti::throwShot(Run& run, const std::vector<Target>& targets, Switches switches, double now)
{
    ++run.thrown;
    run.threwAt = now;
    const Vec2d hand{run.x + run.way * handX, run.bottom + handY};
    const double lead = switches.chase ? run.targetSpeed : 0;
    Vec2d velocity;
    if (run.thrown == 1) {
        // A lob that peaks over the last target.
        const Target& target = targets.back();
        // The peak is at least 240 above the hand, so the rise time below is never zero. At
        // exactly 240 the upward speed is about 849 and the peak comes after 0.57 s.
        const double peak = std::max(target.center.y + target.reach + lobAbove, hand.y + lobRise);
        const double rise = std::sqrt((peak - hand.y) * 2 * gravity);
        const double t = rise / gravity;
        // The sideways speed brings the ball over the target at the peak, not at the landing, so
        // it comes down well beyond.
        velocity = {(lead * t + target.center.x - hand.x) / t, rise};
    } else {
        const Target& target = targets[targets.size() / 2];
        Vec2d aim = target.center;
        double time = 0;
        if (switches.chase) {
            const double shortOf = target.reach + shortBy;
            // With a flight of one second, `lead` is also the distance the target will cover. For
            // a hand at 300 and a target at 600 with reach 30 and speed 200, the aim is 600 + 200
            // - 44 = 756, short of it on the thrower's side.
            aim.x = target.center.x + lead + (hand.x < target.center.x ? -shortOf : shortOf);
            time = 1;
        } else {
            // 820 points take one second; 300 points would take 0.37 and are held to 0.7, which
            // makes near throws arc.
            time = std::clamp(length(aim - hand) / throwSpeed, 0.7, 1.2);
        }
        // The upward extra cancels the fall over the flight, 750 for one second. `moveShots` takes
        // gravity off before it moves the ball, so the ball arrives slightly low, by 12.5 points
        // in that second at 60 frames.
        velocity = (aim - hand) / time + Vec2d{0, gravity * time / 2};
    }
    Shot shot;
    // The counter outlives visits and `stop`, which keeps ids from repeating.
    shot.id = ++m_shots;
    shot.seed = std::uint64_t(run.thrown) * shotStep + 11;
    shot.screen = run.screen;
    shot.center = hand;
    shot.velocity = velocity;
    shot.low = switches.chase;
    m_flying.push_back(shot);
}

void Yeti::moveShots(
    const std::vector<VisitScreen>& screens, const std::vector<Target>* targets, bool chase, double dt, bool& met)
{
    std::erase_if(m_flying, [&](Shot& shot) {
        shot.velocity.y -= gravity * dt;
        const Vec2d moved = shot.velocity * dt;
        shot.center += moved;
        // Turns as a ball of radius 8 would roll: 8 points to the right take 1 radian off.
        shot.spin -= 0.125 * moved.x;
        bool hits = false;
        // One hit a step is enough, so once `met` is set the other balls pass the targets for this
        // frame.
        if (!chase && !met && targets) {
            hits = std::any_of(targets->begin(), targets->end(),
                [&shot](const Target& t) { return length(shot.center - t.center) < t.reach + shotHit; });
        }
        // A ball whose screen is gone or that is well past a side vanishes without a burst. Height
        // is not limited, so a high lob comes back down.
        const VisitScreen* screen = screenOf(screens, shot.screen);
        if (!screen || shot.center.x < screen->frame.left() - shotEscape
            || shot.center.x > screen->frame.right() + shotEscape)
            return true;
        const double floor = shot.low ? screen->frame.y() + 1 : ground(*screen, shot.center.x);
        if (shot.center.y - shotLow <= floor || hits) {
            // The feed takes the point relative to the screen's corner, along with the frame it
            // belongs to.
            const SnowBurst burst{
                .point = {float(shot.center.x - screen->frame.x()), float(shot.center.y - screen->frame.y())},
                .area = float(burstArea),
                .velocity = {float(shot.velocity.x), float(shot.velocity.y)},
            };
            m_services.feed.addBurst(burst, screen->frame);
            met = met || hits;
            return true;
        }
        shot.shown = screen->shown;
        return false;
    });
}

YetiPose Yeti::pose(const Run& run, double now)
{
    using Kind = YetiPose::Kind;
    // The order decides what shows: being hurt covers everything, a recent throw or stroke covers
    // the phase, and only then does the phase count.
    if (run.hurtAt)
        return {Kind::hurt, now - *run.hurtAt};
    if (now - run.threwAt < flingTime)
        return {Kind::fling, now - run.threwAt};
    switch (run.phase) {
    case Phase::peeking:
        return {Kind::peek, now - run.began};
    case Phase::scooping:
        // Progress from 0 to 1: with 0.3 of the 0.6 s left it is 0.5.
        return {Kind::scoop, 1 - (run.until - now) / scoopTime};
    case Phase::aiming:
        return {Kind::raise, 1 - (run.until - now) / aimTime};
    case Phase::windingUp:
        // Doubling stands for dividing by the 0.5 s of `windUpTime`, so the two must change
        // together.
        return {Kind::raise, 1 - (run.until - now) * 2};
    case Phase::waiting:
        return {Kind::stand};
    case Phase::reacting:
        return {run.cheer ? Kind::cheer : Kind::shrug};
    case Phase::resting:
        return {Kind::shrug};
    case Phase::down:
        return {Kind::hurt, 0};
    case Phase::walking:
    case Phase::entering:
    case Phase::dashing:
    case Phase::leaving:
        break;
    }
    return {Kind::walk};
}

bool Yeti::hit(Vec2d point, double radius, double now)
{
    // `hurtAt` stays set until the run ends, so one visit can be knocked down only once.
    if (!m_run || m_run->hurtAt)
        return false;
    // Measured from a point 24 above the feet: a ball of radius 8 hits when its centre is less
    // than 34 away.
    if (length(point - Vec2d{m_run->x, m_run->bottom + hitHeight}) >= radius + hitReach)
        return false;
    timed(*m_run, Phase::down, now, downTime);
    m_run->moving = false;
    m_run->chasing = false;
    m_run->hurtAt = now;
    // Its own balls vanish without bursting, so none can meet a target later and make the fallen
    // yeti cheer.
    m_flying.clear();
    return true;
}

void Yeti::finish()
{
    // Must precede the reset, which discards `sent`. Balls in the air are left alone.
    if (m_run && !m_run->sent)
        left = draw(3600, 10800);
    m_run.reset();
    m_frame.reset();
}

void Yeti::stop()
{
    m_run.reset();
    m_frame.reset();
    left = never;
    m_paused = false;
    sent = false;
    m_flying.clear();
}

void Yeti::pause()
{
    if (m_paused)
        return;
    // Worked out before `stop`, which clears both the run and `left`, and put back after it.
    const double keep = !m_run || m_run->sent ? left : draw(3600, 10800);
    stop();
    left = keep;
    m_paused = true;
}

void Yeti::resume()
{
    // Calling this without a pause draws a new countdown even if one is already running.
    if (m_paused)
        m_paused = false;
    else
        left = draw(900, 2400);
}

} // namespace nivola::visitors
